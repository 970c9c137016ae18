// tavik-sim: the headless runner. Runs the game for a number of frames under a scripted input and
// prints JSON scene dumps on standard output, for the end-to-end tests and for reproducing bugs.
//
//   tavik-sim --frames N [--dt SECONDS] [--seed N] [--screen WxH] [--assets DIR]
//             [--script FILE] [--scene logo|round] [--profile]
//
// Script: one command a line, "FRAME COMMAND ARGS", frames 0-based and nondecreasing; '#' starts
// a comment. Input of the frame: pointer X Y | down | up | down2 | key NAME | dt SECONDS |
// screen W H. Before the frame's steps: set NAME VALUE | spawn X Y ENTRY. After the frame:
// dump | shot FILE. A bad script is reported with its line and exits with status 2 before any
// frame runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Dump.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Internal.h"
#include "round/Crate_Factory.h"
#include "round/Round_Test_Scene.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"

namespace {

enum class Op { Pointer, Down, Up, Down2, Key, Dt, Screen, Set, Spawn, Dump, Shot };

struct Command {
  int line = 0;
  long frame = 0;
  Op op = Op::Dump;
  float x = 0, y = 0;  // pointer, spawn position, screen size
  double seconds = 0;  // dt, kept in double so the dumped time sums the decimals given
  std::string text;    // key name, static name, crate entry, screenshot path
  std::string value;   // the value of a set
};

struct Options {
  long frames = -1;
  double dt = 0.02;
  uint32_t seed = 1;
  int width = 1136, height = 640;
  std::string assets;
  std::string script;
  std::string scene = "logo";
  bool profile = false;
};

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "tavik-sim: %s\nusage: tavik-sim --frames N [--dt SECONDS] [--seed N] "
               "[--screen WxH] [--assets DIR] [--script FILE] [--scene logo|round] [--profile]\n",
               why.c_str());
  std::exit(2);
}

bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return *end == '\0';
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--frames") {
      if (!ParseLong(next(), o.frames) || o.frames < 0) Usage("bad --frames");
    } else if (a == "--dt") {
      if (!ParseDouble(next(), o.dt) || o.dt < 0) Usage("bad --dt");
    } else if (a == "--seed") {
      long s;
      if (!ParseLong(next(), s) || s < 0 || s > 0xFFFFFFFFL) Usage("bad --seed");
      o.seed = static_cast<uint32_t>(s);
    } else if (a == "--screen") {
      const std::string v = next();
      long w, h;
      const size_t x = v.find('x');
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) ||
          !ParseLong(v.substr(x + 1), h) || w <= 0 || h <= 0)
        Usage("bad --screen (want WxH)");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--assets") {
      o.assets = next();
    } else if (a == "--script") {
      o.script = next();
    } else if (a == "--scene") {
      o.scene = next();
      if (o.scene != "logo" && o.scene != "round") Usage("bad --scene (logo or round)");
    } else if (a == "--profile") {
      o.profile = true;
    } else {
      Usage("unknown argument " + a);
    }
  }
  if (o.frames < 0) Usage("--frames is required");
  return o;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words, trimmed.
