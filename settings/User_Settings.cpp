// Reading, applying and writing the player's settings file.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "settings/User_Settings.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "settings/Menu_Statics.h"

namespace {

constexpr const char* kFile = "settings";
// A settings file is a few hundred bytes; one past this bound is not a settings file.
constexpr size_t kLimit = 512 * 1024;
// Faulty lines reported one by one; the rest are counted in one more line.
constexpr size_t kReportedLines = 5;

// The file as read: its text (empty when missing), and whether it may be written over.
struct FileState {
  std::string text;
  bool exists = false;
  bool writable = true;
  UserSettings read;     // the values as read, or last written
  UserSettings inForce;  // as last applied
};

FileState& State() {
  static FileState state;
  return state;
}

// Also strips '\r', so a file with Windows line endings parses the same. For blank text the two
// indexes meet and the result is empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Case matters: "Yes" is refused. On failure `out` keeps its old value, which is how a bad line
// leaves the default standing.
bool ParseBool(const std::string& v, bool& out) {
  if (v == "yes" || v == "true" || v == "on" || v == "1") {
    out = true;
    return true;
  }
  if (v == "no" || v == "false" || v == "off" || v == "0") {
    out = false;
    return true;
  }
  return false;
}

bool ParseInt(const std::string& v, int low, int high, int& out) {
  // Six digits at most keep std::atoi clear of overflow. Signs fail the digit test below, so "-1"
  // and "+5" are refused.
  if (v.empty() || v.size() > 6) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  const int n = std::atoi(v.c_str());
  if (n < low || n > high) return false;
  out = n;
  return true;
}

bool KnownDifficulty(const std::string& d) {
  return d == "safe" || d == "standard" || d == "dangerous" || d == "overload";
}

// One setting: its name in the file, what a good value looks like (for the message), how to
// read it into the settings and how to write it out.
struct Key {
  const char* name;
  const char* want;
  // Must leave the settings unchanged when it returns false, because LoadUserSettings passes in
  // the real ones and carries on.
  std::function<bool(const std::string&, UserSettings&)> parse;
  std::function<std::string(const UserSettings&)> format;
};

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// The two lines of each action's bindings: "keys_jump = space", "pad_jump = pad_a".
void AddBindingKeys(std::vector<Key>& keys) {
  static std::deque<std::string> names;  // the keys' names must outlive the table
  for (const ActionInfo& info : Actions()) {
    const int i = static_cast<int>(info.action);
    for (const bool pad : {false, true}) {
      names.push_back(std::string(pad ? "pad_" : "keys_") + info.name);
      keys.push_back({names.back().c_str(),
                      pad ? "controller buttons (pad_a, ...) separated by commas, or none"
                          : "key names separated by commas, or none",
                      [i, pad](const std::string& v, UserSettings& s) {
                        return ParseBindingList(v, pad,
                                                pad ? s.bindings.pad[i] : s.bindings.keys[i]);
                      },
                      [i, pad](const UserSettings& s) {
                        return FormatBindingList(pad ? s.bindings.pad[i] : s.bindings.keys[i]);
                      }});
    }
  }
}

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> keys = {
        {"difficulty", "safe, standard, dangerous or overload",
         [](const std::string& v, UserSettings& s) {
           if (!KnownDifficulty(v)) return false;
           s.difficulty = v;
           return true;
         },
         [](const UserSettings& s) { return s.difficulty; }},
        {"mute", "yes or no",
         [](const std::string& v, UserSettings& s) { return ParseBool(v, s.mute); },
         [](const UserSettings& s) { return YesNo(s.mute); }},
        {"fullscreen", "yes or no",
         [](const std::string& v, UserSettings& s) { return ParseBool(v, s.fullscreen); },
         [](const UserSettings& s) { return YesNo(s.fullscreen); }},
        {"window", "WIDTHxHEIGHT, each 200 to 16384",
         [](const std::string& v, UserSettings& s) {
           const size_t x = v.find('x');
           int w = 0, h = 0;
           if (x == std::string::npos || !ParseInt(v.substr(0, x), 200, 16384, w) ||
               !ParseInt(v.substr(x + 1), 200, 16384, h))
             return false;
           s.windowWidth = w;
           s.windowHeight = h;
           return true;
         },
         [](const UserSettings& s) {
           return std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
         }},
        {"music_volume", "0 to 100",
         [](const std::string& v, UserSettings& s) { return ParseInt(v, 0, 100, s.musicVolume); },
         [](const UserSettings& s) { return std::to_string(s.musicVolume); }},
        {"effects_volume", "0 to 100",
         [](const std::string& v, UserSettings& s) { return ParseInt(v, 0, 100, s.effectsVolume); },
         [](const UserSettings& s) { return std::to_string(s.effectsVolume); }},
        {"crate_shadow", "yes or no",
         [](const std::string& v, UserSettings& s) { return ParseBool(v, s.crateShadow); },
         [](const UserSettings& s) { return YesNo(s.crateShadow); }},
        {"input_scheme", "default, pointer or swipe",
         [](const std::string& v, UserSettings& s) {
           if (v != "default" && v != "pointer" && v != "swipe") return false;
           s.inputScheme = v;
           return true;
         },
         [](const UserSettings& s) { return s.inputScheme; }},
        {"render_scale", "auto or a percentage from 25 to 100",
         [](const std::string& v, UserSettings& s) {
           if (v == "auto") {
             s.renderScale = 0;
             return true;
           }
           const std::string n = !v.empty() && v.back() == '%' ? v.substr(0, v.size() - 1) : v;
           return ParseInt(n, 25, 100, s.renderScale);
         },
         [](const UserSettings& s) {
           return s.renderScale > 0 ? std::to_string(s.renderScale) : std::string("auto");
         }},
        {"calm_camera", "yes or no",
         [](const std::string& v, UserSettings& s) { return ParseBool(v, s.calmCamera); },
         [](const UserSettings& s) { return YesNo(s.calmCamera); }},
    };
    AddBindingKeys(keys);
    return keys;
  }();
  return keys;
}

