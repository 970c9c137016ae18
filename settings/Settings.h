// The process-wide settings' registration, the difficulty presets and the crate catalogue.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

struct DifficultyPreset {
  std::string difficulty;
  float dropDelay;
  float movementSpeed;
  int specialPropability;
};

// The four presets, "safe" to "overload".
const std::vector<DifficultyPreset>& DifficultyPresets();

// The crate catalogue's sprite names in catalogue order: "Box0" to "Box17", then the special
// kinds 18 to 28 (there is no 24).
std::vector<std::string> CrateCatalogue();

// The sprite of a catalogue entry drawn uniformly from TitleStatics::crateNames, for the crates
// behind the title and the menu; an empty sprite while the list is still empty.
Sprite RandomCrateSprite();

// Makes the allowed crate lists and the full groups the first time; later calls find
// MenuStatics::iniHazards present and leave all six as they are.
void MakeCrateGroups();

// The hero's input scheme: the one the player chose in the settings (input_scheme), else the
// build switches PLATFORM and INPUT_METHOD decide: the pointer scheme on the desktop with
// method 0 (click to jump, right-click to throw), the swipe scheme on phones or on the desktop
// with method 1 (swipe to jump, tap to throw), otherwise none.
enum class InputScheme { None, Pointer, Swipe };
InputScheme HeroInputScheme();

// Makes every static known to the headless runner by its qualified name. Call once at start.
void RegisterGameStatics();
