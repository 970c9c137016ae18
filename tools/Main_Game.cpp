// The game in a real window.
#include <cstdio>

#include "engine/Host.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"

int main() {
  HostConfig config;
  std::string error;
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "tavik: %s\n", error.c_str());
    return 1;
  }
  RegisterGameStatics();
  BuildFirstScene();
  int status = Host::RunWindowLoop();
  Host::Shutdown();
  return status;
}
