// Carrying out the headless runner's script commands that act before their frame's steps.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "tools/Sim_Commands.h"

#include <algorithm>

#include "engine/Engine.h"
#include "round/Crate_Factory.h"

namespace sim {

// Several commands can act on one frame, so each case touches just its own fields and keeps what
// earlier ones left in `input`; a second Pointer on the same frame replaces the first position.
void ApplyBeforeFrame(const Command& c, InputFrame& input, double& dt) {
  switch (c.op) {
    case Op::Pointer:
      input.pointer = {c.x, c.y};
      break;
    case Op::Down:
      input.primaryPressed = true;
      break;
    case Op::Up:
      input.primaryReleased = true;
      break;
    case Op::Down2:
      input.secondaryPressed = true;
      break;
    case Op::Key:
      input.keys.push_back(c.text);
      break;
    case Op::KeyDown:
      // A key going down counts as a press on this frame and also joins `held`, where it stays
      // until KeyUp.
      input.keys.push_back(c.text);
      // Keeps each name once in `held`, so a repeated keydown does not list it twice.
      if (std::find(input.held.begin(), input.held.end(), c.text) == input.held.end())
        input.held.push_back(c.text);
      break;
    case Op::KeyUp:
      // Does nothing when the key is not held.
      input.held.erase(std::remove(input.held.begin(), input.held.end(), c.text), input.held.end());
      break;
    case Op::Unfocus:
      input.focusLost = true;
      break;
    case Op::Dt:
      dt = c.seconds;
      break;
    case Op::Screen:
      input.screenWidth = static_cast<int>(c.x);
      input.screenHeight = static_cast<int>(c.y);
      break;
    case Op::Set:
      Statics::Set(c.text, c.value);
      break;
    case Op::Spawn:
      SpawnCrate(c.text, {c.x, c.y, -0.4f});
      break;
    default:
      break;
  }
}

}  // namespace sim
