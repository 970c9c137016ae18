// A bomb's blast: clears the crates around it, spins, fades and burns the hero who touches it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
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
