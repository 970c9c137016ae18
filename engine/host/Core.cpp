// The host's start and end, the headless render target, the frame step and screenshots.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Internal.h"
#include "engine/host/Devices.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

// Why no display could be opened, naming the one that was asked for.
std::string DisplayFault() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string asked;
  if (x && *x) asked += std::string("DISPLAY=") + x;
  if (wayland && *wayland)
    asked += std::string(asked.empty() ? "" : " and ") + "WAYLAND_DISPLAY=" + wayland;
  if (asked.empty())
    return "cannot open a display: none is set (DISPLAY and WAYLAND_DISPLAY are unset)";
  return "cannot open a display: " + asked +
         " cannot be opened (is it running, and may we use it?)";
}

// Headless: a software renderer on a surface of the current screen size, or of the internal
// picture's where that is smaller (see RenderScaleChooser).
void EnsureHeadlessTarget(int screenW, int screenH) {
  HostState& s = H();
  int w = 1, h = 1;
  InternalPictureSize(screenW, screenH, s.renderScale.Scale(), &w, &h);
  if (s.target && s.target->w == w && s.target->h == h && s.renderer) return;
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.target) SDL_FreeSurface(s.target);
  s.target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  s.renderer = s.target ? SDL_CreateSoftwareRenderer(s.target) : nullptr;
  if (s.renderer) SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  s.rendererGeneration++;
}

void OpenMixer() {
  HostState& s = H();
  if (host::NoSoundDevice()) {
    std::fprintf(stderr, "tavik: no sound device; playing silently\n");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  host::PrepareSound();
  // Mixed in float, so that sounds adding past full scale reach the master stage unclipped;
  // the device gets the format it plays.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0) {
    s.mixerOpen = true;
  } else {
    std::fprintf(stderr, "tavik: no sound device (%s); playing silently\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0)
      s.mixerOpen = true;
  }
  if (s.mixerOpen) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    audio::OnMixerOpened(rate, channels);
  }
}

}  // namespace

// host:: --------------------------------------------------------------------------------------

namespace host {
HostState& State() {
  static HostState state;
  return state;
}
InputFrame& CurrentInput() { return H().input; }
float& DeltaTime() { return H().deltaTime; }
double& Now() { return H().now; }
uint64_t& FrameCount() { return H().frames; }
std::string& AssetsDir() { return H().assetsDir; }
bool& QuitRequested() { return H().quit; }
SDL_Renderer* Renderer() { return H().renderer; }
uint32_t RendererGeneration() { return H().rendererGeneration; }
SDL_Surface* SoftwareTarget() { return H().target; }
bool MixerOpen() { return H().mixerOpen; }
bool Muted() { return H().muted; }
void SetMuted(bool muted) {
  H().muted = muted;
  for (ObjectData* d : scene::All())
    if (d->audio) audio::Apply(*d);
  audio::ApplySourceVolumes();
}
}  // namespace host

// Host ---------------------------------------------------------------------------------------

