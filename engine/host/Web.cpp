// The browser's side of the host: the loop the page calls once per display refresh, what a page
// offers in place of a desktop's (the primary pointer's kind, leaving the game), and what the page
// reads of the game and tells it: the frame steps run (and dropped) so far, the scene's dump line,
// a page covered by its own screen.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "engine/Dump.h"
#include "engine/Internal.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

// The JavaScript below is kept as written: clang-format would split its operators.
// clang-format off
EM_JS(int, PrimaryPointerCoarse, (), {
  return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});

// A page cannot close itself: it starts again from the beginning, with the page's own way when it
// has one (Module.onQuit), else by loading itself again.
EM_JS(void, StartPageAgain, (), {
  if (typeof Module.onQuit === 'function') Module.onQuit();
  else window.location.reload();
});
// clang-format on

}  // namespace

namespace host {

bool NoSoundDevice() {
  return false;  // the page's own output (engine/host/Sound_Web.cpp), started by the first click
}

// A phone's page starts with the touch controls shown, before the first tap.
void OnWindowOpened() { State().touchInUse = PrimaryPointerCoarse() != 0; }

void QuitOnHangUp() {}  // a page has no terminal

// The page's animation frames are the display's refreshes, at whatever rate it runs: the browser
// tells none, and the period is measured from the pictures instead (TakeVsyncMedian).
void ReadRefreshRate() {}

// The browser shows the canvas once the refresh returns: a wait here would stall it.
void FinishFlushedDrawing() {}

// In a page the animation frames are the refreshes: the loop never waits for a deadline.
void ShowPicture(bool) { SDL_RenderPresent(State().renderer); }

void TakeVsyncMedian(double median) {
  // The animation frames' median interval is the period. Vertical sync stays on; off, the
  // browser would call the loop from a timer, out of step with the display.
  State().refreshPeriod = median;
}

}  // namespace host

// The browser calls the loop once per display refresh (requestAnimationFrame); returning to it
// between refreshes is what lets the page draw and take its events, so nothing here waits.
int Host::RunWindowLoop() {
  emscripten_set_main_loop(
      [] {
        if (RunRefresh()) return;
        emscripten_cancel_main_loop();
        // EXIT and QUIT: a page cannot close, so it starts again rather than freeze.
        StartPageAgain();
      },
      0, true);
  return 0;
}

extern "C" {

// The host's touch controls as JSON, for the page's tests to tap: whether touch is in use, and
// where the sound switch and the pause control are drawn ([left, bottom, right, top] in pointer
// pixels, origin bottom left), null while not shown. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TavikTouchControls() {
  static std::string json;
  const HostState& s = host::State();
  const int w = s.input.screenWidth, h = s.input.screenHeight;
  auto rect = [h](bool shown, Rect r) {
    if (!shown) return std::string("null");
    const float fh = static_cast<float>(h);
    return "[" + std::to_string(r.x) + "," + std::to_string(fh - r.y - r.height) + "," +
           std::to_string(r.x + r.width) + "," + std::to_string(fh - r.y) + "]";
  };
  json = std::string("{\"inUse\":") + (s.touchInUse ? "true" : "false") + ",\"sound\":" +
         rect(touchcontrols::SoundShown(), touchcontrols::SoundRect(w, h, s.pixelsPerPoint)) +
         ",\"pause\":" +
         rect(touchcontrols::PauseShown(), touchcontrols::PauseRect(w, h, s.pixelsPerPoint)) + "}";
  return json.c_str();
}

// The page covers the game with a screen of its own (a phone held upright): a round pauses as
// when the tab is hidden.
EMSCRIPTEN_KEEPALIVE void TavikPageCovered() { host::State().events.FocusLost(); }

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
