// The title screen with its conveyor crates and start button.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

class Script_Title : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_Title"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  static std::vector<std::string> crateNames;
  static Rect screen;
};
