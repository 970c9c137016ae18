// The real window's loop: input events, frame steps at their fixed rate, one picture per display
// refresh with vertical sync or paced to the display's refresh rate, the fullscreen key.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

// Vertical sync is kept while the presentations it times keep the display mode's refresh rate:
// the median of each run of this many intervals (after the first pictures, which load) within
// this share of the period. A virtual display's imitation (Xvfb's runs at 62.5 Hz in a 60 Hz
// mode, 4 % off, and jitters by more than that under load) or a driver that does not wait at all
// fails, and the loop paces the pictures itself from then on.
constexpr int kVsyncSkip = 10;
constexpr int kVsyncSamples = 60;
constexpr double kVsyncTolerance = 0.01;
// How often (in pictures) the refresh rate is read again, for mode changes that send no event.
constexpr uint64_t kRefreshRateRereadPictures = 120;

void ToggleFullscreen() {
  HostState& s = H();
  if (!s.window) return;
  // The desktop's own mode: no mode switch, the display keeps its refresh rate.
  const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  host::ReadRefreshRate();
}

}  // namespace

bool Screen::Fullscreen() {
  HostState& s = H();
  if (!s.window) return s.config.fullscreen;
  return (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Screen::SetFullscreen(bool fullscreen) {
  HostState& s = H();
  if (!s.window) {
    s.config.fullscreen = fullscreen;
    return;
  }
  if (Fullscreen() != fullscreen) ToggleFullscreen();
}

void Screen::SetRenderScale(float scale) {
  HostState& s = H();
  s.renderScale.fixed =
      scale > 0 && std::isfinite(scale) ? std::clamp(scale, RenderScaleChooser::kLowest, 1.0f) : 0;
  s.renderScale.costs.clear();
}

float Screen::RenderScale() { return H().renderScale.Scale(); }

float Screen::RenderScaleSetting() { return H().renderScale.fixed; }

namespace {

// The key's name for the game: SDL's, in lower case with '_' for spaces ("left_shift"); empty
// for a key SDL has no name for.
std::string KeyName(SDL_Keycode k) {
  std::string name = SDL_GetKeyName(k);
  for (char& c : name) {
    if (c == ' ') c = '_';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

void Hold(const std::string& name, bool down) {
  std::vector<std::string>& held = H().heldKeys;
  const auto it = std::find(held.begin(), held.end(), name);
  if (down && it == held.end()) held.push_back(name);
  if (!down && it != held.end()) held.erase(it);
}

Vector2 PointerPixels(int mx, int my) {
  HostState& s = H();
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
  return host::WindowPointToPixel(mx, my, ww, wh, pw, ph);
}

// A finger's position (0 to 1 across the window, from the top left) in pointer pixels.
Vector2 FingerPixels(float x, float y) {
  HostState& s = H();
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
  return {x * static_cast<float>(pw), (1 - y) * static_cast<float>(ph)};
}

// The first finger down is the primary button; a second one meanwhile is ignored, so that
// multi-touch neither presses twice nor moves the pointer about. A finger that goes down on a
// touch control is the control's alone: its tap becomes the control's key, never a press.
void OnFinger(const SDL_TouchFingerEvent& f) {
  HostState& s = H();
  const Vector2 p = FingerPixels(f.x, f.y);
  if (f.type == SDL_FINGERDOWN) {
    s.touchInUse = true;
    if (s.fingerDown) return;
    s.fingerDown = true;
    s.finger = f.fingerId;
    const touchcontrols::Control control = touchcontrols::At(p);
    s.fingerOnControl = control != touchcontrols::Control::None;
    if (control == touchcontrols::Control::Sound) {
      s.events.Key("m");
    } else if (control == touchcontrols::Control::Pause) {
      s.events.Key("p");
    } else {
      s.events.Pointer(p);
      s.events.PrimaryDown();
      s.held = true;
    }
    return;
  }
  if (!s.fingerDown || f.fingerId != s.finger || s.fingerOnControl) {
    if (f.type == SDL_FINGERUP && s.fingerDown && f.fingerId == s.finger) s.fingerDown = false;
    return;
  }
  s.events.Pointer(p);
  if (f.type == SDL_FINGERUP) {
    s.fingerDown = false;
    if (s.held) s.events.PrimaryUp();
    s.held = false;
  }
}

void OnWindowEvent(const SDL_WindowEvent& w) {
  HostState& s = H();
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      // The game pauses a round itself, with its pause panel, and steps go on so that the
      // panel takes presses whether or not the window manager gives the focus back.
      s.events.FocusLost();
      s.heldKeys.clear();  // the key-up events go to another window
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      host::ReadRefreshRate();
      break;
    default:
      break;
  }
}

// Takes every waiting event: input into the queue for the frame steps, the host's own keys at
// once.
void PollEvents() {
  HostState& s = H();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quit = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_DISPLAYEVENT:
        host::ReadRefreshRate();
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Alt+Enter is the desktop's own; F11 and the rest are the game's to bind.
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          ToggleFullscreen();
        } else if (const std::string name = KeyName(e.key.keysym.sym); !name.empty()) {
          s.events.Key(name);
          Hold(name, true);
        }
        break;
      case SDL_KEYUP:
        Hold(KeyName(e.key.keysym.sym), false);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFinger(e.tfinger);
        break;
      // Mouse events that SDL makes from touches are left out: the fingers speak for themselves.
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.events.Pointer(PointerPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.touchInUse = false;
        s.events.Pointer(PointerPixels(e.button.x, e.button.y));
        if (e.button.button == SDL_BUTTON_LEFT) {
          s.events.PrimaryDown();
          s.held = true;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          s.events.SecondaryDown();
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
        s.events.Pointer(PointerPixels(e.button.x, e.button.y));
        if (e.button.button == SDL_BUTTON_LEFT && s.held) {
          s.events.PrimaryUp();
          s.held = false;
        }
        break;
      default:
        break;
    }
  }
}

// Makes the picture's drawing happen now rather than inside the next present: with OpenGL (on a
// software rasteriser especially) the work would otherwise land in SDL_RenderPresent, after the
// picture's deadline, and shift the moment it is shown by its cost.
void FinishDrawing() {
  HostState& s = H();
  SDL_RenderFlush(s.renderer);
#ifndef __EMSCRIPTEN__  // the browser shows the canvas once the refresh returns: a wait would stall
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(s.renderer, &info) != 0 || !info.name) return;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2" && name != "opengles") return;
  using GlFinish = void (*)();
  static GlFinish finish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
#endif
}

// Watches the intervals that vertical sync gives; when their median is not the display mode's
// period, turns vertical sync off and paces the pictures by the loop's own timer instead.
void CheckVsync(double shown) {
  HostState& s = H();
  const double interval = shown - s.lastShown;
  if (s.pictureCount <= kVsyncSkip) return;
  s.vsyncIntervals.push_back(interval);
  if (static_cast<int>(s.vsyncIntervals.size()) < kVsyncSamples) return;
  std::vector<double> sorted = s.vsyncIntervals;
  s.vsyncIntervals.clear();
  std::nth_element(sorted.begin(), sorted.begin() + kVsyncSamples / 2, sorted.end());
  const double median = sorted[kVsyncSamples / 2];
  if constexpr (kInBrowser) {
    // The page's animation frames are the display's refreshes, at whatever rate it runs (the
    // browser tells none): their median interval is the period. Vertical sync stays on; off, the
    // browser would call the loop from a timer, out of step with the display.
    s.refreshPeriod = median;
    return;
  }
  // Pictures slower than the display (a heavy scene) say nothing about the sync: look again.
  if (median > 1.5 * s.refreshPeriod ||
      std::fabs(median - s.refreshPeriod) <= kVsyncTolerance * s.refreshPeriod)
    return;
  SDL_RenderSetVSync(s.renderer, 0);
  s.ownPacing = true;
  s.pacer.Reset();
}

#ifndef __EMSCRIPTEN__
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
#endif

// Shows the drawn picture: at the next vertical sync where the driver waits for it, otherwise at
// the loop's own deadline one refresh period after the last. A picture that missed its deadline
// is shown at once.
void Present() {
  HostState& s = H();
  // A window nobody sees gets no vertical sync to wait for: the timer paces it.
  const bool hidden =
      (SDL_GetWindowFlags(s.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  {
#ifndef __EMSCRIPTEN__  // in a browser the page's animation frames are the refreshes
    const DeadlineWait wait;
    if (s.ownPacing || hidden) {
      // Whole periods from the last deadline, whatever the present takes (see PresentPacer).
      const double target = s.pacer.Next(host::Seconds(), s.refreshPeriod);
      if (host::Seconds() < target) SleepUntil(target);
    }
#endif
    SDL_RenderPresent(s.renderer);
  }
  const double shown = host::Seconds();
  if (!s.ownPacing && !hidden) CheckVsync(shown);
  s.lastShown = shown;
  if (s.frameObserver) s.frameObserver(shown);
}

}  // namespace

namespace host {

double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void ReadRefreshRate() {
  HostState& s = H();
  // In a browser the refresh rate is measured from the pictures instead (CheckVsync).
  if (!s.window || kInBrowser) return;
  const int display = SDL_GetWindowDisplayIndex(s.window);
  SDL_DisplayMode mode{};
  // An unknown rate (0) is taken for the commonest one.
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  s.refreshPeriod = 1.0 / hz;
}

void DrawWindowPicture() {
  HostState& s = H();
  SDL_Renderer* r = s.renderer;
  if (!r) return;
  int w = 1, h = 1, iw = 1, ih = 1;
  SDL_GetRendererOutputSize(r, &w, &h);
  s.renderScale.SetWindowPixels(static_cast<double>(w) * h);
  InternalPictureSize(w, h, s.renderScale.Scale(), &iw, &ih);
  int tw = 0, th = 0;
  if (s.internal && (s.internalGeneration != s.rendererGeneration ||
                     SDL_QueryTexture(s.internal, nullptr, nullptr, &tw, &th) != 0 || tw != iw ||
                     th != ih || (iw == w && ih == h))) {
    // A texture of an earlier renderer went with it.
    if (s.internalGeneration == s.rendererGeneration) SDL_DestroyTexture(s.internal);
    s.internal = nullptr;
  }
  if (iw == w && ih == h) {
    draw::DrawFrame();
    return;
  }
  if (!s.internal) {
    s.internal = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, iw, ih);
    s.internalGeneration = s.rendererGeneration;
    if (s.internal) SDL_SetTextureScaleMode(s.internal, SDL_ScaleModeLinear);
  }
  if (!s.internal || SDL_SetRenderTarget(r, s.internal) != 0) {
    draw::DrawFrame();  // no target textures: the picture at the window's own size
    return;
  }
  draw::DrawFrame();
  if (host::ScaleInternalIntoWindow()) return;
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderCopy(r, s.internal, nullptr, nullptr);
}

void UpdateWindowSize() {
  HostState& s = H();
  int w = 0, h = 0;
  if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &w, &h);
  s.input.screenWidth = std::max(1, w);
  s.input.screenHeight = std::max(1, h);
  int ww = 0, wh = 0;
  if (s.window) SDL_GetWindowSize(s.window, &ww, &wh);
  s.pixelsPerPoint = ww > 0 ? static_cast<float>(s.input.screenWidth) / static_cast<float>(ww) : 1;
}

}  // namespace host

bool Host::RunRefresh() {
  HostState& s = H();
  if (s.quit || !s.window) return false;
  PollEvents();
  if (s.quit) return false;
  host::UpdateWindowSize();
  if (++s.pictureCount % kRefreshRateRereadPictures == 0) host::ReadRefreshRate();
  interpolation::SetEnabled(true);
  s.steps.step = 1.0 / std::max(1, s.targetFps);
  const int due = s.steps.Advance(s.pictures.Advance(host::Seconds(), s.refreshPeriod));
  InputFrame input;
  input.screenWidth = s.input.screenWidth;
  input.screenHeight = s.input.screenHeight;
  for (int i = 0; i < due && !s.quit; ++i) {
    s.events.TakeStep(input);
    input.held = s.heldKeys;
    RunFrame(input, static_cast<float>(s.steps.step), false);
  }
  if (s.quit) return false;
  {
    profiling::PhaseScope scope(profiling::Phase::Drawing);
    const double start = host::Seconds();
    interpolation::BeginPicture(s.steps.Alpha());
    host::DrawWindowPicture();
    // OpenGL draws the picture's commands here: it counts as drawing.
    FinishDrawing();
    s.renderScale.Note(host::Seconds() - start, s.refreshPeriod);
  }
  Present();
  return !s.quit;
}

#ifdef __EMSCRIPTEN__
// The browser calls the loop once per display refresh (requestAnimationFrame); returning to it
// between refreshes is what lets the page draw and take its events, so nothing here waits.
int Host::RunWindowLoop() {
  emscripten_set_main_loop(
      [] {
        if (RunRefresh()) return;
        emscripten_cancel_main_loop();
        // EXIT and QUIT: a page cannot close, so it starts again rather than freeze.
        webhost::LeaveGame();
      },
      0, true);
  return 0;
}
#else
int Host::RunWindowLoop() {
  while (RunRefresh()) {
  }
  return 0;
}
#endif

Vector2 host::WindowPointToPixel(int mx, int my, int windowW, int windowH, int pixelW, int pixelH) {
  const float x = static_cast<float>(mx) * static_cast<float>(pixelW) /
                  static_cast<float>(std::max(1, windowW));
  const float y = static_cast<float>(my) * static_cast<float>(pixelH) /
                  static_cast<float>(std::max(1, windowH));
  return {x, static_cast<float>(pixelH) - y};
}

host::WindowRect host::FitWindowTo(int width, int height, int areaX, int areaY, int areaW,
                                   int areaH) {
  WindowRect r;
  r.w = std::max(1, width);
  r.h = std::max(1, height);
  if (r.w > areaW || r.h > areaH) {
    const double k = std::min(static_cast<double>(areaW) / r.w, static_cast<double>(areaH) / r.h);
    r.w = std::clamp(static_cast<int>(std::floor(r.w * k)), 1, std::max(1, areaW));
    r.h = std::clamp(static_cast<int>(std::floor(r.h * k)), 1, std::max(1, areaH));
  }
  r.x = areaX + (areaW - r.w) / 2;
  r.y = areaY + (areaH - r.h) / 2;
  return r;
}
