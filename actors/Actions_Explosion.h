// A bomb's blast: clears the crates around it, spins, fades and burns the hero who touches it.
#pragma once

#include "engine/Engine.h"

class Actions_Explosion : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Explosion"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  Object thisRenderer;
};
