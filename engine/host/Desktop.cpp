// The desktop's side of the host: the window loop's own pacing (a deadline waited for at real-time
// priority, vertical sync checked against the display's rate), what the display and the drivers
// tell, the sound devices a desktop may have, X errors and hang-ups kept from ending the game.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

// The head of Xlib's XErrorEvent as its ABI lays it out; the X headers are not needed for it.
struct XErrorHead {
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using ErrorHandler = int (*)(void*, XErrorHead*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// A request about a window that went away (BadWindow, BadDrawable...) changes nothing the game
// needs: it is logged, a few times, and play goes on.
int LogAndGoOn(void*, XErrorHead* e) {
  static int logged = 0;
  if (logged < 5) {
    ++logged;
    Debug::Log("tavik: X error " + std::to_string(e->errorCode) + " (request " +
               std::to_string(e->requestCode) + ") about window " + std::to_string(e->resourceId) +
               ", ignored");
  }
  return 0;
}

// Vertical sync is kept while the presentations it times keep the display mode's refresh rate:
// the median of each run of intervals (see the window loop's CheckVsync) within this share of the
// period. A virtual display's imitation (Xvfb's runs at 62.5 Hz in a 60 Hz mode, 4 % off, and
// jitters by more than that under load) or a driver that does not wait at all fails, and the loop
// paces the pictures itself from then on.
constexpr double kVsyncTolerance = 0.01;

void HangUpAsTerm(int) { raise(SIGTERM); }  // raise is safe in a signal handler

// Sleeps until `deadline` (host::Seconds) on the same monotonic clock, to the timer's own
// resolution: no busy wait, which other processes' load would turn into late pictures.
void SleepUntil(double deadline) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(deadline);
  t.tv_nsec = static_cast<long>((deadline - static_cast<double>(t.tv_sec)) * 1e9);
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

// Real-time priority while the loop only waits for its deadline and presents: under other
// processes' load an ordinary thread wakes milliseconds late (3 ms at p99 on a busy machine, under
// 0.2 ms at real-time priority), which shows as an uneven interval. The steps and the drawing never
// run at it, so a slow frame cannot starve the machine. Where it is not granted (an ordinary user
// without a realtime limit or kit), the wait runs at the thread's own priority.
class DeadlineWait {
 public:
  DeadlineWait() {
    sched_param p{};
    p.sched_priority = 1;
    raised = pthread_getschedparam(pthread_self(), &policy, &saved) == 0 && policy == SCHED_OTHER &&
             pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
  }
  ~DeadlineWait() {
    if (raised) pthread_setschedparam(pthread_self(), policy, &saved);
  }
  DeadlineWait(const DeadlineWait&) = delete;
  DeadlineWait& operator=(const DeadlineWait&) = delete;

 private:
  int policy = SCHED_OTHER;
  sched_param saved{};
  bool raised = false;
};

// With SDL's X11 driver, X errors are logged and play goes on instead of ending the process.
void KeepXErrorsFromEnding() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  // SDL has loaded Xlib by now; this only finds it (and drops the reference at once).
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")))
    set(LogAndGoOn);
  dlclose(xlib);
}

}  // namespace

namespace host {

void PrepareSound() {}  // SDL plays through the desktop's sound server or card itself

bool NoSoundDevice() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  struct stat st;
  if (stat("/dev/snd", &st) == 0) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && (stat((std::string(runtime) + "/pulse/native").c_str(), &st) == 0 ||
                  stat((std::string(runtime) + "/pipewire-0").c_str(), &st) == 0))
    return false;
  return true;
}

void OnWindowOpened() { KeepXErrorsFromEnding(); }

void QuitOnHangUp() {
  // SDL turns SIGINT and SIGTERM into a quit that saves the settings; a hang-up (the terminal
  // that started the game closed, the session ending) is passed on as SIGTERM to do the same.
  struct sigaction hangUp {};
  hangUp.sa_handler = HangUpAsTerm;
  sigemptyset(&hangUp.sa_mask);
  sigaction(SIGHUP, &hangUp, nullptr);
}

void ReadRefreshRate() {
  HostState& s = State();
  if (!s.window) return;
  const int display = SDL_GetWindowDisplayIndex(s.window);
  SDL_DisplayMode mode{};
  // An unknown rate (0) is taken for the commonest one.
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  s.refreshPeriod = 1.0 / hz;
}

void FinishFlushedDrawing() {
  HostState& s = State();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(s.renderer, &info) != 0 || !info.name) return;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2" && name != "opengles") return;
  using GlFinish = void (*)();
  static GlFinish finish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
}

void ShowPicture(bool hidden) {
  HostState& s = State();
  const DeadlineWait wait;
  if (s.ownPacing || hidden) {
    // Whole periods from the last deadline, whatever the present takes (see PresentPacer).
    const double target = s.pacer.Next(Seconds(), s.refreshPeriod);
    if (Seconds() < target) SleepUntil(target);
  }
  SDL_RenderPresent(s.renderer);
}

void TakeVsyncMedian(double median) {
  HostState& s = State();
  // Pictures slower than the display (a heavy scene) say nothing about the sync: look again.
  if (median > 1.5 * s.refreshPeriod ||
      std::fabs(median - s.refreshPeriod) <= kVsyncTolerance * s.refreshPeriod)
    return;
  SDL_RenderSetVSync(s.renderer, 0);
  s.ownPacing = true;
  s.pacer.Reset();
}

}  // namespace host

int Host::RunWindowLoop() {
  while (RunRefresh()) {
  }
  return 0;
}
