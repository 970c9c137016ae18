// One round of play: arena, dropper, crate pass, camera, clock, score, death screen.
#pragma once

#include "engine/Engine.h"

class Script_Game : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_Game"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  static float roundTime;
  static float scoreTotal;
};
