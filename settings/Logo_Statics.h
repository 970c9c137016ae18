// The start-up screen's process-wide state: the build switches and the floating texts' material.
// Script_Logo inherits it, so Script_Logo::PLATFORM names the same static.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "engine/Engine.h"

struct LogoStatics {
  // Build switches (set from the CMake options) and the floating-text material.
  static std::string PLATFORM;
  static bool MASS_PRODUCTION;
  static int INPUT_METHOD;
  static Material fontMaterial;
};
