// The start-up logo screen and the build switches.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "engine/Engine.h"
#include "settings/Logo_Statics.h"

class Script_Logo : public Behaviour, public LogoStatics {
 public:
  const char* TypeName() const override { return "Script_Logo"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  // Turns the logo into the game title and builds the title screen's objects.
  void HandOver();

  bool GotoTitle = false;
  Material transitionMaterial;
  float waitTime = 0;
  Object logo;
  AudioSource music;
};
