// Starting the engine and running frames: for the two executables, the tools and the tests.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

// The input of one frame, as the host samples it (or a script gives it).
struct InputFrame {
  Vector2 pointer;  // screen pixels, origin bottom left
  bool primaryPressed = false;
  bool primaryReleased = false;
  bool secondaryPressed = false;
  std::vector<std::string> keys;  // went down this frame (Input::KeyPressed's names)
  std::vector<std::string> held;  // down now
  bool focusLost = false;         // the window lost the keyboard focus or was hidden
  int screenWidth = 1136, screenHeight = 640;
};

struct HostConfig {
  bool headless = false;  // no window, no sound device: software render target only
  int width = 1136, height = 640;
  // Empty: $TAVIK_DATA_DIR, else the build's "assets" folder next to the executable, else the
  // installed data folder (InstalledDataDir).
  std::string assetsDir;
  // A PNG the assets folder must hold, readable (the real game's title picture): without it Init
  // fails before any window opens, naming the folder. Empty: the folder is not checked.
  std::string requiredAsset;
  uint32_t seed = 1;
  std::string title = "Tavik";
  bool vsync = true;  // wait for the display's vertical sync where the driver offers it
  // Diagnostic log lines (Debug::Log) go to `logFile` when it is set (appended), else to
  // standard error when `verbose`, else nowhere.
  bool verbose = false;
  std::string logFile;
  bool fullscreen = false;  // the window starts fullscreen (width and height: its size after)
};

// The real window as the player left it: its size in window points when not fullscreen.
struct WindowState {
  int width = 1136, height = 640;
  bool fullscreen = false;
};

// The state of the headless runner's virtual game controller: the left stick (x right, y up,
// -1 to 1) and the buttons held.
struct VirtualPad {
  float stickX = 0, stickY = 0;
  bool a = false, b = false, x = false, y = false, start = false, back = false;
  bool leftShoulder = false, rightShoulder = false, leftStick = false;
  bool up = false, down = false, left = false, right = false;  // the D-pad
};

class Host {
 public:
  // Opens the window (or the headless render target) and the mixer, seeds the random source.
  // Without a sound device it falls back to silence with one line on standard error.
  // Returns false with a one-line reason when no display can be opened.
  static bool Init(const HostConfig& config, std::string* error);
  // One refresh of the real window: takes the input events, runs the frame steps that are due
  // (0.02 s each at the game's 50 a second, at most a few after a stall), draws one picture
  // interpolated between the last two steps and presents it, at the display's vertical sync or
  // paced to its refresh rate. Alt+Enter toggles fullscreen; every other key, and the focus
  // lost, goes to the game's frame steps. For a host that is itself called once per display
  // refresh (a browser); call after Init. Returns false once the game quits or the window closes.
  static bool RunRefresh();
  // Calls RunRefresh until it returns false. Returns the process exit status. (In a browser the
  // page calls RunRefresh once per display refresh instead, and this does not return.)
  static int RunWindowLoop();
  // One frame with the given input and frame time: input, physics, creation steps, frame steps,
  // end-of-frame destruction, audio clock. Draws only when `draw` is set.
  static void RunFrame(const InputFrame& input, float dt, bool draw);
  // Draws the current scene into a PNG of the current screen size. False on failure.
  static bool SaveScreenshot(const std::string& pngPath);
  // The window's state now; the size is the configured one while fullscreen or headless.
  static WindowState GetWindowState();
  // A virtual game controller, plugged in and out like a real one and read the same way, for
  // the headless runner. Plug returns false with the reason when SDL cannot make one.
  static bool PlugVirtualController(std::string* error);
  static void SetVirtualController(const VirtualPad& pad);
  static void UnplugVirtualController();
  // For the headless runner: the player plays by touch from now on (Input::TouchInUse), as on a
  // phone, or by mouse. Any time after Init.
  static void SetTouchInUse(bool inUse);
  static void Shutdown();
  // Called after every picture the window loop presents, with the time of presentation in
  // seconds (CLOCK_MONOTONIC), for measuring tools; null (the default) calls nothing.
  static void SetFrameObserver(void (*observer)(double seconds));
  // Called at the end of every frame step (RunFrame), after the end-of-frame destruction, for
  // the program's own bookkeeping (keeping the player's settings); null calls nothing.
  static void SetStepObserver(void (*observer)());
  // The folder the executable lives in (for finding assets), with a trailing '/'.
  static std::string ExecutableDir();
  // The installed game's data folder, found from ExecutableDir as the install laid it out
  // (/usr/games/ gives /usr/share/tavik/ or /usr/share/games/tavik/), with a trailing '/'. Any
  // time.
  static std::string InstalledDataDir();
};
