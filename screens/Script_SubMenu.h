// The Play, Custom and Credits sub-menu screens.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

#include "engine/Engine.h"
#include "settings/SubMenu_Statics.h"

class Script_SubMenu : public Behaviour, public SubMenuStatics {
 public:
  const char* TypeName() const override { return "Script_SubMenu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  Object backPanel;

 private:
  void AddSpriteObject(const char* name, const char* sprite, float x, float y);
  void AddTextObject(const char* name, const char* text, float x, float y);
};
