// The title screen with its conveyor crates and start button.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "settings/Title_Statics.h"
#include "ui/Confirm_Panel.h"

class Script_Title : public Behaviour, public TitleStatics {
 public:
  const char* TypeName() const override { return "Script_Title"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  bool GameStart = false;
  Material transitionMaterial;
  float waitTime = 0;
  float delayTime = 3;
  Vector2 mousePosition;
  Object title;
  Object ground;
  Object dropper;
  Object gamestart;
  AudioSource soundfx;

 private:
  void SpawnPair();
  void MoveCrates(float dt, float s);
  void Press();
  // Esc asks before the game is left: true while the question is up (the title takes no press).
  bool AskToLeave();
  std::vector<Object> crates;  // reused every frame
  ConfirmPanel leaving;
};
