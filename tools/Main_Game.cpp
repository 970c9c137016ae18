// The game in a real window; --help and --version answer without opening one.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/host/Host.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"
#include "settings/User_Settings.h"

#ifndef TAVIK_VERSION
// Used when the build defines no TAVIK_VERSION, so --version then prints "tavik unknown". A
// definition from the build must be a string literal too, since it is printed through %s.
#define TAVIK_VERSION "unknown"
#endif

namespace {

// Shared by the help text and the messages for a bad command line; it ends with a newline, so
// callers add none.
constexpr const char* kUsage =
    "usage: tavik [--help] [--version] [--verbose] [--log FILE] [--no-vsync] [--data DIR]\n"
    "             [--seed N]\n";

void PrintHelp() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Arcade game: climb falling crates and fight robots as Tavik the Ninja.\n"
      "\n"
      "  -h, --help     print this help and exit\n"
      "      --version  print the version and exit\n"
      "      --no-vsync pictures timed by the game instead of the display's vertical sync:\n"
      "                 the lowest latency, at the risk of tearing\n"
      "      --verbose  write the game's diagnostic lines to standard error\n"
      "      --log FILE append the game's diagnostic lines to FILE\n"
      "      --data DIR the game's images, sounds and fonts from DIR instead of the installed\n"
      "                 folder (also TAVIK_DATA_DIR=DIR in the environment)\n"
      "      --seed N   replay the rounds of a launch: its random seed (0 to 4294967295),\n"
      "                 which --verbose shows; by default every launch takes a new one\n"
      "\n"
      "In the game (every key and button but 0 can be changed in Options, Controls):\n"
      "  left click            jump towards the pointer (up to three times in the air;\n"
      "                        steeply down in the air is the sword dive)\n"
      "  right click           throw a shuriken towards the pointer\n"
      "  arrow keys            move the focus in the menus; aim in a round\n"
      "  Enter or Space        press the focused button; Space jumps towards the aim\n"
      "  X                     throw towards the aim\n"
      "  Esc or P              pause the round (Esc also goes back in the menus)\n"
      "  0                     restart the round\n"
      "  M                     mute or unmute the sound\n"
      "  F11 or Alt+Enter      switch fullscreen\n"
      "  game controller       D-pad or left stick moves the focus, A presses, B goes back;\n"
      "                        in a round the stick aims, A jumps, X or right shoulder\n"
      "                        throws, Start pauses\n"
      "\n"
      "Best scores: $XDG_DATA_HOME/tavik/scores (else ~/.local/share/tavik/scores)\n"
      "Settings:    $XDG_CONFIG_HOME/tavik/settings (else ~/.config/tavik/settings)\n",
      stdout);
  // Printed apart from the fixed text because the folder is only known at run time. main prints
  // the help before Host::Init, so this call has to work without it.
  std::printf("Game data:   %s (installed)\n", Host::InstalledDataDir().c_str());
}

// A new seed at every launch: the system's entropy, mixed with the clock where it is poor.
uint32_t LaunchSeed() {
  std::random_device entropy;
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // Folds both halves of the tick count into 32 bits. XOR with a constant loses nothing, so even
  // an entropy source that repeats its value leaves the clock's variation in the seed.
  return entropy() ^ static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32);
}

}  // namespace

// Exit status: 0 after --help or --version, 2 for a bad command line, 1 when Host::Init fails,
// otherwise what the window loop returns.
int main(int argc, char** argv) {
  HostConfig config;
  // Set before the options are read, so that --seed replaces it.
  config.seed = LaunchSeed();
  // Options act from left to right: --help before an unknown option prints the help, after it the
  // unknown option ends the program first. A repeated --seed, --log or --data keeps the last
  // value.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tavik %s\n", TAVIK_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--no-vsync") == 0) {
      config.vsync = false;
      continue;
    }
    if (std::strcmp(argv[i], "--verbose") == 0) {
      config.verbose = true;
      continue;
    }
    // As the last argument, an option that needs a value fails this test and ends up reported as
    // unknown. Otherwise the next argument is taken as the value even if it looks like an option.
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const char* text = argv[++i];
      const unsigned long long seed = std::strtoull(text, &end, 10);
      // strtoull stops at the first character it can't use, so "12x" leaves *end at 'x'. It also
      // accepts a minus sign and wraps: -18446744073709551615 would come out as 1, within the
      // range. A number too large for it returns the maximum, which the range test refuses.
      if (!*text || *end || *text == '-' || seed > 0xFFFFFFFFull) {
        std::fprintf(stderr, "tavik: bad --seed '%s' (want 0 to 4294967295)\n%s", text, kUsage);
        return 2;
      }
      config.seed = static_cast<uint32_t>(seed);
      continue;
    }
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      config.logFile = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      config.assetsDir = argv[++i];
      continue;
    }
    std::fprintf(stderr, "tavik: unknown option '%s'\n%s", argv[i], kUsage);
    return 2;
  }
  config.requiredAsset = "GameTitle.png";
  // Read only once the command line is accepted. The window's size and mode must be in config
  // before Host::Init; the settings as a whole are applied after it.
  UserSettings settings = LoadUserSettings();
  config.width = settings.windowWidth;
  config.height = settings.windowHeight;
  config.fullscreen = settings.fullscreen;
  std::string error;
  // On failure nothing is saved, so the stored settings stay as they were.
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "tavik: %s\n", error.c_str());
    return 1;
  }
  RegisterGameStatics();
  ApplyUserSettings(settings);
  RegisterScreenHooks();
  // The hooks and the observer are installed before the first scene is built and the loop starts,
  // so no frame step of the loop runs without them.
  Host::SetStepObserver(GameAfterStep);
  BuildFirstScene();
  int status = Host::RunWindowLoop();
  // The window as the player left it; a fullscreen window keeps the size it had before.
  const WindowState window = Host::GetWindowState();
  // Replaces the whole struct, so the window's fields have to be filled in after it.
  settings = CurrentUserSettings(PlayerSettings());
  settings.fullscreen = window.fullscreen;
  if (!window.fullscreen) {
    settings.windowWidth = window.width;
    settings.windowHeight = window.height;
  }
  // Saved whatever status the loop returned, which is kept for the exit.
  SaveUserSettings(settings);
  Host::Shutdown();
  return status;
}
