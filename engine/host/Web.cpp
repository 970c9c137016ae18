// What the browser page reads of the game: the frame steps run (and dropped) so far and the
// scene's dump line.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/Dump.h"
#include "engine/Internal.h"
#include "engine/host/State.h"

extern "C" {

// Frame steps since the start: the page measures the game's pace from it (50 a second).
EMSCRIPTEN_KEEPALIVE double TavikStepCount() { return static_cast<double>(host::FrameCount()); }

// Steps' worth of time the clock dropped after the browser stalled for longer than its catch-up
// allows: with the steps run, the game's whole account of real time.
EMSCRIPTEN_KEEPALIVE double TavikDroppedSteps() {
  return static_cast<double>(host::State().steps.dropped);
}

// The scene as the headless runner dumps it, for the page's tests to find what is drawn where.
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TavikSceneDump() {
  static std::string line;
  line.clear();
  dump::AppendSceneLine(line, host::FrameCount(), host::Now(), false);
  return line.c_str();
}
}
#endif
