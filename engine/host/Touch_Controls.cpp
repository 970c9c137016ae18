// The host's touch controls: where they stand and which one a finger went down on.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "engine/Internal.h"
#include "engine/host/Host.h"
#include "engine/host/State.h"

namespace {

// The side of a control: 48 pixels of a 640-pixel-high screen, and never under 52 points, the
// width of a fingertip that a tap target needs on a phone.
float Side(int h, float pixelsPerPoint) {
  return std::max(48.0f * static_cast<float>(h) / 640, 52 * pixelsPerPoint);
}

float Margin(int h, float pixelsPerPoint) {
  return std::max(16.0f * static_cast<float>(h) / 640, 8 * pixelsPerPoint);
}

bool Inside(Vector2 p, const Rect& r) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

Rect touchcontrols::SoundRect(int w, int h, float pixelsPerPoint) {
  const float side = Side(h, pixelsPerPoint), margin = Margin(h, pixelsPerPoint);
  return {static_cast<float>(w) - margin - side, margin, side, side};
}

Rect touchcontrols::PauseRect(int w, int h, float pixelsPerPoint) {
  const Rect sound = SoundRect(w, h, pixelsPerPoint);
  const float margin = Margin(h, pixelsPerPoint);
  return {sound.x - margin - sound.width, sound.y, sound.width, sound.height};
}

bool touchcontrols::SoundShown() { return host::State().touchInUse; }
bool touchcontrols::PauseShown() {
  const HostState& s = host::State();
  return s.touchInUse && s.pauseOffered;
}

float touchcontrols::PixelsPerPoint() { return host::State().pixelsPerPoint; }

touchcontrols::Control touchcontrols::At(Vector2 pixel) {
  const HostState& s = host::State();
  const int w = s.input.screenWidth, h = s.input.screenHeight;
  // The rectangles count from the top; the pointer from the bottom.
  const Vector2 p{pixel.x, static_cast<float>(h) - pixel.y};
  if (SoundShown() && Inside(p, SoundRect(w, h, s.pixelsPerPoint))) return Control::Sound;
  if (PauseShown() && Inside(p, PauseRect(w, h, s.pixelsPerPoint))) return Control::Pause;
  return Control::None;
}

void Host::SetTouchInUse(bool inUse) { host::State().touchInUse = inUse; }
