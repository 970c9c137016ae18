// The screen service: its size, the mapping between its pixels and the world, fullscreen and the
// internal picture's scale.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Internal.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

}  // namespace

void host::ToggleFullscreen() {
  HostState& s = H();
  if (!s.window) return;
  // The desktop's own mode: no mode switch, the display keeps its refresh rate.
  const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  host::ReadRefreshRate();
}

bool Screen::Fullscreen() {
  HostState& s = H();
  if (!s.window) return s.config.fullscreen;
  return (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Screen::SetFullscreen(bool fullscreen) {
  HostState& s = H();
  if (!s.window) {
    s.config.fullscreen = fullscreen;
    return;
  }
  if (Fullscreen() != fullscreen) host::ToggleFullscreen();
}

void Screen::SetRenderScale(float scale) {
  HostState& s = H();
  s.renderScale.fixed =
      scale > 0 && std::isfinite(scale) ? std::clamp(scale, RenderScaleChooser::kLowest, 1.0f) : 0;
  s.renderScale.costs.clear();
}

float Screen::RenderScale() { return H().renderScale.Scale(); }

float Screen::RenderScaleSetting() { return H().renderScale.fixed; }

int Screen::Width() { return H().input.screenWidth; }
int Screen::Height() { return H().input.screenHeight; }
Vector2 Screen::ToWorld(Vector2 pixel) {
  ObjectData* camera = scene::Get(scene::MainCamera().Id());
  if (!camera || !camera->camera) return {0, 0};
  const float half = camera->camera->halfHeight;
  if (!(half > 1e-4f) || !std::isfinite(half)) return {0, 0};  // nothing is drawn either
  // The same pixels per unit and centre as the drawing.
  const float w = static_cast<float>(Width());
  const float h = static_cast<float>(Height());
  const float ppu = h / (2 * half);
  const Matrix& m = scene::WorldMatrix(*camera);
  return {m.m[0][3] + (pixel.x - w * 0.5f) / ppu, m.m[1][3] + (pixel.y - h * 0.5f) / ppu};
}

Vector2 Screen::ToPixel(Vector2 world) {
  ObjectData* camera = scene::Get(scene::MainCamera().Id());
  if (!camera || !camera->camera) return {0, 0};
  const float half = camera->camera->halfHeight;
  if (!(half > 1e-4f) || !std::isfinite(half)) return {0, 0};
  const float w = static_cast<float>(Width());
  const float h = static_cast<float>(Height());
  const float ppu = h / (2 * half);
  const Matrix& m = scene::WorldMatrix(*camera);
  return {w * 0.5f + (world.x - m.m[0][3]) * ppu, h * 0.5f + (world.y - m.m[1][3]) * ppu};
}