const Key* FindKey(const std::string& name) {
  for (const Key& k : Keys())
    if (name == k.name) return &k;
  return nullptr;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The setting a line sets, or null for a comment, a blank or a line that is not one.
const Key* LineKey(const std::string& raw, std::string* value) {
  const std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return nullptr;
  // Splits at the first '=', so any later one stays part of the value.
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return nullptr;
  if (value) *value = Trim(line.substr(eq + 1));
  return FindKey(Trim(line.substr(0, eq)));
}

}  // namespace

UserSettings LoadUserSettings() {
  FileState& state = State();
  UserSettings settings;
  std::string error;
  const UserFiles::Status status =
      UserFiles::Read(UserFiles::Folder::Config, kFile, kLimit, state.text, &error);
  if (status == UserFiles::Status::TooLarge) {
    // No settings file is that large: kept aside like a corrupt one, and a fresh one made.
    const std::string aside = UserFiles::SetAside(UserFiles::Folder::Config, kFile, nullptr);
    if (aside.empty()) state.writable = false;
    Debug::Warn("tavik: " + error + "; " +
                (aside.empty() ? std::string("cannot move it aside") : "moved aside to " + aside) +
                ", playing with the default settings");
    return settings;
  }
  if (status != UserFiles::Status::Read) {
    // Unreadable: played on the defaults and never written over; missing: made at exit.
    if (status == UserFiles::Status::Unreadable) {
      Debug::Warn("tavik: " + error + "; playing with the default settings");
      state.writable = false;
    }
    return settings;
  }
  state.exists = true;
  const std::string path = UserFiles::Path(UserFiles::Folder::Config, kFile);
  const std::vector<std::string> lines = Lines(state.text);
  size_t faults = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    std::string value;
    const Key* key = LineKey(line, &value);
    std::string why;
    if (line.find('=') == std::string::npos) {
      why = "not a \"name = value\" line, ignored";
    } else if (!key) {
      why = "unknown setting \"" + Debug::Excerpt(Trim(line.substr(0, line.find('=')))) +
            "\", ignored";
    } else if (!key->parse(value, settings)) {
      why = std::string("bad ") + key->name + " \"" + Debug::Excerpt(value) + "\" (want " +
            key->want + "), ignored";
    }
    if (why.empty()) continue;
    // A few lines tell the player what is wrong; a flood of them would hide everything else.
    if (++faults <= kReportedLines) {
      std::string report = "tavik: " + path;
      report += ":" + std::to_string(i + 1) + ": ";
      report += why;
      Debug::Warn(report);
    }
  }
  if (faults > kReportedLines)
    Debug::Warn("tavik: " + path + ": and " + std::to_string(faults - kReportedLines) +
                " more lines like these, ignored");
  state.read = settings;
  return settings;
}

