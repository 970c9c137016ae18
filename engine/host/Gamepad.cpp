// Game controllers (SDL's GameController mapping): hot-plugging, the stick as the pointer, the
// buttons as presses and keys; and the headless runner's virtual controller.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <cmath>
#include <iterator>
#include <utility>

#include "engine/Internal.h"

namespace {

constexpr float kDeadZone = 0.25f;      // of the stick's travel: no drift from a worn stick
constexpr float kAroundCentre = 0.25f;  // of the screen height: the pointer's reach around it
constexpr float kCursorSpeed = 0.9f;    // screen heights a second at full tilt
constexpr int kVirtualAxes = SDL_CONTROLLER_AXIS_MAX;
constexpr int kVirtualButtons = SDL_CONTROLLER_BUTTON_MAX;

// The controller's buttons as the game's keys.
struct PadButton {
  SDL_GameControllerButton button;
  const char* name;
};
const PadButton kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "pad_a"},
    {SDL_CONTROLLER_BUTTON_B, "pad_b"},
    {SDL_CONTROLLER_BUTTON_X, "pad_x"},
    {SDL_CONTROLLER_BUTTON_Y, "pad_y"},
    {SDL_CONTROLLER_BUTTON_BACK, "pad_back"},
    {SDL_CONTROLLER_BUTTON_START, "pad_start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "pad_leftstick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "pad_rightstick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad_lb"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad_rb"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "pad_up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad_down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad_left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad_right"},
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));
// The stick pushed past half way in a direction counts as a button of its own (menus step the
// focus with it).
constexpr float kStickStep = 0.5f;
const char* const kStickNames[] = {"pad_stick_up", "pad_stick_down", "pad_stick_left",
                                   "pad_stick_right"};

struct PadState {
  SDL_GameController* controller = nullptr;
  bool held[kButtonCount] = {};  // last frame
  bool stickHeld[4] = {};
  Vector2 cursor;      // the pointer as the stick last put it
  Vector2 lastRaw;     // the frame's own pointer (mouse, script) as last seen
  bool leads = false;  // the stick moved the pointer last, not the mouse
  bool centreSet = false;
  Vector2 centre;  // set by the frame step, used by the next frame
  bool centreNext = false;
  Vector2 centreForNext;
  int virtualIndex = -1;  // device index of the virtual controller
  SDL_Joystick* virtualJoystick = nullptr;
};

PadState& P() {
  static PadState state;
  return state;
}

float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
}

bool Button(SDL_GameController* c, SDL_GameControllerButton button) {
  return SDL_GameControllerGetButton(c, button) != 0;
}

// Opens the first controller there is when none is open; lets go of one that was unplugged.
void FollowPlugging() {
  PadState& p = P();
  if (p.controller && !SDL_GameControllerGetAttached(p.controller)) {
    SDL_GameControllerClose(p.controller);
    p.controller = nullptr;
    for (bool& h : p.held) h = false;
    for (bool& h : p.stickHeld) h = false;
  }
  if (p.controller) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    p.controller = SDL_GameControllerOpen(i);
    if (p.controller) break;
  }
}

}  // namespace

void Input::SetStickCentre(Vector2 pixel) {
  PadState& p = P();
  p.centreNext = true;
  p.centreForNext = pixel;
}

