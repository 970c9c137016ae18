// tavik-frametimes: runs the real game for a while, in a window or headless, under a simple bot,
// and prints presentation intervals, frame steps a second and the time from a press to the first
// picture drawn after the step that took it (window) or frame costs (headless) with percentiles,
// the time from start to the first drawn frame and the peak memory.
//
//   tavik-frametimes [--seconds N] [--headless] [--scene round|logo] [--difficulty NAME]
//                    [--seed N] [--assets DIR] [--no-vsync] [--intervals FILE] [--cpu-time]
//                    [--size WxH] [--render-scale PERCENT|auto] [--real-time] [--shot PNG]
//                    [--pauses]
//
// --pauses: the bot also pauses the round for two seconds in every eight of play, so that the
// pause panel's frames are timed beside play's and the death screen's.
//
// --real-time (headless): frames at 50 a second of wall time, as in a window, so that a run of
// N seconds lasts N seconds (memory that time, not frames, lets go).
//
// --cpu-time (headless): frame costs in the CPU time of the game's thread instead of wall time,
// which other processes' load on a shared machine moves far less.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/Devices.h"
#include "engine/host/Host.h"
#include "engine/host/Render_Scale.h"
#include "engine/host/State.h"
#include "screens/Game_Entry.h"
#include "settings/Settings.h"
#include "tools/Round_Test_Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();  // as near to the process start as we get

double SinceStart() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

struct Options {
  double seconds = 60;
  bool headless = false;
  std::string scene = "round";
  std::string difficulty = "overload";
  uint32_t seed = 1;
  std::string assets;
  bool vsync = true;
  std::string intervals;  // file for every presentation interval, one a line (ms)
  bool cpuTime = false;
  int width = 1136, height = 640;  // the window (points) or the headless screen (pixels)
  int renderScale = 0;             // percent; 0 automatic
  bool realTime = false;
  std::string shot;  // a screenshot of the last picture, as the window or target shows it
  bool pauses = false;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "tavik-frametimes: %s\nusage: tavik-frametimes [--seconds N] [--headless] "
               "[--scene round|logo] [--difficulty NAME] [--seed N] [--assets DIR] [--no-vsync] "
               "[--intervals FILE] [--cpu-time] [--size WxH] [--render-scale PERCENT|auto] "
               "[--real-time] [--shot PNG] [--pauses]\n",
               why);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(("missing value for " + a).c_str());
      return argv[++i];
    };
    if (a == "--seconds") {
      o.seconds = std::atof(value().c_str());
      if (!(o.seconds > 0 && o.seconds < 1e6)) Usage("--seconds must be positive");
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      o.scene = value();
      if (o.scene != "round" && o.scene != "logo") Usage("--scene is round or logo");
    } else if (a == "--difficulty") {
      o.difficulty = value();
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--intervals") {
      o.intervals = value();
    } else if (a == "--cpu-time") {
      o.cpuTime = true;
    } else if (a == "--shot") {
      o.shot = value();
    } else if (a == "--real-time") {
      o.realTime = true;
    } else if (a == "--pauses") {
      o.pauses = true;
    } else if (a == "--size") {
      const std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
          o.height < 1 || o.width > 16384 || o.height > 16384)
        Usage("--size is WIDTHxHEIGHT");
    } else if (a == "--render-scale") {
      const std::string v = value();
      o.renderScale = v == "auto" ? 0 : std::atoi(v.c_str());
      if (v != "auto" && (o.renderScale < 25 || o.renderScale > 100))
        Usage("--render-scale is auto or 25 to 100");
    } else {
      Usage(("unknown argument " + a).c_str());
    }
  }
  return o;
}

// The first picture's moment on the monotonic clock, which a launcher compares with the moment
// it started the process (bench/run_figures.sh): start-up from exec, dynamic linking included.
void PrintFirstPicture() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  std::printf("first picture at monotonic %.6f s\n",
              static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The p-quantile (0..1) of sorted samples, nearest rank.
double Quantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::min(rank == 0 ? 0 : rank - 1, sorted.size() - 1)];
}

void PrintRow(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("  %-22s %8.3f %8.3f %8.3f %8.3f %8.3f %8zu\n", name, Quantile(ms, 0.01),
              Quantile(ms, 0.5), Quantile(ms, 0.99), Quantile(ms, 0.999),
              ms.empty() ? 0.0 : ms.back(), ms.size());
}

