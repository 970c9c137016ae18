// Player behaviour.
#pragma once

#include "engine/Engine.h"

class Actions_Player : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Player"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;
};
