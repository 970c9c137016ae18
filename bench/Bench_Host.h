// The headless host every benchmark of this binary shares, opened once per process.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdlib>
#include <string>

#include "engine/host/Host.h"
#include "screens/Script_Menu.h"
#include "settings/Settings.h"
#include "tools/Round_Test_Scene.h"

inline void EnsureHost() {
  static bool ready = false;
  if (ready) return;
  HostConfig config;
  config.headless = true;
  if (const char* assets = std::getenv("TAVIK_TEST_ASSETS")) config.assetsDir = assets;
  std::string error;
  if (!Host::Init(config, &error)) std::abort();
  RegisterGameStatics();
  ready = true;
}

// A custom round on a floor `lanes` wide that never drops a crate, run to its first loaded
// frame: the benchmarks place their own crates.
inline void StartQuietRound(int lanes) {
  Script_Menu::customGame = true;
  Script_Menu::difficulty = "bench";  // no preset: the values below stand
  Script_Menu::dropDelay = 1e9f;
  Script_Menu::movementSpeed = 0.5f;
  Script_Menu::floorSize = lanes;
  Script_Menu::towerfall = false;
  Script_Menu::hazardzone = false;
  Script_Menu::IsChanging = false;
  Script_Menu::DoorStatus = 0;
  BuildRoundScene();
  InputFrame screen;
  Host::RunFrame(screen, static_cast<float>(Time::kStep), false);  // creation step
  Host::RunFrame(screen, static_cast<float>(Time::kStep), false);  // load gate
}
