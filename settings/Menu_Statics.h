// The main menu's process-wide state: the settings a round reads, the crate groups, the shared
// menu objects and the door transition. Script_Menu inherits it, so Script_Menu::dropDelay names
// the same static.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

struct MenuStatics {
  // Initial values in settings/Settings.cpp.
  static int menuCurr;
  static Vector2 mousePosition;
  static Object title;
  static Object dropper;
  static AudioSource music;
  static AudioSource soundfx;
  static bool customGame;
  static bool hazardzone;
  static bool towerfall;
  static bool disguise;
  static bool offgrid;
  // Absent until the main menu first starts.
  static std::optional<std::vector<std::string>> Hazards, Enemies, Powerups;
  static std::optional<std::vector<std::string>> iniHazards, iniEnemies, iniPowerups;
  static std::string difficulty;
  static int deathAsymptope;
  static int floorSize;
  static int swipeMax;
  static float movementSpeed;
  static float playerSpeed;
  static float playerFall;
  static float dropDelay;
  static int specialPropability;
  static std::vector<std::string> buttonNames;
  static std::vector<Vector2> iniPositions;
  // Door transition state.
  static float DoorStatus;
  static bool IsChanging;
  static bool IsExiting;
  static float ExitFade;
  static float DoorWait;
};
