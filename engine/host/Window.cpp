// The real window's loop, the same on every platform: input events, frame steps at their fixed
// rate, one picture per display refresh, drawn at the internal picture's scale and shown at the
// display's vertical sync or paced to its refresh rate (by the platform's backend, Platform.h).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

// Vertical sync is checked on the median of each run of this many presentation intervals, after
// the first pictures, which load (see host::TakeVsyncMedian).
constexpr int kVsyncSkip = 10;
constexpr int kVsyncSamples = 60;
// How often (in pictures) the refresh rate is read again, for mode changes that send no event.
constexpr uint64_t kRefreshRateRereadPictures = 120;

// Makes the picture's drawing happen now rather than inside the next present: with OpenGL (on a
// software rasteriser especially) the work would otherwise land in SDL_RenderPresent, after the
// picture's deadline, and shift the moment it is shown by its cost.
void FinishDrawing() {
  SDL_RenderFlush(H().renderer);
  host::FinishFlushedDrawing();
}

// Gathers the intervals that vertical sync gives, and hands each run's median to the platform,
// which keeps vertical sync, gives it up or takes the median for the display's period.
void CheckVsync(double shown) {
  HostState& s = H();
  const double interval = shown - s.lastShown;
  if (s.pictureCount <= kVsyncSkip) return;
  s.vsyncIntervals.push_back(interval);
  if (static_cast<int>(s.vsyncIntervals.size()) < kVsyncSamples) return;
  std::vector<double> sorted = s.vsyncIntervals;
  s.vsyncIntervals.clear();
  std::nth_element(sorted.begin(), sorted.begin() + kVsyncSamples / 2, sorted.end());
  host::TakeVsyncMedian(sorted[kVsyncSamples / 2]);
}

// Shows the drawn picture: at the next vertical sync where the driver waits for it, otherwise at
// the loop's own deadline one refresh period after the last. A picture that missed its deadline
// is shown at once.
void Present() {
  HostState& s = H();
  // A window nobody sees gets no vertical sync to wait for: the timer paces it.
  const bool hidden =
      (SDL_GetWindowFlags(s.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  host::ShowPicture(hidden);
  const double shown = host::Seconds();
  if (!s.ownPacing && !hidden) CheckVsync(shown);
  s.lastShown = shown;
  if (s.frameObserver) s.frameObserver(shown);
}

}  // namespace

namespace host {

double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DrawWindowPicture() {
  HostState& s = H();
  SDL_Renderer* r = s.renderer;
  if (!r) return;
  int w = 1, h = 1, iw = 1, ih = 1;
  SDL_GetRendererOutputSize(r, &w, &h);
  s.renderScale.SetWindowPixels(static_cast<double>(w) * h);
  InternalPictureSize(w, h, s.renderScale.Scale(), &iw, &ih);
  int tw = 0, th = 0;
  if (s.internal && (s.internalGeneration != s.rendererGeneration ||
                     SDL_QueryTexture(s.internal, nullptr, nullptr, &tw, &th) != 0 || tw != iw ||
                     th != ih || (iw == w && ih == h))) {
    // A texture of an earlier renderer went with it.
    if (s.internalGeneration == s.rendererGeneration) SDL_DestroyTexture(s.internal);
    s.internal = nullptr;
  }
  if (iw == w && ih == h) {
    draw::DrawFrame();
    return;
  }
  if (!s.internal) {
    s.internal = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, iw, ih);
    s.internalGeneration = s.rendererGeneration;
    if (s.internal) SDL_SetTextureScaleMode(s.internal, SDL_ScaleModeLinear);
  }
  if (!s.internal || SDL_SetRenderTarget(r, s.internal) != 0) {
    draw::DrawFrame();  // no target textures: the picture at the window's own size
    return;
  }
  draw::DrawFrame();
  if (host::ScaleInternalIntoWindow()) return;
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderCopy(r, s.internal, nullptr, nullptr);
}

void UpdateWindowSize() {
  HostState& s = H();
  int w = 0, h = 0;
  if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &w, &h);
  s.input.screenWidth = std::max(1, w);
  s.input.screenHeight = std::max(1, h);
  int ww = 0, wh = 0;
  if (s.window) SDL_GetWindowSize(s.window, &ww, &wh);
  s.pixelsPerPoint = ww > 0 ? static_cast<float>(s.input.screenWidth) / static_cast<float>(ww) : 1;
}

}  // namespace host

bool Host::RunRefresh() {
  HostState& s = H();
  if (s.quit || !s.window) return false;
  host::PollEvents();
  if (s.quit) return false;
  host::UpdateWindowSize();
  if (++s.pictureCount % kRefreshRateRereadPictures == 0) host::ReadRefreshRate();
  interpolation::SetEnabled(true);
  s.steps.step = 1.0 / std::max(1, s.targetFps);
  const int due = s.steps.Advance(s.pictures.Advance(host::Seconds(), s.refreshPeriod));
  InputFrame input;
  input.screenWidth = s.input.screenWidth;
  input.screenHeight = s.input.screenHeight;
  for (int i = 0; i < due && !s.quit; ++i) {
    s.events.TakeStep(input);
    input.held = s.heldKeys;
    RunFrame(input, static_cast<float>(s.steps.step), false);
  }
  if (s.quit) return false;
  {
    profiling::PhaseScope scope(profiling::Phase::Drawing);
    const double start = host::Seconds();
    interpolation::BeginPicture(s.steps.Alpha());
    host::DrawWindowPicture();
    // OpenGL draws the picture's commands here: it counts as drawing.
    FinishDrawing();
    s.renderScale.Note(host::Seconds() - start, s.refreshPeriod);
  }
  Present();
  return !s.quit;
}
