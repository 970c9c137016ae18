// tavik-sim: the headless runner. Runs the game for a number of frames under a scripted input and
// prints JSON scene dumps on standard output, for the end-to-end tests and for reproducing bugs.
//
//   tavik-sim --frames N [--dt SECONDS] [--seed N] [--screen WxH] [--assets DIR]
//             [--script FILE] [--scene logo|round] [--profile] [--verbose] [--refresh HZ]
//             [--real-time]
//
// --real-time runs each frame step when the wall clock reaches its game time, so that a sound
// device (SDL's disk driver: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE) records the mix as
// the player would hear it.
//
// Script: one command a line, "FRAME COMMAND ARGS", frames 0-based and nondecreasing; '#' starts
// a comment. Input of the frame: pointer X Y | down | up | down2 | key NAME (pressed this frame) |
// keydown NAME / keyup NAME (pressed and held until its keyup) | unfocus (the window loses the
// focus) | pad plug | pad unplug | pad stick X Y | pad down|up BUTTON (a, b, x, y, start, back,
// lb, rb, ls, up, down, left, right: a virtual game controller) | touch on|off (the player plays
// by touch, as on a phone, or by mouse) | dt SECONDS | screen W H. Before
// the frame's steps: set NAME VALUE | spawn X Y ENTRY. After the frame: dump | shot FILE | draw
// (the picture, kept nowhere: for the soak's drawing). A bad script is reported with its line and
// exits with status 2 before any frame runs.
//
// --refresh HZ imitates a display of that rate: real time runs at 50 frame steps a second and a
// picture is drawn at every refresh, interpolated between the last two steps, as the window
// does. Frames are still frame steps, with the same input and dumps whatever the rate; `shot`
// draws the picture of the refresh that ran its frame. Two commands act per refresh: taps N (a
// press and a release of the primary button on each of N refreshes, from the one that runs the
// frame, through the window's input queue) and trace NAME (from the frame on, a JSON line per
// refresh with the drawn camera and the drawn position of each object of that name).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Dump.h"
#include "engine/Engine.h"
#include "engine/Internal.h"
#include "engine/host/Host.h"
#include "engine/host/Input_Queue.h"
#include "engine/host/Step_Clock.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"
#include "settings/User_Settings.h"
#include "tools/Round_Test_Scene.h"
#include "tools/Sim_Commands.h"
#include "tools/Sim_Script.h"

namespace {

using sim::Command;
using sim::Op;
using sim::ParseDouble;
using sim::ParseLong;
using sim::ScriptFault;

struct Options {
  long frames = -1;
  double dt = Time::kStep;
  uint32_t seed = 1;
  int width = 1136, height = 640;
  std::string assets;
  std::string script;
  std::string scene = "logo";
  bool profile = false;
  bool verbose = false;
  // The player's own best scores and settings ($XDG_DATA_HOME, $XDG_CONFIG_HOME); without it the
  // run starts from none and keeps what it writes in a folder of its own, removed at the end, so
  // the same script gives the same run on every machine and never changes the player's files.
  bool userFiles = false;
  double refresh = 0;  // imitated display refresh rate in Hz; 0: one picture per frame step
  bool realTime = false;
};

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "tavik-sim: %s\nusage: tavik-sim --frames N [--dt SECONDS] [--seed N] "
               "[--screen WxH] [--assets DIR] [--script FILE] [--scene logo|round] [--profile] "
               "[--verbose] [--refresh HZ] [--user-files] [--real-time]\n",
               why.c_str());
  std::exit(2);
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
      if (!ParseDouble(next(), o.dt) || o.dt < 0 || o.dt > FLT_MAX) Usage("bad --dt");
    } else if (a == "--seed") {
      long s;
      if (!ParseLong(next(), s) || s < 0 || s > 0xFFFFFFFFL) Usage("bad --seed");
      o.seed = static_cast<uint32_t>(s);
    } else if (a == "--screen") {
      const std::string v = next();
      long w, h;
      const size_t x = v.find('x');
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) ||
          !ParseLong(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > sim::kMaxScreenSide ||
          h > sim::kMaxScreenSide)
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
    } else if (a == "--refresh") {
      if (!ParseDouble(next(), o.refresh) || !(o.refresh >= 1 && o.refresh <= 1000))
        Usage("bad --refresh (1 to 1000 Hz)");
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--real-time") {
      o.realTime = true;
    } else if (a == "--user-files") {
      o.userFiles = true;
    } else {
      Usage("unknown argument " + a);
    }
  }
  if (o.frames < 0) Usage("--frames is required");
  return o;
}

// A data and a config folder of the run's own, in the temporary folder, pointed at by the XDG
// variables for as long as the object lives and removed with everything in it afterwards.
class PrivateUserFolders {
 public:
  PrivateUserFolders() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavik-sim-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("tavik-sim: a folder for the run's scores and settings");
      std::exit(1);
    }
    root = pattern;
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  }
  ~PrivateUserFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  PrivateUserFolders(const PrivateUserFolders&) = delete;
  PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

 private:
  std::string root;
};

