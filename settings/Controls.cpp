// The actions' bindings: defaults, conflicts, labels and the settings file's lists.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "settings/Controls.h"

#include <cstdint>

#include "engine/Engine.h"

namespace {

// ParseBindingList takes a controller name only if it stands in this list, so a button missing
// here makes the whole list it appears in fail to parse.
const char* const kPadButtons[] = {
    "pad_a",          "pad_b",          "pad_x",           "pad_y",     "pad_back",
    "pad_start",      "pad_leftstick",  "pad_rightstick",  "pad_lb",    "pad_rb",
    "pad_up",         "pad_down",       "pad_left",        "pad_right", "pad_stick_up",
    "pad_stick_down", "pad_stick_left", "pad_stick_right",
};

// Built from the defaults on first use, so a caller never meets empty bindings, whatever the order
// in which the source files' globals are set up.
Bindings& Current() {
  static Bindings bindings = DefaultBindings();
  return bindings;
}

}  // namespace

// Info() indexes this table with the enum's value, so the rows must keep the order of enum Action.
// The two flags are inRound and inMenus, which BindingConflict compares.
const std::vector<ActionInfo>& Actions() {
  static const std::vector<ActionInfo> actions = {
      {Action::Jump, "jump", "JUMP", true, false},
      {Action::Throw, "throw", "THROW", true, false},
      {Action::Pause, "pause", "PAUSE", true, false},
      {Action::Mute, "mute", "MUTE", true, true},
      {Action::Fullscreen, "fullscreen", "FULLSCREEN", true, true},
      {Action::Back, "back", "BACK", false, true},
      {Action::Up, "up", "UP", true, true},
      {Action::Down, "down", "DOWN", true, true},
      {Action::Left, "left", "LEFT", true, true},
      {Action::Right, "right", "RIGHT", true, true},
      {Action::Press, "press", "PRESS", false, true},
  };
  return actions;
}

const ActionInfo& Info(Action action) { return Actions()[static_cast<size_t>(action)]; }

// The same name may serve two actions that are never taken in the same place: "escape" is Pause in
// a round and Back in the menus, "space" is Jump and Press.
Bindings DefaultBindings() {
  Bindings b;
  auto set = [&b](Action a, std::vector<std::string> keys, std::vector<std::string> pad) {
    b.keys[static_cast<int>(a)] = std::move(keys);
    b.pad[static_cast<int>(a)] = std::move(pad);
  };
  set(Action::Jump, {"space"}, {"pad_a"});
  set(Action::Throw, {"x"}, {"pad_x", "pad_rb"});
  set(Action::Pause, {"escape", "p"}, {"pad_start", "pad_b"});
  set(Action::Mute, {"m"}, {"pad_back"});
  set(Action::Fullscreen, {"f11"}, {"pad_leftstick"});
  set(Action::Back, {"escape", "backspace"}, {"pad_b"});
  set(Action::Up, {"up"}, {"pad_up", "pad_stick_up"});
  set(Action::Down, {"down"}, {"pad_down", "pad_stick_down"});
  set(Action::Left, {"left"}, {"pad_left", "pad_stick_left"});
  set(Action::Right, {"right"}, {"pad_right", "pad_stick_right"});
  set(Action::Press, {"return", "space"}, {"pad_a"});
  return b;
}

bool IsPadButton(const std::string& name) { return name.rfind("pad_", 0) == 0; }

