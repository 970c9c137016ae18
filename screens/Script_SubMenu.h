// The Play, Custom and Credits sub-menu screens.
#pragma once

#include <vector>

#include "engine/Engine.h"

// Builds its objects in Start from the button index in Script_Menu::menuCurr; Update then turns a
// hit into a page, a round or its own removal.
class Script_SubMenu : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_SubMenu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  Object backPanel;

  // An index into content, title included: Help on the Play screen gives 2.
  static int subMenuCurr;
  static std::vector<Object> content;

 private:
  void AddSpriteObject(const char* name, const char* sprite, float x, float y);
  void AddTextObject(const char* name, const char* text, float x, float y);
};
