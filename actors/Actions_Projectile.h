// Shurikens and plasma shots: straight flight, spin, trail, range and hits.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "engine/Engine.h"

// The travel angle of a throw or shot in `direction`, in degrees counter-clockwise from +x,
// spread at random by up to 10 degrees either way; the thrower puts it in the z of the scale.
float TravelAngle(Vector2 direction);

class Actions_Projectile : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Projectile"; }
  void Start() override;
  void Update() override;
  void OnContactBegin(const Contact& contactReport) override;
  void WriteFields(FieldWriter& out) const override;

  Object mainCamera;
  float waitTime = 0;
  Vector2 velocity;
  float speed = 0;
  float damage = 0;
  std::string posesser;
};
