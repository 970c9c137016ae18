// The Options screen: volumes, the input scheme, fullscreen, crate shade, render scale, the calm
// camera, and the Controls page; opened from the main menu's gear and from the pause panel.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

class Script_Options : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_Options"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  // Opened from the pause panel: laid out in front of the round's panel instead of the menu's.
  bool inRound = false;
  // The page showing: "options", or "controls" (the bindings).
  std::string page = "options";
  std::vector<Object> content;
  Object backPanel;
  // The Controls page's line under its title: what to press, or why a binding was refused.
  std::string message;
  // Waiting for the new key or button of an action: the action's name and "key" or "pad";
  // empty while not waiting.
  std::string rebinding;
  std::string rebindingDevice;

 private:
  struct Placed {
    Object object;
    Vector2 offset;  // design units from the view's centre
    Vector3 scale;   // at design size
    float depth;     // in front of the screen's plane
  };
  std::vector<Placed> placed;
  Object AddSprite(const std::string& name, const std::string& sprite, Vector2 offset,
                   Vector3 scale);
  Object AddText(const std::string& name, const std::string& text, int size, TextAnchor anchor,
                 Vector2 offset, Color color);
  // A value plate: the button and its text on top, which Refresh fills.
  void AddPlate(const std::string& name, Vector2 offset, Vector3 scale);
  void Build();
  void BuildOptions();
  void BuildControls();
  void Clear();
  void LayOut();
  void Refresh();
  void RefreshControls();
  void Press(const std::string& name);
  void PressControls(const std::string& name);
  // Takes the key or controller button pressed this frame as the binding being changed.
  void TakeRebinding();
  void Close();
  Object FindContent(const std::string& name) const;
  void SetText(const std::string& name, const std::string& text) const;
  // A value plate's label, its font shrunk to fit the plate.
  void SetPlateText(const std::string& name, const std::string& text) const;
  float PlaceScale() const;  // the design area's scale in this frame's view
};
