// The window's input events: keys, the mouse and fingers into the input queue for the frame
// steps, the window's own events (focus, moves, the desktop's fullscreen key) at once.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

// The key's name for the game: SDL's, in lower case with '_' for spaces ("left_shift"); empty
// for a key SDL has no name for.
std::string KeyName(SDL_Keycode k) {
  std::string name = SDL_GetKeyName(k);
  for (char& c : name) {
    if (c == ' ') c = '_';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

void Hold(const std::string& name, bool down) {
  std::vector<std::string>& held = H().heldKeys;
  const auto it = std::find(held.begin(), held.end(), name);
  if (down && it == held.end()) held.push_back(name);
  if (!down && it != held.end()) held.erase(it);
}

Vector2 PointerPixels(int mx, int my) {
  HostState& s = H();
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
  return host::WindowPointToPixel(mx, my, ww, wh, pw, ph);
}

// A finger's position (0 to 1 across the window, from the top left) in pointer pixels.
Vector2 FingerPixels(float x, float y) {
  HostState& s = H();
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
  return {x * static_cast<float>(pw), (1 - y) * static_cast<float>(ph)};
}

// The first finger down is the primary button; a second one meanwhile is ignored, so that
// multi-touch neither presses twice nor moves the pointer about. A finger that goes down on a
// touch control is the control's alone: its tap becomes the control's key, never a press.
void OnFinger(const SDL_TouchFingerEvent& f) {
  HostState& s = H();
  const Vector2 p = FingerPixels(f.x, f.y);
  if (f.type == SDL_FINGERDOWN) {
    s.touchInUse = true;
    if (s.fingerDown) return;
    s.fingerDown = true;
    s.finger = f.fingerId;
    const touchcontrols::Control control = touchcontrols::At(p);
    s.fingerOnControl = control != touchcontrols::Control::None;
    if (control == touchcontrols::Control::Sound) {
      s.events.Key("m");
    } else if (control == touchcontrols::Control::Pause) {
      s.events.Key("p");
    } else {
      s.events.Pointer(p);
      s.events.PrimaryDown();
      s.held = true;
    }
    return;
  }
  if (!s.fingerDown || f.fingerId != s.finger || s.fingerOnControl) {
    if (f.type == SDL_FINGERUP && s.fingerDown && f.fingerId == s.finger) s.fingerDown = false;
    return;
  }
  s.events.Pointer(p);
  if (f.type == SDL_FINGERUP) {
    s.fingerDown = false;
    if (s.held) s.events.PrimaryUp();
    s.held = false;
  }
}

void OnWindowEvent(const SDL_WindowEvent& w) {
  HostState& s = H();
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      // The game pauses a round itself, with its pause panel, and steps go on so that the
      // panel takes presses whether or not the window manager gives the focus back.
      s.events.FocusLost();
      s.heldKeys.clear();  // the key-up events go to another window
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      host::ReadRefreshRate();
      break;
    default:
      break;
  }
}

}  // namespace

// Takes every waiting event: input into the queue for the frame steps, the host's own keys at
// once.
void host::PollEvents() {
  HostState& s = H();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quit = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_DISPLAYEVENT:
        host::ReadRefreshRate();
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Alt+Enter is the desktop's own; F11 and the rest are the game's to bind.
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          host::ToggleFullscreen();
        } else if (const std::string name = KeyName(e.key.keysym.sym); !name.empty()) {
          s.events.Key(name);
          Hold(name, true);
        }
        break;
      case SDL_KEYUP:
        Hold(KeyName(e.key.keysym.sym), false);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFinger(e.tfinger);
        break;
      // Mouse events that SDL makes from touches are left out: the fingers speak for themselves.
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.events.Pointer(PointerPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.touchInUse = false;
        s.events.Pointer(PointerPixels(e.button.x, e.button.y));
        if (e.button.button == SDL_BUTTON_LEFT) {
          s.events.PrimaryDown();
          s.held = true;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          s.events.SecondaryDown();
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.events.Pointer(PointerPixels(e.button.x, e.button.y));
        if (e.button.button == SDL_BUTTON_LEFT && s.held) {
          s.events.PrimaryUp();
          s.held = false;
        }
        break;
      default:
        break;
    }
  }
}

Vector2 host::WindowPointToPixel(int mx, int my, int windowW, int windowH, int pixelW, int pixelH) {
  const float x = static_cast<float>(mx) * static_cast<float>(pixelW) /
                  static_cast<float>(std::max(1, windowW));
  const float y = static_cast<float>(my) * static_cast<float>(pixelH) /
                  static_cast<float>(std::max(1, windowH));
  return {x, static_cast<float>(pixelH) - y};
}
