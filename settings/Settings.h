// The process-wide settings' registration, the difficulty presets and the crate catalogue.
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

// Makes every static known to the headless runner by its qualified name. Call once at start.
void RegisterGameStatics();