std::string RestAfter(const std::string& s, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t e = s.size();
  while (e > i && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(i, e - i);
}

bool KnownKey(const std::string& k) {
  return k == "escape" || k == "m" || (k.size() == 1 && k[0] >= '0' && k[0] <= '9');
}

[[noreturn]] void ScriptError(const std::string& file, int line, const std::string& text,
                              const std::string& why) {
  std::fprintf(stderr, "%s:%d: %s: %s\n", file.c_str(), line, why.c_str(), text.c_str());
  std::exit(2);
}

// Reads and checks the whole script; any fault exits with status 2.
std::vector<Command> ParseScript(const std::string& file) {
  std::vector<Command> commands;
  if (file.empty()) return commands;
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "tavik-sim: cannot read script %s\n", file.c_str());
    std::exit(2);
  }
  std::string raw;
  long lastFrame = 0;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::string line = raw;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) { ScriptError(file, lineNo, raw, why); };
    Command c;
    c.line = lineNo;
    if (!ParseLong(w[0], c.frame) || c.frame < 0) fail("bad frame number");
    if (c.frame < lastFrame) fail("frame goes backwards");
    lastFrame = c.frame;
    if (w.size() < 2) fail("missing command");
    const std::string& cmd = w[1];
    const size_t args = w.size() - 2;
    auto want = [&](size_t n) {
      if (args != n) fail(cmd + " takes " + std::to_string(n) + " argument(s)");
    };
    if (cmd == "pointer") {
      c.op = Op::Pointer;
      want(2);
      if (!ParseFloat(w[2], c.x) || !ParseFloat(w[3], c.y)) fail("bad pointer position");
    } else if (cmd == "down" || cmd == "up" || cmd == "down2" || cmd == "dump") {
      want(0);
      c.op = cmd == "down"    ? Op::Down
             : cmd == "up"    ? Op::Up
             : cmd == "down2" ? Op::Down2
                              : Op::Dump;
    } else if (cmd == "key") {
      c.op = Op::Key;
      want(1);
      if (!KnownKey(w[2])) fail("unknown key");
      c.text = w[2];
    } else if (cmd == "dt") {
      c.op = Op::Dt;
      want(1);
      if (!ParseDouble(w[2], c.seconds) || c.seconds < 0) fail("bad frame time");
    } else if (cmd == "screen") {
      c.op = Op::Screen;
      want(2);
      long sw, sh;
      if (!ParseLong(w[2], sw) || !ParseLong(w[3], sh) || sw <= 0 || sh <= 0)
        fail("bad screen size");
      c.x = static_cast<float>(sw);
      c.y = static_cast<float>(sh);
    } else if (cmd == "set") {
      c.op = Op::Set;
      if (args < 1) fail("set needs a name and a value");
      c.text = w[2];
      c.value = RestAfter(line, 3);
      if (!statics::Known(c.text)) fail("unknown static " + c.text);
      if (!statics::Parses(c.text, c.value)) fail("bad value for " + c.text);
    } else if (cmd == "spawn") {
      c.op = Op::Spawn;
      if (args < 3) fail("spawn needs X Y ENTRY");
      if (!ParseFloat(w[2], c.x) || !ParseFloat(w[3], c.y)) fail("bad spawn position");
      c.text = RestAfter(line, 4);
    } else if (cmd == "shot") {
      c.op = Op::Shot;
      c.text = RestAfter(line, 2);
      if (c.text.empty()) fail("shot needs a file");
    } else {
      fail("unknown command " + cmd);
    }
    commands.push_back(c);
  }
  return commands;
}

// ---- Profiling ----------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Per-frame milliseconds of each phase and of each behaviour type's frame steps, filled through
// the engine's profiling hooks.
struct Profile {
  static constexpr int kPhases = static_cast<int>(profiling::Phase::Count);
  Clock::time_point phaseStart[kPhases];
  double phaseNow[kPhases] = {};
  std::vector<double> phases[kPhases];
  Clock::time_point updateStart;
  std::map<std::string, double> typeNow;
  std::map<std::string, std::vector<double>> types;
  std::vector<double> frames, dumps;

  void EndFrame() {
    for (int i = 0; i < kPhases; ++i) {
      phases[i].push_back(phaseNow[i]);
      phaseNow[i] = 0;
    }
    // A type's samples are the frames in which it ran at all.
    for (auto& [type, ms] : typeNow) types[type].push_back(ms);
    typeNow.clear();
  }
};

Profile* gProfile = nullptr;

void OnPhase(profiling::Phase phase, bool begin) {
  const int i = static_cast<int>(phase);
  if (begin)
    gProfile->phaseStart[i] = Clock::now();
  else
    gProfile->phaseNow[i] += MsSince(gProfile->phaseStart[i]);
}

void OnUpdate(const Behaviour& b, bool begin) {
  if (begin)
    gProfile->updateStart = Clock::now();
  else
    gProfile->typeNow[b.TypeName()] += MsSince(gProfile->updateStart);
}

void PrintSamples(const std::string& name, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  auto pct = [&](double p) {
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::min(i == 0 ? 0 : i - 1, v.size() - 1)];
  };
  std::fprintf(stderr, "  %-30s %9.4f %9.4f %9.4f %9.4f %8zu\n", name.c_str(), pct(0.5), pct(0.99),
               pct(0.999), v.back(), v.size());
}

