// Making a crate as the dropper does, for a catalogue entry, and the drop lanes.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "engine/Engine.h"

// What a catalogue entry makes in a round: the crate's object name and strength.
struct CrateKind {
  std::string name = "Box";
  int strength = 0;
};

// Plain entries ("Box7") are named "Box" with their number as strength; special entries are
// told by the number inside them, the last matching kind winning.
CrateKind KindOfEntry(const std::string& entry);

// A crate for catalogue entry `entry` ("Box7", "Box21 - Bomb") at `position`: tag "Box", its
// kind's name and strength, sprite "Boxes/" + entry, a fitted box collider.
Object SpawnCrate(const std::string& entry, Vector3 position);

// Number of one-unit lanes under a dropper of x scale `dropperWidth` (10 units per unit scale).
int LaneCount(float dropperWidth);
// Centre x of lane `lane` of `lanes`, the lanes centred on x = 0.
float LaneCentre(int lane, int lanes);