void PrintHeader(const char* what) {
  std::printf("%s, ms:                p1   median      p99    p99.9    worst   frames\n", what);
}

// The bot: every so often a press somewhere on the screen (the hero runs, jumps and throws
// towards it), released a few frames later; two seconds after the hero dies, and every minute,
// a fresh round (so that the run is mostly play, not the death screen). With `pauses`, in every
// 400 frames of play the pause key at the 300th and again 100 frames later, no press between.
struct Bot {
  uint32_t state;
  int frame = 0, release = -1;
  int deadFrames = 0;
  bool pauses = false;
  int playFrames = 0, pausedFrames = -1;  // -1: not paused
  explicit Bot(uint32_t seed, bool pausing = false)
      : state(seed * 2654435761u + 1), pauses(pausing) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // What happens in this frame: a press at (x, y), a release, the restart key or the pause key.
  enum class Act { None, Press, Release, Restart, Pause };
  Act Step(int width, int height, float* x, float* y) {
    const int f = frame++;
    deadFrames = Scene::Find("buttonPlayAgain") ? deadFrames + 1 : 0;
    if (pausedFrames >= 0) {
      // The panel stays up untouched (its buttons would leave the round), then the key again.
      if (++pausedFrames < 100) return Act::None;
      pausedFrames = -1;
      return Act::Pause;
    }
    if ((f > 0 && f % 3000 == 0) || deadFrames == 100) return Act::Restart;
    if (f == release) return Act::Release;
    if (pauses && deadFrames == 0 && release < f && ++playFrames % 400 == 300) {
      pausedFrames = 0;
      return Act::Pause;
    }
    if (release < f && Next() % 25 == 0) {
      *x = static_cast<float>(Next() % static_cast<uint32_t>(std::max(1, width)));
      // Above the lower third, clear of the death screen's buttons.
      *y = static_cast<float>(height / 3 +
                              Next() % static_cast<uint32_t>(std::max(1, height * 2 / 3)));
      release = f + 2 + static_cast<int>(Next() % 10);
      return Act::Press;
    }
    return Act::None;
  }
};

void BuildScene(const Options& o) {
  if (o.scene == "logo") {
    BuildFirstScene();
    return;
  }
  Statics::Set("Script_Menu.customGame", "true");
  Statics::Set("Script_Menu.difficulty", o.difficulty);
  BuildRoundScene();
}

// Of three lists of frame costs, the one for what the current frame shows: play, the death
// screen or the pause panel.
std::vector<double>& ScreenFrames(std::vector<double>& play, std::vector<double>& death,
                                  std::vector<double>& paused) {
  if (Scene::Find("DeathBack")) return death;
  if (Scene::Find("PauseBack")) return paused;
  return play;
}

