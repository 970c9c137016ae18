// Carrying out the headless runner's script commands that act before their frame's steps.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/host/Host.h"
#include "tools/Sim_Script.h"

namespace sim {

// Applies a command that acts before its frame's steps: to the frame's input (pointer, buttons,
// keys, focus, screen size), its frame time `dt`, or the game (set, spawn). Commands of other
// kinds (dumps, shots, the display's taps and traces, the controller) are left to the caller.
void ApplyBeforeFrame(const Command& c, InputFrame& input, double& dt);

}  // namespace sim
