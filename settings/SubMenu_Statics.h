// The sub-menus' process-wide state: which sub-menu is open and the objects of its page.
// Script_SubMenu inherits it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

#include "engine/Engine.h"

struct SubMenuStatics {
  static int subMenuCurr;
  static std::vector<Object> content;
};