// Headless: frames of Time::kStep drawn into the software renderer at the screen size, timed.
// Timed in wall time, or in the thread's CPU time (--cpu-time).
bool gCpuTime = false;
double NowMs() {
  if (gCpuTime) {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}
double gDrawStart = 0;
double gDrawMs = 0;
void OnPhase(profiling::Phase phase, bool begin) {
  if (phase != profiling::Phase::Drawing) return;
  if (begin)
    gDrawStart = NowMs();
  else
    gDrawMs += NowMs() - gDrawStart;
}

int RunHeadless(const Options& o) {
  const int frames = static_cast<int>(std::lround(o.seconds * 50));
  std::vector<double> total, steps, drawing;
  // Whole frames apart by what they drew: play, the death screen (its translucent layers over
  // the zooming arena) or the pause panel (the same layers over the round standing still).
  std::vector<double> play, death, paused;
  total.reserve(static_cast<size_t>(frames));
  steps.reserve(static_cast<size_t>(frames));
  drawing.reserve(static_cast<size_t>(frames));
  profiling::hooks.phase = OnPhase;
  gCpuTime = o.cpuTime;
  Bot bot(o.seed, o.pauses);
  InputFrame input;
  input.screenWidth = o.width;
  input.screenHeight = o.height;
  double first = 0;
  for (int f = 0; f < frames && !Application::IsQuitting(); ++f) {
    input.primaryPressed = input.primaryReleased = false;
    input.keys.clear();
    float x = 0, y = 0;
    switch (bot.Step(input.screenWidth, input.screenHeight, &x, &y)) {
      case Bot::Act::Press:
        input.pointer = {x, y};
        input.primaryPressed = true;
        break;
      case Bot::Act::Release:
        input.primaryReleased = true;
        break;
      case Bot::Act::Restart:
        input.keys.push_back("0");
        break;
      case Bot::Act::Pause:
        input.keys.push_back("p");
        break;
      case Bot::Act::None:
        break;
    }
    if (o.realTime && f > 0) {
      const auto due = kStart + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(first + Time::kStep * f));
      std::this_thread::sleep_until(due);
    }
    gDrawMs = 0;
    const double t0 = NowMs();
    Host::RunFrame(input, static_cast<float>(Time::kStep), true);
    const double ms = NowMs() - t0;
    if (f == 0) {
      first = SinceStart();
      PrintFirstPicture();
    }
    total.push_back(ms);
    ScreenFrames(play, death, paused).push_back(ms);
    drawing.push_back(gDrawMs);
    steps.push_back(ms - gDrawMs);
  }
  profiling::hooks.phase = nullptr;
  int iw = 0, ih = 0;
  SDL_GetRendererOutputSize(host::Renderer(), &iw, &ih);
  std::printf("headless, %s scene, %zu frames of %g s at %d x %d, software renderer%s\n",
              o.scene.c_str(), total.size(), Time::kStep, o.width, o.height,
              gCpuTime ? ", in thread CPU time" : "");
  std::printf("internal picture: %d x %d (render scale %.2f)\n", iw, ih,
              static_cast<double>(Screen::RenderScale()));
  PrintHeader("frame cost");
  PrintRow("whole frame", total);
  PrintRow("frame steps", steps);
  PrintRow("drawing", drawing);
  PrintRow("play frames", play);
  PrintRow("death-screen frames", death);
  PrintRow("pause-panel frames", paused);
  std::printf("start to first drawn frame: %.1f ms\n", first * 1000);
  std::printf("peak memory: %.1f MB\n", PeakMegabytes());
  return 0;
}

// What one window frame spent in each phase of Host::RunFrame, to trace a late interval.
struct FramePhases {
  double ms[static_cast<int>(profiling::Phase::Count)] = {};
  double workMs = 0;  // from the first phase's start to the last one's end
};
Clock::time_point gPhaseStart, gWorkStart;
bool gWorkStarted = false;
FramePhases gCurrent;
void OnWindowPhase(profiling::Phase phase, bool begin) {
  const Clock::time_point now = Clock::now();
  if (begin) {
    gPhaseStart = now;
    if (!gWorkStarted) gWorkStart = now;
    gWorkStarted = true;
    return;
  }
  gCurrent.ms[static_cast<int>(phase)] +=
      std::chrono::duration<double, std::milli>(now - gPhaseStart).count();
  gCurrent.workMs = std::chrono::duration<double, std::milli>(now - gWorkStart).count();
}

// A press on its way: pushed into SDL's queue from a timer at a random moment between two
// pictures (as a player's press comes), then taken by a frame step, then shown.
struct PendingPress {
  std::atomic<double> pushedAt{0};  // host::Seconds when pushed; 0: not yet
  float x = 0, y = 0;               // window coordinates
  uint64_t takenStep = 0;           // the step that saw it; 0: none yet
  bool active = false;
};
PendingPress gPress;

// Watches what the frame steps see, for the press latency.
class Latency_Probe : public Behaviour {
 public:
  const char* TypeName() const override { return "Latency_Probe"; }
  void Update() override {
    if (gPress.active && gPress.takenStep == 0 && Input::PrimaryPressed())
      gPress.takenStep = Time::Frame();
  }
};

// Window: the host's own loop and pacing; the observer records each presentation and drives
// the bot through SDL's event queue, as a player's mouse would.
struct WindowRun {
  Options options;
  std::vector<double> presented;
  std::vector<FramePhases> phases;  // of the frame each presentation showed
  std::vector<uint64_t> steps;      // frame steps run by each presentation
  std::vector<double> latencies;    // ms from a press to the first picture after its step
  // The drawing of each picture (its commands carried out) by what it showed.
  std::vector<double> playDrawing, deathDrawing, pauseDrawing;
  Bot bot{1};
  double quitAt = 0;
  double firstSinceStart = 0;
  float lastX = 0, lastY = 0;
};
WindowRun* gRun = nullptr;

void PushMouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
  }
  SDL_PushEvent(&e);
}

// On SDL's timer thread: the press itself (SDL_PushEvent may be called from any thread).
Uint32 PushPress(Uint32, void*) {
  PushMouse(SDL_MOUSEBUTTONDOWN, gPress.x, gPress.y);
  gPress.pushedAt = host::Seconds();
  return 0;
}

void EnsureProbe() {
  if (Scene::Find("Latency_Probe")) return;
  Scene::Create("Latency_Probe").AddBehaviour<Latency_Probe>();
}

void OnPresented(double seconds) {
  WindowRun& r = *gRun;
  r.presented.push_back(seconds);
  r.phases.push_back(gCurrent);
  r.steps.push_back(Time::Frame());
  ScreenFrames(r.playDrawing, r.deathDrawing, r.pauseDrawing)
      .push_back(gCurrent.ms[static_cast<int>(profiling::Phase::Drawing)]);
  gCurrent = {};
  gWorkStarted = false;
  if (r.presented.size() == 1) {
    r.quitAt = seconds + r.options.seconds;
    r.firstSinceStart = SinceStart();
    PrintFirstPicture();
  }
  if (seconds >= r.quitAt) Application::Quit();
  EnsureProbe();
  if (gPress.active && gPress.takenStep != 0) {
    r.latencies.push_back((seconds - gPress.pushedAt) * 1000);
    gPress.active = false;
  }
  const int w = Screen::Width(), h = Screen::Height();
  float x = 0, y = 0;
  const Bot::Act act = r.bot.Step(w, h, &x, &y);
  switch (act) {
    case Bot::Act::Press:
      // Window coordinates run downwards. A press still in flight is not measured twice.
      r.lastX = x;
      r.lastY = static_cast<float>(h) - y;
      if (gPress.active) {
        PushMouse(SDL_MOUSEBUTTONDOWN, r.lastX, r.lastY);
        break;
      }
      gPress.x = r.lastX;
      gPress.y = r.lastY;
      gPress.takenStep = 0;
      gPress.pushedAt = 0;
      gPress.active = true;
      // At a random moment within the next refresh, as a player's press falls.
      SDL_AddTimer(1 + r.bot.Next() %
                           static_cast<uint32_t>(std::max(1.0, host::State().refreshPeriod * 1000)),
                   PushPress, nullptr);
      break;
    case Bot::Act::Release:
      PushMouse(SDL_MOUSEBUTTONUP, r.lastX, r.lastY);
      break;
    case Bot::Act::Restart:
    case Bot::Act::Pause: {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = act == Bot::Act::Restart ? SDLK_0 : SDLK_p;
      e.key.state = SDL_PRESSED;
      SDL_PushEvent(&e);
      if (act == Bot::Act::Pause) {  // let go at once, so that the next press counts again
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
      }
      break;
    }
    case Bot::Act::None:
      break;
  }
}

