// The headless runner's input scripts: parsing and checking "FRAME COMMAND ARGS" lines.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

namespace sim {

enum class Op {
  Pointer,
  Down,
  Up,
  Down2,
  Key,
  KeyDown,
  KeyUp,
  Unfocus,
  Dt,
  Screen,
  Set,
  Spawn,
  Dump,
  Shot,
  Draw,
  Taps,
  Trace,
  Pad,
  Touch
};

struct Command {
  int line = 0;
  long frame = 0;
  Op op = Op::Dump;
  float x = 0, y = 0;  // pointer, spawn position, screen size
  long count = 0;      // taps
  double seconds = 0;  // dt, kept in double so the dumped time sums the decimals given
  std::string text;    // key name, static name, crate entry, screenshot path, traced name,
                       // the controller command (plug, unplug, stick, down, up), touch on/off
  std::string value;   // the value of a set, the controller's button
};

// The first bad line of a script: its number (1-based), its raw text and what is wrong with it.
struct ScriptFault {
  int line = 0;
  std::string text;
  std::string why;
};

// The largest screen side a script or the command line may ask for; far above any real display,
// and small enough that a render target of that size is still an allocation that may succeed.
constexpr long kMaxScreenSide = 16384;

// Whole-string number parsing: false on empty text, trailing characters or non-finite values.
bool ParseLong(const std::string& s, long& out);
bool ParseFloat(const std::string& s, float& out);
bool ParseDouble(const std::string& s, double& out);

// Parses a whole script text into `commands`. Returns 0 when every line is good, otherwise the
// number of the first bad line, with `fault` (if given) saying why; `commands` then holds the
// lines before it. `set` names and values are checked against the statics registered so far.
int ParseScript(const std::string& text, std::vector<Command>& commands, ScriptFault* fault);

}  // namespace sim