// Reads and checks the whole script; any fault exits with status 2.
std::vector<Command> ReadScript(const std::string& file) {
  std::vector<Command> commands;
  if (file.empty()) return commands;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tavik-sim: cannot read script %s\n", file.c_str());
    std::exit(2);
  }
  std::ostringstream text;
  text << in.rdbuf();
  ScriptFault fault;
  if (sim::ParseScript(text.str(), commands, &fault) != 0) {
    std::fprintf(stderr, "%s:%d: %s: %s\n", file.c_str(), fault.line,
                 Debug::Excerpt(fault.why, 120).c_str(), Debug::Excerpt(fault.text, 80).c_str());
    std::exit(2);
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

// Runs the script's frames: one frame step each, or, imitating a display, the steps that each
// refresh's real time asks for with a picture per refresh.
struct Runner {
  const Options& opt;
  const std::vector<Command>& commands;
  InputFrame input;
  double time = 0;
  size_t next = 0;  // the first command of a later frame
  std::string line;
  Profile profile;
  bool quit = false;
  // Imitating a display:
  InputQueue queue;                // the refresh-level input (taps), as the window's events
  long tapsLeft = 0;               // refreshes still to tap on
  size_t nextTaps = 0;             // commands before it are taps already begun
  std::vector<std::string> shots;  // of the steps of this refresh, drawn after them
  std::string traced;              // the name traced each refresh; empty: none
  std::vector<long> pressed;       // steps of this refresh that saw a primary press

  VirtualPad pad;  // the virtual controller's stick and buttons

  void Pad(const Command& c) {
    if (c.text == "plug") {
      std::string error;
      if (!Host::PlugVirtualController(&error))
        std::fprintf(stderr, "tavik-sim: no virtual controller: %s\n", error.c_str());
      return;
    }
    if (c.text == "unplug") {
      Host::UnplugVirtualController();
      pad = {};
      return;
    }
    if (c.text == "stick") {
      pad.stickX = c.x;
      pad.stickY = c.y;
    } else {
      const bool down = c.text == "down";
      bool* buttons[] = {&pad.a,
                         &pad.b,
                         &pad.x,
                         &pad.y,
                         &pad.start,
                         &pad.back,
                         &pad.leftShoulder,
                         &pad.rightShoulder,
                         &pad.leftStick,
                         &pad.up,
                         &pad.down,
                         &pad.left,
                         &pad.right};
      const char* names[] = {"a",  "b",  "x",  "y",    "start", "back", "lb",
                             "rb", "ls", "up", "down", "left",  "right"};
      for (size_t i = 0; i < std::size(buttons); ++i)
        if (c.value == names[i]) *buttons[i] = down;
    }
    Host::SetVirtualController(pad);
  }

  Runner(const Options& o, const std::vector<Command>& c) : opt(o), commands(c) {
    input.screenWidth = opt.width;
    input.screenHeight = opt.height;
  }

  void RunStep(long frame) {
    input.primaryPressed = input.primaryReleased = input.secondaryPressed = false;
    input.keys.clear();
    input.focusLost = false;
    double dt = opt.dt;
    bool draw = false;
    const size_t first = next;
    while (next < commands.size() && commands[next].frame == frame) ++next;

    // Input and the commands that act before the frame's steps.
    for (size_t i = first; i < next; ++i) {
      const Command& c = commands[i];
      sim::ApplyBeforeFrame(c, input, dt);
      switch (c.op) {
        case Op::Pointer:
          if (opt.refresh > 0) queue.Pointer(input.pointer);
          break;
        case Op::Pad:
          Pad(c);
          break;
        case Op::Touch:
          Host::SetTouchInUse(c.text == "on");
          break;
        case Op::Shot:
        case Op::Draw:
          draw = opt.refresh <= 0;
          break;
        case Op::Trace:
          traced = c.text;
          break;
        default:
          break;
      }
    }
    InputFrame stepInput = input;
    if (!queue.Empty()) {
      // The refresh-level taps, one step's worth, on top of the script's own input.
      InputFrame taken = input;
      queue.TakeStep(taken);
      stepInput.primaryPressed |= taken.primaryPressed;
      stepInput.primaryReleased |= taken.primaryReleased;
      stepInput.pointer = taken.pointer;
    }
    if (opt.refresh > 0 && stepInput.primaryPressed) pressed.push_back(frame);

    const Clock::time_point frameStart = Clock::now();
    Host::RunFrame(stepInput, static_cast<float>(dt), draw);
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
        if (opt.refresh > 0)
          shots.push_back(c.text);
        else
          Shoot(c.text);
      }
    }
    if (quit && !dumped) {
      line.clear();
      dump::AppendSceneLine(line, static_cast<uint64_t>(frame), time, true);
      Print(line);
    }
  }

  static void Shoot(const std::string& file) {
    if (!Host::SaveScreenshot(file))
      std::fprintf(stderr, "tavik-sim: could not save %s\n", file.c_str());
  }

  // Refresh k comes at k / HZ seconds of real time; the first runs the first step.
  void RunDisplay() {
    interpolation::SetEnabled(true);
    StepClock clock;
    long frame = 0;
    for (long k = 0; frame < opt.frames && !quit; ++k) {
      // Taps begin at the refresh that runs (or would next run) their frame.
      while (nextTaps < commands.size() && commands[nextTaps].frame <= frame) {
        if (commands[nextTaps].op == Op::Taps) tapsLeft += commands[nextTaps].count;
        ++nextTaps;
      }
      if (tapsLeft > 0) {
        queue.PrimaryDown();
        queue.PrimaryUp();
        --tapsLeft;
      }
      const double elapsed =
          k == 0 ? 1 / opt.refresh
                 : static_cast<double>(k) / opt.refresh - static_cast<double>(k - 1) / opt.refresh;
      const int due = clock.Advance(elapsed);
      pressed.clear();
      for (int i = 0; i < due && frame < opt.frames && !quit; ++i) RunStep(frame++);
      interpolation::BeginPicture(clock.Alpha());
      for (const std::string& file : shots) Shoot(file);
      shots.clear();
      if (!traced.empty()) Trace(k, frame, clock.Alpha());
    }
  }

  // One line of what refresh k draws: the camera (x, y, half-height) and [id, x, y] of each
  // active object named `traced`, in world units, as interpolated for the picture.
  void Trace(long k, long steps, float alpha) {
    char buffer[160];
    line.clear();
    std::snprintf(buffer, sizeof buffer,
                  "{\"refresh\":%ld,\"time\":%.9g,\"steps\":%ld,\"alpha\":%.9g,\"pressed\":[", k,
                  static_cast<double>(k) / opt.refresh, steps, static_cast<double>(alpha));
    line += buffer;
    for (size_t i = 0; i < pressed.size(); ++i) line += (i ? "," : "") + std::to_string(pressed[i]);
    line += "],\"camera\":";
    if (ObjectData* cam = scene::Get(scene::MainCamera().Id())) {
      const Matrix& m = interpolation::DrawnMatrix(*cam);
      std::snprintf(buffer, sizeof buffer, "[%.9g,%.9g,%.9g]", static_cast<double>(m.m[0][3]),
                    static_cast<double>(m.m[1][3]),
                    static_cast<double>(interpolation::DrawnHalfHeight(*cam)));
      line += buffer;
    } else {
      line += "null";
    }
    line += ",\"objects\":[";
    bool firstObject = true;
    for (ObjectData* d : scene::All()) {
      if (d->name != traced || !scene::ActiveInHierarchy(*d)) continue;
      const Matrix& m = interpolation::DrawnMatrix(*d);
      std::snprintf(buffer, sizeof buffer, "%s[%u,%.9g,%.9g]", firstObject ? "" : ",", d->id,
                    static_cast<double>(m.m[0][3]), static_cast<double>(m.m[1][3]));
      line += buffer;
      firstObject = false;
    }
    line += "]}";
    Print(line);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);

  // Statics are known before the script is checked, so `set` names and values are checked too.
  RegisterGameStatics();
  const std::vector<Command> commands = ReadScript(opt.script);
  std::optional<PrivateUserFolders> privateFolders;
  if (!opt.userFiles) privateFolders.emplace();
  // The player's settings as the game reads them, minus the window (the runner's is --screen).
  const UserSettings settings = LoadUserSettings();

  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  HostConfig config;
  config.headless = true;
  config.width = opt.width;
  config.height = opt.height;
  config.seed = opt.seed;
  config.fullscreen = settings.fullscreen;  // a flag only, headless
  config.verbose = opt.verbose;
  config.assetsDir = opt.assets.empty() ? Host::ExecutableDir() + "assets/" : opt.assets;
  if (!config.assetsDir.empty() && config.assetsDir.back() != '/') config.assetsDir += '/';
  std::string error;
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "tavik-sim: %s\n", error.c_str());
    return 1;
  }
  ApplyUserSettings(settings);
  RegisterScreenHooks();
  Host::SetStepObserver(GameAfterStep);
  if (opt.scene == "round")
    BuildRoundScene();
  else
    BuildFirstScene();

  Runner runner(opt, commands);
  if (opt.profile) {
    gProfile = &runner.profile;
    profiling::hooks.phase = OnPhase;
    profiling::hooks.update = OnUpdate;
  }
  const auto start = std::chrono::steady_clock::now();
  if (opt.refresh > 0)
    runner.RunDisplay();
  else
    for (long frame = 0; frame < opt.frames && !runner.quit; ++frame) {
      if (opt.realTime)
        std::this_thread::sleep_until(start + std::chrono::duration<double>(host::Now()));
      runner.RunStep(frame);
    }
  std::fflush(stdout);

  if (opt.profile) {
    profiling::hooks = {};
    PrintProfile(runner.profile);
  }
  SaveUserSettings(CurrentUserSettings(PlayerSettings()));
  Host::Shutdown();
  return 0;
}
