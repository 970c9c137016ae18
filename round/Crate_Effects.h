// What special crates do when the crate pass lists them, and the fading of short-lived particles.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

#include "engine/Engine.h"

// Runs the kind effect of crate `listed` just put on the destroy list by `lister`'s column
// test (Fragile -> glass row, Bomb -> explosion, enemy crates -> robots).
void RunCrateEffect(Object listed, Object lister, const std::vector<Object>& crates);
// A blast at `position` (an "Explosion" object with Actions_Explosion).
void MakeExplosion(Vector3 position);
// Fades and removes the round's particles ("ShotTrail", "textBubble", "LavaSplash").
void FadeParticles();
