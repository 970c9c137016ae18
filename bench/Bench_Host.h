// The headless host every benchmark of this binary shares, opened once per process.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/Host.h"
#include "settings/Settings.h"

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
