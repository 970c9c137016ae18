// The sub-menus' process-wide state: which sub-menu is open and the objects of its page.
// Script_SubMenu inherits it.
#pragma once

#include <vector>

#include "engine/Engine.h"

struct SubMenuStatics {
  static int subMenuCurr;
  static std::vector<Object> content;
};