void ApplyUserSettings(const UserSettings& settings) {
  MenuStatics::difficulty = settings.difficulty;
  Mixer::SetMuted(settings.mute);
  Mixer::SetVolumes(static_cast<float>(settings.musicVolume) / 100,
                    static_cast<float>(settings.effectsVolume) / 100);
  Screen::SetFullscreen(settings.fullscreen);
  SetCurrentBindings(settings.bindings);
  Screen::SetRenderScale(static_cast<float>(settings.renderScale) / 100);
  State().inForce = settings;
}

const UserSettings& PlayerSettings() { return State().inForce; }

UserSettings CurrentUserSettings(UserSettings settings) {
  // A difficulty the game does not know (a test's) is not one to keep.
  if (KnownDifficulty(MenuStatics::difficulty)) settings.difficulty = MenuStatics::difficulty;
  settings.mute = Mixer::Muted();
  settings.fullscreen = Screen::Fullscreen();
  return settings;
}

void KeepUserSettings() {
  FileState& state = State();
  // The render scale as the Options screen or a script left it, put in force (cheap).
  if (const float scale = static_cast<float>(state.inForce.renderScale) / 100;
      scale != Screen::RenderScaleSetting())
    Screen::SetRenderScale(scale);
  if (!state.writable) return;
  // At every step: the settings in force take what the game holds now and are compared with
  // the file's, without a copy (the window's size waits for the end).
  UserSettings& now = state.inForce;
  if (KnownDifficulty(MenuStatics::difficulty) && now.difficulty != MenuStatics::difficulty)
    now.difficulty = MenuStatics::difficulty;
  now.mute = Mixer::Muted();
  now.fullscreen = Screen::Fullscreen();
  const int width = now.windowWidth, height = now.windowHeight;
  now.windowWidth = state.read.windowWidth;
  now.windowHeight = state.read.windowHeight;
  const bool same = now == state.read;
  now.windowWidth = width;
  now.windowHeight = height;
  if (same) return;
  UserSettings changed = now;
  changed.windowWidth = state.read.windowWidth;
  changed.windowHeight = state.read.windowHeight;
  SaveUserSettings(changed);
  // A failed write is reported once, not at every step after it.
  state.read = changed;
}

void SaveUserSettings(const UserSettings& settings) {
  FileState& state = State();
  if (!state.writable) return;
  bool changed = !state.exists;  // a first run makes the file, for the player to find
  for (const Key& k : Keys()) changed = changed || k.format(settings) != k.format(state.read);
  if (!changed) return;
  std::vector<bool> written(Keys().size(), false);
  std::string text;
  if (state.text.empty())
    text =
        "# Tavik's settings: one \"name = value\" a line; the game rewrites the values as "
        "they change.\n";
  for (const std::string& line : Lines(state.text)) {
    std::string value;
    const Key* key = LineKey(line, &value);
    UserSettings probe;
    if (key && key->parse(value, probe)) {
      written[static_cast<size_t>(key - Keys().data())] = true;
      text += std::string(key->name) + " = " + key->format(settings) + "\n";
    } else {
      text += line + "\n";  // comments, blanks and lines it did not take stay as they were
    }
  }
  for (size_t i = 0; i < Keys().size(); ++i)
    if (!written[i])
      text += std::string(Keys()[i].name) + " = " + Keys()[i].format(settings) + "\n";
  std::string error;
  if (!UserFiles::Write(UserFiles::Folder::Config, kFile, text, &error)) {
    Debug::Warn("tavik: " + error + "; the settings are not kept");
    return;
  }
  state.text = text;
  state.exists = true;
  state.read = settings;
}

bool CrateShadowOn() { return State().inForce.crateShadow; }

void RegisterUserSettings() {
  Statics::Register("UserSettings.inputScheme", &State().inForce.inputScheme);
  Statics::Register("UserSettings.calmCamera", &State().inForce.calmCamera);
  Statics::Register("UserSettings.renderScale", &State().inForce.renderScale);
}
