// Enemy behaviour.
#pragma once

#include "engine/Engine.h"

class Actions_Enemy : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Enemy"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;
};
