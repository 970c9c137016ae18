// The host's whole state, shared by the host's own files (start-up and frames, the window loop).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "engine/host/Input_Queue.h"
#include "engine/host/Render_Scale.h"
#include "engine/host/Step_Clock.h"

struct HostState {
  HostConfig config;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* target = nullptr;  // headless render target
  uint32_t rendererGeneration = 1;
  bool mixerOpen = false;
  bool muted = false;
  bool initialised = false;
  InputFrame input;
  float deltaTime = 0;
  double now = 0;
  uint64_t frames = 0;
  std::string assetsDir;
  bool quit = false;
  int targetFps = 50;
  double physicsAccumulator = 0;
  void (*frameObserver)(double seconds) = nullptr;
  void (*stepObserver)() = nullptr;
  bool queuedPress = false;  // Input::QueuePress: a click in the next step
  Vector2 queuedPressAt;
  std::vector<std::string> heldKeys;  // the window's keys down now
  RenderScaleChooser renderScale;     // the internal picture's scale
  SDL_Texture* internal = nullptr;    // the window's internal picture, when smaller than it
  uint32_t internalGeneration = 0;    // the renderer generation `internal` belongs to
  std::FILE* log = nullptr;           // the log file, when one was asked for

  // `internal` read back, for SDL's software renderer to scale on the CPU.
  std::vector<uint32_t> internalPixels;

  // The window loop (engine/host/Window.cpp, Events.cpp and the platform's backend).
  InputQueue events;
  StepClock steps;
  PictureClock pictures;
  bool held = false;  // the primary button is down
  // Touch: the finger whose presses are the primary button's (the first one down), and whether
  // it went down on one of the host's touch controls; other fingers are ignored meanwhile.
  bool touchInUse = false;
  bool fingerDown = false;
  int64_t finger = 0;
  bool fingerOnControl = false;
  bool pauseOffered = false;  // the last frame step asked for the pause control
  float pixelsPerPoint = 1;   // the renderer's pixels per window point (a CSS pixel in a page)
  double refreshPeriod = 1.0 / 60;     // of the display the window is on
  bool vsync = false;                  // the renderer was made with vertical sync
  bool ownPacing = true;               // presentations are timed by the loop, not by vertical sync
  std::vector<double> vsyncIntervals;  // presentation intervals under vertical sync, measured
  PresentPacer pacer;                  // when the loop's own pacing presents each picture
  double lastShown = 0;                // when the last picture was presented
  uint64_t pictureCount = 0;           // pictures drawn by the window loop
};

namespace host {
HostState& State();
// Start-up (Host::Init): the game's data folder found and checked (engine/host/Data_Folder.cpp),
// the real window and its renderer opened (engine/host/Open_Window.cpp). False with the reason.
bool FindAssets(const HostConfig& config, std::string* error);
bool OpenWindow(const HostConfig& config, std::string* error);
// Takes every waiting window event (engine/host/Events.cpp): input into the queue for the frame
// steps, the host's own keys at once.
void PollEvents();
// The desktop's fullscreen and back (Alt+Enter, Screen::SetFullscreen).
void ToggleFullscreen();
// Seconds on the monotonic clock that presentations are reported in.
double Seconds();
// The screen size the game sees, from the renderer's output.
void UpdateWindowSize();
// Right after the window's renderer was made, when it is OpenGL on a software rasteriser: SDL's
// software renderer on the same window instead (the engine's own copies draw a picture several
// times faster than OpenGL on the CPU does), unless SDL_RENDER_DRIVER names the renderer made.
// True when the renderer was replaced; where the software one cannot be made, a renderer of
// SDL's choice with `vsync` (SDL_RENDERER_PRESENTVSYNC or 0) takes the place of the first.
bool SoftwareInsteadOfRasteriser(Uint32 vsync);
// With SDL's software renderer and the internal picture drawn (the render target still on it):
// the picture scaled by the CPU into the window's surface, the target reset. False, with
// nothing done, for any other renderer or a surface it cannot write, which SDL then scales.
bool ScaleInternalIntoWindow();
// Draws the scene for the window: straight into it, or into the internal picture (see
// RenderScaleChooser) and then scaled once to the whole window (smoothly by OpenGL; by the nearest
// pixel with SDL's software renderer, whose copies are all nearest-pixel ones). Engine thread,
// after Init, with no render target set.
void DrawWindowPicture();
}  // namespace host
