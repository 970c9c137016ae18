// The title screen's process-wide state: the crate catalogue's sprite names and the screen size in
// pixels recorded when the title starts. Script_Title inherits it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

struct TitleStatics {
  static std::vector<std::string> crateNames;
  static Rect screen;
};
