// The content pages: difficulty, help, gameplay modes and crate selection.
#pragma once

#include "engine/Engine.h"

class Script_ContMenu : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_ContMenu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;
};