// The steps run in order, each on the result of the one before: "pad_up" becomes "up", "d-up",
// then "D-UP"; "left_shift" becomes "LEFT SHIFT".
std::string BindingLabel(const std::string& name) {
  std::string s = name;
  if (IsPadButton(s)) {
    s = s.substr(4);
    // Only inside the controller branch, so the keyboard's arrow "up" stays a plain "UP".
    if (s == "up" || s == "down" || s == "left" || s == "right") s = "d-" + s;
    if (s.rfind("stick_", 0) == 0) s = "stick";  // its row says which way
    if (s == "leftstick") s = "stick press";
    if (s == "rightstick") s = "r-stick press";
  }
  // Short names where the plates are narrow.
  if (s == "escape") s = "esc";
  if (s == "backspace") s = "bksp";
  if (s == "return") s = "enter";
  for (char& c : s) {
    if (c == '_') c = ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Binding "m" to Jump gives 3, Mute's index, as both are taken in a round. Binding "space" to Jump
// passes over Press, which is taken only in the menus. With several clashes the first in table
// order is returned.
int BindingConflict(const Bindings& bindings, Action action, const std::string& name) {
  const ActionInfo& mine = Info(action);
  for (const ActionInfo& other : Actions()) {
    if (other.action == action) continue;
    const bool shared = (mine.inRound && other.inRound) || (mine.inMenus && other.inMenus);
    if (!shared) continue;
    const int i = static_cast<int>(other.action);
    for (const auto* list : {&bindings.keys[i], &bindings.pad[i]})
      for (const std::string& n : *list)
        if (n == name) return i;
  }
  return -1;
}

const Bindings& CurrentBindings() { return Current(); }
void SetCurrentBindings(const Bindings& bindings) { Current() = bindings; }

namespace {
// A frame number rather than a flag: it needs no clearing, since the match ends when the frame
// count moves on. The starting value stands for no frame yet.
uint64_t swallowedFrame = UINT64_MAX;
}  // namespace

void SwallowKeysThisFrame() { swallowedFrame = Time::Frame(); }
bool KeysSwallowed() { return swallowedFrame == Time::Frame(); }

bool ActionPressed(Action action) {
  if (KeysSwallowed()) return false;
  const int i = static_cast<int>(action);
  for (const auto* list : {&Current().keys[i], &Current().pad[i]})
    for (const std::string& n : *list)
      if (Input::KeyPressed(n)) return true;
  return false;
}

bool ActionHeld(Action action) {
  const int i = static_cast<int>(action);
  for (const auto* list : {&Current().keys[i], &Current().pad[i]})
    for (const std::string& n : *list)
      if (Input::KeyHeld(n)) return true;
  return false;
}

namespace {

// Kept between calls, so the aim stays where the keys last pointed after they are let go.
struct Aim {
  bool byKeys = false;
  Vector2 direction{1, 0};
  Vector2 pointer;  // the pointer as last seen
  Vector2 last;
};

Aim& TheAim() {
  static Aim aim;
  return aim;
}

}  // namespace

// Updates the state that AimShown and LastAimPixel read, so those two answer for the latest call
// of this.
Vector2 AimPixel(Vector2 hero) {
  Aim& a = TheAim();
  const Vector2 pointer = Input::PointerPosition();
  if (!(pointer == a.pointer)) a.byKeys = false;  // the mouse (or a touch) takes over again
  a.pointer = pointer;
  // Each axis is -1, 0 or 1, and opposite keys cancel. Right with Up gives (1, 1), which is scaled
  // below to about (0.71, 0.71), so a diagonal aims no farther out.
  const Vector2 keys{
      static_cast<float>(ActionHeld(Action::Right)) - static_cast<float>(ActionHeld(Action::Left)),
      static_cast<float>(ActionHeld(Action::Up)) - static_cast<float>(ActionHeld(Action::Down))};
  // Only the keys: the stick already moves the pointer around the hero.
  bool fromKeys = false;
  // ActionHeld also counts controller bindings, so the keyboard lists are searched on their own
  // here.
  for (Action d : {Action::Up, Action::Down, Action::Left, Action::Right}) {
    const int i = static_cast<int>(d);
    for (const std::string& n : CurrentBindings().keys[i]) fromKeys = fromKeys || Input::KeyHeld(n);
  }
  // The length test prevents a division by zero when Left and Right are held together; the earlier
  // direction then stands. Coming after the pointer test, a held key wins over a pointer that
  // moves in the same call.
  if (fromKeys && Length(keys) > 0) {
    a.byKeys = true;
    a.direction = keys / Length(keys);
  }
  a.last = a.byKeys ? hero + a.direction * (0.25f * static_cast<float>(Screen::Height())) : pointer;
  return a.last;
}

bool AimShown() { return TheAim().byKeys || Input::StickLeads(); }

Vector2 LastAimPixel() { return TheAim().last; }

// An empty list is written as "none", because ParseBindingList refuses an empty name.
std::string FormatBindingList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out.empty() ? "none" : out;
}

// `out` is assigned only on success, so a refused list leaves the caller's old one as it was.
bool ParseBindingList(const std::string& text, bool pad, std::vector<std::string>& out) {
  std::vector<std::string> names;
  if (text != "none") {
    size_t start = 0;
    // With `<=` the empty piece after a last comma is still looked at: "space," has size 6, the
    // second pass starts at 6, finds an empty name and refuses the list. Empty text is refused the
    // same way.
    while (start <= text.size()) {
      size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      std::string n = text.substr(start, comma - start);
      while (!n.empty() && n.front() == ' ') n.erase(n.begin());
      while (!n.empty() && n.back() == ' ') n.pop_back();
      if (n.empty() || n.size() > 32) return false;
      for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
      if (pad) {
        bool known = false;
        for (const char* b : kPadButtons) known = known || n == b;
        if (!known) return false;
      } else if (IsPadButton(n)) {
        return false;
      }
      names.push_back(n);
      start = comma + 1;
    }
  }
  if (names.size() > 4) return false;
  out = std::move(names);
  return true;
}