int RunWindow(const Options& o) {
  WindowRun run;
  run.options = o;
  run.bot = Bot(o.seed, o.pauses);
  gRun = &run;
  Host::SetFrameObserver(OnPresented);
  profiling::hooks.phase = OnWindowPhase;
  const int status = Host::RunWindowLoop();
  profiling::hooks.phase = nullptr;
  Host::SetFrameObserver(nullptr);
  const std::vector<double>& t = run.presented;
  const double period = host::State().refreshPeriod;
  std::vector<double> intervals;
  size_t within = 0, late = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const double ms = (t[i] - t[i - 1]) * 1000;
    intervals.push_back(ms);
    if (std::fabs(ms - period * 1000) <= 2) ++within;
    if (t[i] - t[0] > 1 && ms > 60) ++late;
  }
  if (!o.intervals.empty()) {
    if (FILE* f = std::fopen(o.intervals.c_str(), "w")) {
      for (double ms : intervals) std::fprintf(f, "%.3f\n", ms);
      std::fclose(f);
    }
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(host::Renderer(), &info);
  std::printf("window, %s scene, %.0f s, renderer %s, display %.2f Hz, %s\n", o.scene.c_str(),
              o.seconds, info.name ? info.name : "?", 1 / period,
              host::State().ownPacing ? "paced by the game's timer" : "vertical sync");
  {
    int w = 0, h = 0, iw = 0, ih = 0;
    SDL_GetRendererOutputSize(host::Renderer(), &w, &h);
    InternalPictureSize(w, h, Screen::RenderScale(), &iw, &ih);
    std::printf(
        "drawing: %d x %d pixels, internal picture %d x %d at the end (render scale %.2f, %s)\n", w,
        h, iw, ih, static_cast<double>(Screen::RenderScale()),
        o.renderScale > 0 ? "fixed" : "automatic");
  }
  PrintHeader("frame interval");
  PrintRow("presented to presented", intervals);
  std::printf(
      "within %.1f +- 2 ms: %.2f %% of %zu intervals; over 60 ms after the first second: %zu\n",
      period * 1000,
      intervals.empty() ? 0.0 : 100.0 * static_cast<double>(within) / intervals.size(),
      intervals.size(), late);
  if (t.size() > 1) {
    // Steps a second from the first picture to the last: the game's pace in real time.
    const double rate =
        static_cast<double>(run.steps.back() - run.steps.front()) / (t.back() - t.front());
    std::printf("frame steps: %.3f a second (%llu over %.1f s; %llu steps' time dropped)\n", rate,
                static_cast<unsigned long long>(run.steps.back() - run.steps.front()),
                t.back() - t.front(), static_cast<unsigned long long>(host::State().steps.dropped));
  }
  PrintHeader("drawing a picture");
  PrintRow("play pictures", run.playDrawing);
  PrintRow("death-screen pictures", run.deathDrawing);
  PrintRow("pause-panel pictures", run.pauseDrawing);
  if (!run.latencies.empty()) {
    PrintHeader("press to picture");
    PrintRow("press to first picture", run.latencies);
    std::printf("  (bound: one step and two refreshes, %.1f ms)\n",
                (host::State().steps.step + 2 * period) * 1000);
  }
  // The longest intervals after the first second, with what their frame spent where: a long
  // interval after a short frame was lost outside the game (the scheduler, the X server).
  std::vector<size_t> worst;
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i] - t[0] > 1) worst.push_back(i);
  const size_t shown = std::min<size_t>(3, worst.size());
  std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(shown), worst.end(),
                    [&](size_t a, size_t b) { return t[a] - t[a - 1] > t[b] - t[b - 1]; });
  static const char* const kNames[] = {"physics",     "starts", "updates",
                                       "destruction", "audio",  "drawing"};
  for (size_t k = 0; k < shown; ++k) {
    const size_t i = worst[k];
    const FramePhases& f = run.phases[i];
    std::printf("  interval of %.1f ms at %.1f s: %llu steps, work %.1f ms (",
                (t[i] - t[i - 1]) * 1000, t[i] - t[0],
                static_cast<unsigned long long>(run.steps[i] - run.steps[i - 1]), f.workMs);
    for (int p = 0; p < static_cast<int>(profiling::Phase::Count); ++p)
      std::printf("%s%s %.1f", p ? ", " : "", kNames[p], f.ms[p]);
    std::printf(")\n");
  }
  if (!t.empty())
    std::printf("start to first presented frame: %.1f ms\n", run.firstSinceStart * 1000);
  std::printf("peak memory: %.1f MB\n", PeakMegabytes());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  // The bot's rounds keep their best scores in a folder of their own, not the player's.
  std::string scratch = "/tmp/tavik-frametimes-XXXXXX";
  const bool ownData = mkdtemp(scratch.data()) != nullptr;
  if (ownData) setenv("XDG_DATA_HOME", scratch.c_str(), 1);
  HostConfig config;
  config.headless = o.headless;
  config.assetsDir = o.assets;
  config.seed = o.seed;
  config.vsync = o.vsync;
  config.width = o.width;
  config.height = o.height;
  std::string error;
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "tavik-frametimes: %s\n", error.c_str());
    if (ownData) std::filesystem::remove_all(scratch);
    return 1;
  }
  RegisterGameStatics();
  Screen::SetRenderScale(static_cast<float>(o.renderScale) / 100);
  BuildScene(o);
  const int status = o.headless ? RunHeadless(o) : RunWindow(o);
  if (!o.shot.empty() && !Host::SaveScreenshot(o.shot))
    std::fprintf(stderr, "tavik-frametimes: cannot write %s\n", o.shot.c_str());
  Host::Shutdown();
  if (ownData) std::filesystem::remove_all(scratch);
  return status;
}
