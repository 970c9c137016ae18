// The round's process-wide state: the round time and score the death screen and the dumps read,
// and the crates over the hero's head that his contact steps consult. Script_Game inherits it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

#include "engine/Engine.h"

struct GameStatics {
  static float roundTime;
  static float scoreTotal;
  // Crates over the hero's head (their bottom at or above it, sharing his width) as a crate
  // pass found them before moving anything, with the time of that pass. Only these can come
  // down on him: his contact steps crush him with one that has reached his head since. Kept
  // until a physics step has surely run after the pass (0.02 s of frame time).
  struct CrateOverHead {
    Object crate;
    double seen = 0;
  };
  static std::vector<CrateOverHead> cratesOverHead;
  // True when `crate` was over his head before the crate pass that last could move it.
  static bool WasOverHead(Object crate);
};
