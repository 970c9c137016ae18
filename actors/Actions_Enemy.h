// A flying robot: wanders, homes in on the hero, fires plasma shots, dies and scores.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

class Actions_Enemy : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Enemy"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  // Fires one plasma shot in `Direction`; only the direction matters.
  void ActionAttack(Vector2 Direction);

  Object thisRenderer;
  Object player;
  int size = 0;
  float health = 0;
  float speedMax = 0;
  float speed = 0;
  float direction = 0;
  int torque = 0;
  float waitTime = 0;
};