namespace gamepad {

void Merge(InputFrame& input, float dt) {
  PadState& p = P();
  // The centre set by the previous frame's step holds for this frame only.
  p.centreSet = p.centreNext;
  p.centre = p.centreForNext;
  p.centreNext = false;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  SDL_GameControllerUpdate();
  FollowPlugging();
  if (!p.controller) return;
  SDL_GameController* c = p.controller;

  // The mouse (or a script's pointer) moved: it leads until the stick moves again.
  if (!(input.pointer == p.lastRaw)) {
    p.lastRaw = input.pointer;
    p.leads = false;
  }
  Vector2 stick{Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
  const float tilt = std::sqrt(stick.x * stick.x + stick.y * stick.y);
  const float h = static_cast<float>(input.screenHeight);
  const float w = static_cast<float>(input.screenWidth);
  if (tilt > kDeadZone) {
    if (tilt > 1) stick = stick / tilt;
    if (p.centreSet) {
      p.cursor = p.centre + stick * (kAroundCentre * h);
    } else {
      const Vector2 from = p.leads ? p.cursor : input.pointer;
      // Past the dead zone the speed grows from nothing, so small tilts make fine moves.
      const float speed = (std::fmin(tilt, 1.0f) - kDeadZone) / (1 - kDeadZone) * kCursorSpeed * h;
      p.cursor = from + stick / std::fmax(tilt, 1e-6f) * (speed * dt);
    }
    p.cursor.x = std::fmin(std::fmax(p.cursor.x, 0.0f), w);
    p.cursor.y = std::fmin(std::fmax(p.cursor.y, 0.0f), h);
    p.leads = true;
  }
  if (p.leads) input.pointer = p.cursor;

  // Buttons are keys the game binds to its actions (jump, throw, pause, the menus' press).
  for (int i = 0; i < kButtonCount; ++i) {
    const bool down = Button(c, kButtons[i].button);
    if (down && !p.held[i]) input.keys.push_back(kButtons[i].name);
    if (down) input.held.push_back(kButtons[i].name);
    p.held[i] = down;
  }
  const Vector2 raw{Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
  const bool pushed[4] = {raw.y > kStickStep, raw.y < -kStickStep,
                          raw.x<-kStickStep, raw.x> kStickStep};
  for (int i = 0; i < 4; ++i) {
    if (pushed[i] && !p.stickHeld[i]) input.keys.push_back(kStickNames[i]);
    if (pushed[i]) input.held.push_back(kStickNames[i]);
    p.stickHeld[i] = pushed[i];
  }
}

bool StickLeads() { return P().controller && P().leads; }

void Close() {
  PadState& p = P();
  if (p.controller) SDL_GameControllerClose(p.controller);
  p.controller = nullptr;
  Host::UnplugVirtualController();
}

}  // namespace gamepad

bool Host::PlugVirtualController(std::string* error) {
  PadState& p = P();
  if (p.virtualJoystick) return true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = kVirtualAxes;
  desc.nbuttons = kVirtualButtons;
  desc.name = "Tavik virtual controller";
  p.virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (p.virtualIndex < 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  p.virtualJoystick = SDL_JoystickOpen(p.virtualIndex);
  if (!p.virtualJoystick) {
    if (error) *error = SDL_GetError();
    SDL_JoystickDetachVirtual(p.virtualIndex);
    p.virtualIndex = -1;
    return false;
  }
  return true;
}

void Host::SetVirtualController(const VirtualPad& pad) {
  SDL_Joystick* j = P().virtualJoystick;
  if (!j) return;
  auto axis = [](float v) {
    v = std::fmin(std::fmax(v, -1.0f), 1.0f);
    return static_cast<Sint16>(std::lround(v * 32767));
  };
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, axis(pad.stickX));
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, axis(-pad.stickY));  // SDL: y down
  const std::pair<SDL_GameControllerButton, bool> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, pad.a},
      {SDL_CONTROLLER_BUTTON_B, pad.b},
      {SDL_CONTROLLER_BUTTON_X, pad.x},
      {SDL_CONTROLLER_BUTTON_Y, pad.y},
      {SDL_CONTROLLER_BUTTON_START, pad.start},
      {SDL_CONTROLLER_BUTTON_BACK, pad.back},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pad.leftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, pad.rightShoulder},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, pad.leftStick},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, pad.up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, pad.down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad.left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pad.right},
  };
  for (const auto& [button, down] : buttons) SDL_JoystickSetVirtualButton(j, button, down);
}

void Host::UnplugVirtualController() {
  PadState& p = P();
  if (!p.virtualJoystick) return;
  SDL_JoystickClose(p.virtualJoystick);
  p.virtualJoystick = nullptr;
  SDL_JoystickDetachVirtual(p.virtualIndex);
  p.virtualIndex = -1;
}
