// The content pages: difficulty, help, gameplay modes and crate selection.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

class Script_ContMenu : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_ContMenu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  // The refreshes of the four pages: colours, texts and images from the settings.
  void UpdateDifficulty();
  void UpdateHelp();
  void UpdateGameplay();
  void UpdateHazards();

  std::vector<Object> content;
  Object backPanel;
  // The sub-menu hidden by this page. Script_Menu::ChangeToRound destroys it through this handle,
  // since a search by name misses hidden objects; without it the sub-menu would stay behind in the
  // round.
  Object menu;
  int HelpPage = 0;
  // Runs parallel to HelpText, eight entries each: index 2, NINJA JUMPING, goes with the swipe
  // text. Change both lists together.
  std::vector<std::string> HelpTitles = {
      "OVERVIEW", "YOUR TASK", "NINJA JUMPING", "DANGERS AND ASSISTS",
      "ROBOTS",   "SHURIKENS", "KATANA SLASH",  "MAIN GOAL",
  };
  // Neighbouring literals with no comma between them join into one entry. A comma lost between two
  // pages would merge them and shift the later texts against their titles.
  std::vector<std::string> HelpText = {
      "\nTavik the Ninja, an elite special operative,\n\nmust stop the chaotic robot factory "
      "before evil strikes.",
      "\nYou need to help Tavik survive the endless\n\ncarnage of the robotic factory.",
      "\nSwipe in any direction to make Tavik jump.\n\nHe can jump three times before landing.",
      "\nSome crates can explode, spread fires, and destroy other crates.\n\nOthers can assist "
      "Tavik, such as the Healing crate.",
      "\nEnemy crates release flying robots.\n\nRobots will try to shoot lasers at Tavik.",
      "\nTap anywhere for Tavik to throw a shuriken.\n\nThrow more shurikens at stronger robots.",
      "\nWhen Tavik is in the air, swipe down to sword dive.\n\nThis attack does critical damage "
      "when falling faster.",
      "\nHelp Tavik survive and kill lots of robots.\n\nHigh scores represent how well you "
      "achieved this.",
  };

 private:
  // Which page this is, from the name of the sub-menu button that opened it.
  std::string opener;
  Object AddSpriteObject(const std::string& name, const std::string& sprite, float x, float y);
  Object AddTextObject(const char* name, const char* text, int size, FontStyle style,
                       TextAlignment alignment, TextAnchor anchor, float x, float y);
  void BuildDifficulty();
  void BuildHelp();
  void BuildGameplay();
  void BuildHazards();
  void Refresh();
  void Close();
  void PressStandard(const std::string& name);
  void PressWide(const std::string& name);
  void PressCrate(const std::string& name);
  void PressGroup(const std::string& name);
  void SetColor(size_t index, Color c);
  void SetChosen(size_t index, bool chosen);

  // The tick badges of the chosen options, by the index of their button in `content` (null
  // where none was needed yet).
  std::vector<Object> chosenMarks;
};
