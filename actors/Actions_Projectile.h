// Shurikens and plasma shots: straight flight, spin, trail, range and hits.
#pragma once

#include <string>

#include "engine/Engine.h"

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
