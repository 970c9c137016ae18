// Projectile behaviour.
#pragma once

#include "engine/Engine.h"

class Actions_Projectile : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Projectile"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;
};
