// libFuzzer target: the headless runner's script parser on arbitrary text, and a script that
// parses played as the runner plays it, for a bounded number of frames.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Dump.h"
#include "engine/Engine.h"
#include "engine/Internal.h"
#include "engine/host/Host.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"
#include "tools/Round_Test_Scene.h"
#include "tools/Sim_Commands.h"
#include "tools/Sim_Script.h"

namespace {

// Bounds that keep one input to a fraction of a second: frames played, commands carried out,
// the largest screen drawn (the runner itself draws up to 16384 x 16384) and crates spawned.
constexpr long kMaxFrames = 120;
constexpr size_t kMaxCommands = 400;
constexpr long kMaxDrawnPixels = 2560L * 1440;
// Crates a script may spawn: hundreds spawned into one place make the physics step cost
// seconds a frame (400 at one point took over two minutes for 120 frames in the sanitizer
// build, the timeouts of long sessions); the game itself drops one crate at a time.
constexpr int kMaxSpawns = 32;

// Plays the commands from a fresh scene (the first scene, or a round when the script's first
// byte is odd) with 0.02 s frames. The statics carry over from input to input, as in one long
// run of the game.
void Play(const std::vector<sim::Command>& commands, bool round) {
  scene::Clear();
  Application::SetTargetFrameRate(50);
  host::QuitRequested() = false;
  if (round)
    BuildRoundScene();
  else
    BuildFirstScene();
  InputFrame input;
  size_t next = 0;
  int spawns = 0;
  std::string line;
  for (long frame = 0; frame < kMaxFrames && next < kMaxCommands; ++frame) {
    input.primaryPressed = input.primaryReleased = input.secondaryPressed = false;
    input.keys.clear();
    input.focusLost = false;
    double dt = 0.02;
    bool draw = false, dump = false;
    for (; next < commands.size() && commands[next].frame == frame; ++next) {
      const sim::Command& c = commands[next];
      if (c.op == sim::Op::Spawn && ++spawns > kMaxSpawns) continue;
      sim::ApplyBeforeFrame(c, input, dt);
      draw |= c.op == sim::Op::Shot || c.op == sim::Op::Draw;
      dump |= c.op == sim::Op::Dump;
    }
    draw &= static_cast<long>(input.screenWidth) * input.screenHeight <= kMaxDrawnPixels;
    Host::RunFrame(input, static_cast<float>(dt), draw);
    if (dump) {
      line.clear();
      dump::AppendSceneLine(line, static_cast<uint64_t>(frame), 0, false);
    }
    if (Application::IsQuitting()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // `set` lines are checked against the registered statics, as in the runner.
  RegisterGameStatics();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HostConfig config;
  config.headless = true;
  config.assetsDir = Host::ExecutableDir() + "../assets/";
  if (const char* assets = std::getenv("TAVIK_ASSETS")) config.assetsDir = assets;
  std::string error;
  if (!Host::Init(config, &error)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<sim::Command> commands;
  sim::ScriptFault fault;
  const int bad = sim::ParseScript(text, commands, &fault);
  // What the parser promises: a fault names a real line, commands come in frame order.
  if (bad != 0 && (bad != fault.line || fault.why.empty())) __builtin_trap();
  for (size_t i = 1; i < commands.size(); ++i)
    if (commands[i].frame < commands[i - 1].frame || commands[i].line <= commands[i - 1].line)
      __builtin_trap();
  // A script the runner would refuse never runs.
  if (bad == 0) Play(commands, size > 0 && (data[0] & 1) != 0);
  return 0;
}
