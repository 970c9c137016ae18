// Making a crate as the dropper does, for a catalogue entry.
#pragma once

#include <string>

#include "engine/Engine.h"

// A crate for catalogue entry `entry` ("Box7", "Box21 - Bomb") at `position`: tag "Box", its
// kind's name and strength, sprite "Boxes/" + entry, a fitted box collider.
Object SpawnCrate(const std::string& entry, Vector3 position);
