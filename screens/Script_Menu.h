// The main menu, the process-wide settings it owns and the door transition.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "settings/Menu_Statics.h"
#include "ui/Confirm_Panel.h"

class Script_Menu : public Behaviour, public MenuStatics {
 public:
  const char* TypeName() const override { return "Script_Menu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  float waitTime = 0;
  float delayTime = 1.5f;
  int lane = 0;
  Object mainCamera;
  Material transitionMaterial;
  Object doorTop, doorBottom;
  Object gear;  // the Options button "buttonOptions"

 private:
  // Where button i starts sliding in: just off the right edge of this frame's view.
  float SlideStart(size_t i) const;
  void SlideButtons(float dt);
  void Press();
  void PlaceGear();
  static constexpr float kGearInset = 0.6f;  // from the view's bottom and right edges
  static constexpr float kGearScale = 0.8f;
  void FallAndSpawn(float dt);
  // The doors between the menu and a round, and the fade of the way out.
  void DoorStep(float dt);
  void ChangeToRound();
  // Esc on the main menu itself asks before the game is left (Yes: the way out of Exit); true
  // while the question is up, when the menu's buttons take no press.
  bool AskToLeave();
  std::vector<Object> tagged;  // reused every frame
  ConfirmPanel leaving;
};
