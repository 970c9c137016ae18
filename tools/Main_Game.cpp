// The game in a real window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Host.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"

namespace {

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "tavik: %s\nusage: tavik [--verbose] [--log FILE]\n", why);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  HostConfig config;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--verbose") {
      config.verbose = true;
    } else if (a == "--log") {
      if (i + 1 >= argc) Usage("--log needs a file");
      config.logFile = argv[++i];
    } else {
      Usage("unknown argument");
    }
  }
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