bool Host::Init(const HostConfig& config, std::string* error) {
  memory::KeepLargeBlocksOutOfTheHeap();
  HostState& s = H();
  s.config = config;
  if (!config.logFile.empty() && !s.log) {
    s.log = std::fopen(config.logFile.c_str(), "a");
    if (!s.log) std::fprintf(stderr, "tavik: cannot write the log %s\n", config.logFile.c_str());
  }
  s.input.screenWidth = std::max(1, config.width);
  s.input.screenHeight = std::max(1, config.height);
  if (config.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (!host::FindAssets(config, error)) return false;
  // Headless runs poll no events, so SDL's own handlers would swallow SIGINT and SIGTERM: they
  // keep their default action and end the process at once.
  if (config.headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  if (!config.headless) host::QuitOnHangUp();

  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Touches come as finger events only (the window loop makes the first finger the primary
  // button), not also as SDL's imitation of a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Game controllers only for the window: the headless runner opens them for its virtual one.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER |
               (config.headless ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
    if (error) *error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  // Without any display SDL falls back to its invisible drivers; a window nobody can see is no
  // game, so the real window accepts them only when asked for by name.
  if (!config.headless && !std::getenv("SDL_VIDEODRIVER")) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy" || name == "evdev") {
      if (error) *error = DisplayFault();
      SDL_Quit();
      return false;
    }
  }
  if (config.headless) {
    EnsureHeadlessTarget(s.input.screenWidth, s.input.screenHeight);
  } else if (!host::OpenWindow(config, error)) {
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  OpenMixer();
  if (s.window) {
    const std::string icon = s.assetsDir + "Icons/tavik.png";
    if (SDL_Surface* surface = resources::DecodeImageFile(icon)) {
      SDL_SetWindowIcon(s.window, surface);
      SDL_FreeSurface(surface);
    }
  }
  Random::Seed(config.seed);
  Debug::Log("random seed " + std::to_string(config.seed));
  physics::Init();
  s.initialised = true;
  return true;
}

void Host::RunFrame(const InputFrame& input, float dt, bool draw) {
  HostState& s = H();
  s.input = input;
  s.input.screenWidth = std::max(1, input.screenWidth);
  s.input.screenHeight = std::max(1, input.screenHeight);
  s.deltaTime = dt;
  s.now += dt;
  s.frames++;
  interpolation::BeginStep();
  audio::BeginFrame();
  s.pauseOffered = false;  // until a frame step asks for it again
  draw::ClearShades();
  gamepad::Merge(s.input, dt);  // a game controller's stick and buttons join the frame's input
  if (s.queuedPress) {
    // A press the game asked for (a focused button taken by a key): a click at its pixel.
    s.queuedPress = false;
    s.input.pointer = s.queuedPressAt;
    s.input.primaryPressed = s.input.primaryReleased = true;
  }
  {
    profiling::PhaseScope scope(profiling::Phase::Starts);
    scene::RunPendingStarts();
  }
  {
    // Fixed physics steps of Time::kStep; at most a third of a second of physics per frame, the
    // rest dropped, so a long frame cannot stall the game in catch-up.
    profiling::PhaseScope scope(profiling::Phase::Physics);
    s.physicsAccumulator = std::min(s.physicsAccumulator + std::max(0.0f, dt), 1.0 / 3.0 + 1e-6);
    constexpr float kStep = static_cast<float>(Time::kStep);
    while (s.physicsAccumulator >= Time::kStep - 1e-6) {
      s.deltaTime = kStep;
      physics::Step(kStep);
      s.physicsAccumulator -= Time::kStep;
    }
    if (s.physicsAccumulator < 0) s.physicsAccumulator = 0;
    s.deltaTime = dt;
  }
  {
    profiling::PhaseScope scope(profiling::Phase::Starts);
    scene::RunPendingStarts();
  }
  {
    profiling::PhaseScope scope(profiling::Phase::Updates);
    scene::RunUpdates();
  }
  {
    profiling::PhaseScope scope(profiling::Phase::Destruction);
    scene::FlushDestroyed();
    memory::ReturnFreedPages(s.frames);
  }
  {
    profiling::PhaseScope scope(profiling::Phase::Audio);
    audio::Update(dt);
    audio::UpdateSources();
  }
  if (s.stepObserver) s.stepObserver();
  if (draw) {
    profiling::PhaseScope scope(profiling::Phase::Drawing);
    if (s.config.headless) EnsureHeadlessTarget(s.input.screenWidth, s.input.screenHeight);
    if (s.window) {
      host::DrawWindowPicture();
      SDL_RenderPresent(s.renderer);
    } else {
      draw::DrawFrame();
    }
  }
}

namespace {
// The headless picture at the screen's size: the target itself, or the internal picture scaled
// to it smoothly (a new surface the caller frees).
SDL_Surface* HeadlessShot(bool* own) {
  HostState& s = H();
  *own = false;
  const int w = std::max(1, s.input.screenWidth), h = std::max(1, s.input.screenHeight);
  if (s.target->w == w && s.target->h == h) return s.target;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return nullptr;
  *own = true;
  if (SDL_SoftStretchLinear(s.target, nullptr, shot, nullptr) != 0)
    SDL_BlitScaled(s.target, nullptr, shot, nullptr);
  return shot;
}
}  // namespace

bool Host::SaveScreenshot(const std::string& pngPath) {
  HostState& s = H();
  if (s.config.headless) {
    EnsureHeadlessTarget(s.input.screenWidth, s.input.screenHeight);
    if (!s.renderer) return false;
    draw::DrawFrame();
    SDL_RenderPresent(s.renderer);
    bool own = false;
    SDL_Surface* shot = HeadlessShot(&own);
    const bool ok = shot && IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (own) SDL_FreeSurface(shot);
    return ok;
  }
  if (!s.renderer) return false;
  host::DrawWindowPicture();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                 shot->pitch) == 0 &&
            IMG_SavePNG(shot, pngPath.c_str()) == 0;
  SDL_FreeSurface(shot);
  return ok;
}

WindowState Host::GetWindowState() {
  HostState& s = H();
  WindowState state{s.config.width, s.config.height, s.config.fullscreen};
  if (!s.window) return state;
  state.fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!state.fullscreen) SDL_GetWindowSize(s.window, &state.width, &state.height);
  return state;
}

void Host::SetFrameObserver(void (*observer)(double seconds)) { H().frameObserver = observer; }
void Host::SetStepObserver(void (*observer)()) { H().stepObserver = observer; }

void Host::Shutdown() {
  HostState& s = H();
  if (!s.initialised) return;
  scene::Clear();
  physics::Shutdown();
  gamepad::Close();
  if (s.mixerOpen) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    s.mixerOpen = false;
  }
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  // Every texture went with the renderer: the resources that still point at theirs (images
  // held until the program ends, the kept copies) must see them as gone, not destroy them again.
  s.rendererGeneration++;
  if (s.target) SDL_FreeSurface(s.target);
  s.target = nullptr;
  if (s.window) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  draw::CloseFonts();
  if (s.log) std::fclose(s.log);
  s.log = nullptr;
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  s.initialised = false;
}
