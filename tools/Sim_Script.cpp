// Parsing and checking the headless runner's input scripts, line by line, without side effects.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "tools/Sim_Script.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/Internal.h"

namespace sim {

namespace {

// Splits on runs of white space, so a blank line gives an empty list and no word is ever empty.
// ParseLine reads its arguments from this list, except those that may contain spaces, which it
// takes with RestAfter.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words, trimmed.
std::string RestAfter(const std::string& s, int n) {
  // Steps over `n` words by alternately skipping spaces and non-spaces, then trims the end but
  // keeps inner spaces: "5 set Name  a b " with n = 3 gives "a b". With too few words `i` stops at
  // the end of the text and the result is empty.
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t e = s.size();
  while (e > i && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(i, e - i);
}

// A key's name as the engine reports it: lower-case letters, digits and '_' ("left_shift").
bool KnownKey(const std::string& k) {
  if (k.empty() || k.size() > 32) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Parses one line that holds a command (comment already cut, at least one word). Returns the
// reason it is bad, or an empty string when `c` is filled.
std::string ParseLine(const std::string& line, const std::vector<std::string>& w, long lastFrame,
                      Command& c) {
  if (!ParseLong(w[0], c.frame) || c.frame < 0) return "bad frame number";
  // An equal frame is allowed, so several commands can act on one frame, in the order they are
  // written.
  if (c.frame < lastFrame) return "frame goes backwards";
  if (w.size() < 2) return "missing command";
  const std::string& cmd = w[1];
  const size_t args = w.size() - 2;
  // Gives an empty string when the count fits and the complaint otherwise. Branches call it before
  // they index `w`, since w[2] and beyond exist only if the arguments were given.
  auto arity = [&](size_t n) {
    return args == n ? std::string() : cmd + " takes " + std::to_string(n) + " argument(s)";
  };
  if (cmd == "pointer") {
    c.op = Op::Pointer;
    if (std::string why = arity(2); !why.empty()) return why;
    if (!ParseFloat(w[2], c.x) || !ParseFloat(w[3], c.y)) return "bad pointer position";
  } else if (cmd == "down" || cmd == "up" || cmd == "down2" || cmd == "dump" || cmd == "unfocus" ||
             cmd == "draw") {
    if (std::string why = arity(0); !why.empty()) return why;
    // Dump is what remains after the other words, so a word added to the condition above needs its
    // own arm here or it would be parsed as a dump.
    c.op = cmd == "down"      ? Op::Down
           : cmd == "up"      ? Op::Up
           : cmd == "down2"   ? Op::Down2
           : cmd == "unfocus" ? Op::Unfocus
           : cmd == "draw"    ? Op::Draw
                              : Op::Dump;
  } else if (cmd == "pad") {
    // The virtual game controller: pad plug | unplug | stick X Y | down BUTTON | up BUTTON.
    c.op = Op::Pad;
    if (args < 1) return "pad needs plug, unplug, stick, down or up";
    c.text = w[2];
    if (c.text == "plug" || c.text == "unplug") {
      if (args != 1) return "pad " + c.text + " takes no argument";
    } else if (c.text == "stick") {
      // The count is tested first, and short-circuiting then keeps w[3] and w[4] from being read
      // when they are absent.
      if (args != 3 || !ParseFloat(w[3], c.x) || !ParseFloat(w[4], c.y) || c.x < -1 || c.x > 1 ||
          c.y < -1 || c.y > 1)
        return "pad stick takes X Y from -1 to 1";
    } else if (c.text == "down" || c.text == "up") {
      if (args != 2) return "pad " + c.text + " takes a button";
      c.value = w[3];
      static const char* const kButtons[] = {"a",  "b",  "x",  "y",    "start", "back", "lb",
                                             "rb", "ls", "up", "down", "left",  "right"};
      bool known = false;
      for (const char* b : kButtons) known = known || c.value == b;
      if (!known)
        return "unknown button (a, b, x, y, start, back, lb, rb, ls, up, down, left, right)";
    } else {
      return "pad needs plug, unplug, stick, down or up";
    }
  } else if (cmd == "touch") {
    // touch on | off: the player plays by touch (Input::TouchInUse) or by mouse from now on.
    c.op = Op::Touch;
    if (std::string why = arity(1); !why.empty()) return why;
    c.text = w[2];
    if (c.text != "on" && c.text != "off") return "touch takes on or off";
  } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
    c.op = cmd == "key" ? Op::Key : cmd == "keydown" ? Op::KeyDown : Op::KeyUp;
    if (std::string why = arity(1); !why.empty()) return why;
    if (!KnownKey(w[2])) return "unknown key";
    c.text = w[2];
  } else if (cmd == "dt") {
    c.op = Op::Dt;
    if (std::string why = arity(1); !why.empty()) return why;
    // The game steps in single precision: a frame time must survive the conversion to float.
    if (!ParseDouble(w[2], c.seconds) || c.seconds < 0 || c.seconds > FLT_MAX)
      return "bad frame time";
  } else if (cmd == "screen") {
    c.op = Op::Screen;
    if (std::string why = arity(2); !why.empty()) return why;
    long sw, sh;
    // The sides are parsed as whole numbers, so "800.5" is refused. The upper limit also keeps
    // them exact when they are stored as floats below, and ApplyBeforeFrame gets the same integers
    // back.
    if (!ParseLong(w[2], sw) || !ParseLong(w[3], sh) || sw <= 0 || sh <= 0 || sw > kMaxScreenSide ||
        sh > kMaxScreenSide)
      return "bad screen size";
    c.x = static_cast<float>(sw);
    c.y = static_cast<float>(sh);
  } else if (cmd == "set") {
    c.op = Op::Set;
    if (args < 1) return "set needs a name and a value";
    c.text = w[2];
    // Taken from the line rather than from `w`, so a value may contain spaces. The three words
    // skipped are the frame, the command and the name.
    c.value = RestAfter(line, 3);
    // The name is checked before the value, so a misspelt name is reported as unknown and not as a
    // bad value.
    if (!statics::Known(c.text)) return "unknown static " + c.text;
    if (!statics::Parses(c.text, c.value)) {
      const std::string range = statics::Range(c.text);
      return "bad value for " + c.text + (range.empty() ? "" : " (want " + range + ")");
    }
  } else if (cmd == "spawn") {
    c.op = Op::Spawn;
    // A minimum rather than an exact count, because an entry such as "Box19 - Fragile" is several
    // words; RestAfter joins everything behind X and Y.
    if (args < 3) return "spawn needs X Y ENTRY";
    if (!ParseFloat(w[2], c.x) || !ParseFloat(w[3], c.y)) return "bad spawn position";
    c.text = RestAfter(line, 4);
  } else if (cmd == "taps") {
    c.op = Op::Taps;
    if (std::string why = arity(1); !why.empty()) return why;
    if (!ParseLong(w[2], c.count) || c.count < 1 || c.count > 1000000) return "bad tap count";
  } else if (cmd == "trace") {
    c.op = Op::Trace;
    c.text = RestAfter(line, 2);
    if (c.text.empty()) return "trace needs an object name";
  } else if (cmd == "shot") {
    c.op = Op::Shot;
    c.text = RestAfter(line, 2);
    if (c.text.empty()) return "shot needs a file";
  } else {
    return "unknown command " + cmd;
  }
  return {};
}

}  // namespace

bool ParseLong(const std::string& s, long& out) {
  // Without this test empty text would pass as 0, because strtol would stop at once on the
  // terminating zero.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves `end` on the 'x' and fails.
  // `out` has been written even then, so callers must look at the result first.
  return *end == '\0';
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // A number too large for a float, such as "1e40", comes back from strtof as infinity and is
  // refused here, as are the words "inf" and "nan".
  return *end == '\0' && std::isfinite(out);
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

// Stops at the first bad line, so a script is either parsed to its end or reported with one fault.
int ParseScript(const std::string& text, std::vector<Command>& commands, ScriptFault* fault) {
  commands.clear();
  std::istringstream in(text);
  std::string raw;
  long lastFrame = 0;
  // Blank and comment-only lines are counted too, which makes the reported number match the line
  // in the text.
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::string line = raw;
    // Cuts at the first '#' wherever it stands, so no name, value or path in a script can contain
    // that character.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    Command c;
    c.line = lineNo;
    if (std::string why = ParseLine(line, w, lastFrame, c); !why.empty()) {
      // Reports `raw` rather than `line`, so the fault shows the text with its comment still in
      // place.
      if (fault) *fault = {lineNo, raw, why};
      return lineNo;
    }
    // Moves on only after a good line, and is what the next line's frame is compared with.
    lastFrame = c.frame;
    commands.push_back(std::move(c));
  }
  return 0;
}

}  // namespace sim
