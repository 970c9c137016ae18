// Explosion behaviour.
#pragma once

#include "engine/Engine.h"

class Actions_Explosion : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Explosion"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;
};