void PrintProfile(const Profile& p) {
  static const char* const kNames[] = {"physics",     "pending starts", "frame steps",
                                       "destruction", "audio",          "drawing"};
  std::fprintf(stderr,
               "profile, ms per frame:            median       p99     p99.9     worst   frames\n");
  PrintSamples("whole frame", p.frames);
  bool hooked = false;
  for (int i = 0; i < Profile::kPhases; ++i) {
    double sum = 0;
    for (double ms : p.phases[i]) sum += ms;
    if (sum == 0) continue;  // a phase the engine does not report, or one that never ran
    hooked = true;
    PrintSamples(kNames[i], p.phases[i]);
  }
  if (!hooked) std::fprintf(stderr, "  (the engine reports no phases: whole frames only)\n");
  for (const auto& [type, ms] : p.types) PrintSamples("  " + type + ".Update", ms);
  PrintSamples("dump lines (runner)", p.dumps);
}

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);

  // Statics are known before the script is checked, so `set` names and values are checked too.
  RegisterGameStatics();
  const std::vector<Command> commands = ParseScript(opt.script);

  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  HostConfig config;
  config.headless = true;
  config.width = opt.width;
  config.height = opt.height;
  config.seed = opt.seed;
  config.assetsDir = opt.assets.empty() ? Host::ExecutableDir() + "assets/" : opt.assets;
  if (!config.assetsDir.empty() && config.assetsDir.back() != '/') config.assetsDir += '/';
  std::string error;
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "tavik-sim: %s\n", error.c_str());
    return 1;
  }
  if (opt.scene == "round")
    BuildRoundScene();
  else
    BuildFirstScene();

  InputFrame input;
  input.screenWidth = opt.width;
  input.screenHeight = opt.height;
  double time = 0;
  size_t next = 0;
  std::string line;
  Profile profile;
  if (opt.profile) {
    gProfile = &profile;
    profiling::hooks.phase = OnPhase;
    profiling::hooks.update = OnUpdate;
  }
  bool quit = false;

  for (long frame = 0; frame < opt.frames && !quit; ++frame) {
    input.primaryPressed = input.primaryReleased = input.secondaryPressed = false;
    input.keys.clear();
    double dt = opt.dt;
    bool draw = false;
    const size_t first = next;
    while (next < commands.size() && commands[next].frame == frame) ++next;

    // Input and the commands that act before the frame's steps.
    for (size_t i = first; i < next; ++i) {
      const Command& c = commands[i];
      switch (c.op) {
        case Op::Pointer:
          input.pointer = {c.x, c.y};
          break;
        case Op::Down:
          input.primaryPressed = true;
          break;
        case Op::Up:
          input.primaryReleased = true;
          break;
        case Op::Down2:
          input.secondaryPressed = true;
          break;
        case Op::Key:
          input.keys.push_back(c.text);
          break;
        case Op::Dt:
          dt = c.seconds;
          break;
        case Op::Screen:
          input.screenWidth = static_cast<int>(c.x);
          input.screenHeight = static_cast<int>(c.y);
          break;
        case Op::Set:
          Statics::Set(c.text, c.value);
          break;
        case Op::Spawn:
          SpawnCrate(c.text, {c.x, c.y, -0.4f});
          break;
        case Op::Shot:
          draw = true;
          break;
        case Op::Dump:
          break;
      }
    }

    const Clock::time_point frameStart = Clock::now();
    Host::RunFrame(input, static_cast<float>(dt), draw);
    if (opt.profile) {
      profile.frames.push_back(MsSince(frameStart));
      profile.EndFrame();
    }
    time += dt;
    quit = Application::IsQuitting();

    bool dumped = false;
    for (size_t i = first; i < next; ++i) {
      const Command& c = commands[i];
      if (c.op == Op::Dump) {
        const Clock::time_point dumpStart = Clock::now();
        line.clear();
        dump::AppendSceneLine(line, static_cast<uint64_t>(frame), time, quit);
        Print(line);
        if (opt.profile) profile.dumps.push_back(MsSince(dumpStart));
        dumped = true;
      } else if (c.op == Op::Shot) {
        if (!Host::SaveScreenshot(c.text))
          std::fprintf(stderr, "tavik-sim: could not save %s\n", c.text.c_str());
      }
    }
    if (quit && !dumped) {
      line.clear();
      dump::AppendSceneLine(line, static_cast<uint64_t>(frame), time, true);
      Print(line);
    }
  }
  std::fflush(stdout);

  if (opt.profile) {
    profiling::hooks = {};
    PrintProfile(profile);
  }
  Host::Shutdown();
  return 0;
}
