// The dropper: one crate every dropDelay seconds into a random lane, and its climb above the
// towers.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Crate_Factory.h"
#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"

void Script_Game::DropCrate() {
  waitTime += Time::DeltaTime();
  // One crate at most per frame; time beyond the delay is not carried over.
  if (waitTime < MenuStatics::dropDelay) return;
  waitTime = 0;

  const int r = Random::Int(0, MenuStatics::specialPropability);
  std::string entry;
  const bool special = r == 0 && !specialInc.empty() && !specialCrates.empty();
  if (special) {
    entry =
        specialCrates[static_cast<size_t>(Random::Int(0, static_cast<int>(specialCrates.size())))];
  } else {
    entry = "Box" + std::to_string(Random::Int(0, 18));
  }
  const int lanes = LaneCount(dropper.LocalScale().x);
  float x;
  if (offGrid) {
    // Anywhere between the outermost lane centres, both ends included.
    x = Random::Float(LaneCentre(0, lanes), LaneCentre(lanes - 1, lanes));
  } else {
    x = LaneCentre(Random::Int(0, lanes), lanes);
  }
  Object crate = SpawnCrate(entry, {x, dropper.Position().y, -0.4f});
  // A disguised special crate keeps its name, strength and effect; only its look is plain.
  if (special && disguised)
    crate.SetSprite(Resources::LoadSprite("Boxes/Box" + std::to_string(Random::Int(0, 18))));
}

void Script_Game::RiseDropper() {
  const float step = 2.5f * Time::DeltaTime();
  Vector3 p = dropper.Position();
  const float top = static_cast<float>(topHeight);
  if (top > p.y + step) {
    dropper.SetPosition({p.x, p.y + step, p.z});
  } else if (p.y != top) {
    dropper.SetPosition({p.x, top, p.z});
  }
}
