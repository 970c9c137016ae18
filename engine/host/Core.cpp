// The host: window or headless target, the frame step, input, time and services.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Internal.h"
#include "engine/host/Devices.h"
#include "engine/host/State.h"

// The installed data folder, as the build's install prefix puts it and as seen from the folder of
// the installed executable: the game finds its data from where it runs, so a copied or moved
// install (a Flatpak, an AppImage, a tree copied elsewhere) finds it too.
#ifndef TAVIK_DATA_DIR
#define TAVIK_DATA_DIR "/usr/share/tavik"
#endif
#ifndef TAVIK_DATA_FROM_BIN
#define TAVIK_DATA_FROM_BIN "../share/tavik"
#endif

namespace {

HostState& H() { return host::State(); }

void HangUpAsTerm(int) { raise(SIGTERM); }  // raise is safe in a signal handler

bool DirExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why `dir` cannot be the game's assets folder (missing, unreadable, without `required` as a
// readable PNG), or an empty string when it can.
std::string AssetsFault(const std::string& dir, const std::string& required) {
  if (!DirExists(dir)) return "there is no folder " + dir;
  const std::string file = dir + required;
  // Opened without blocking and looked at before a byte is read: a FIFO there would stall the
  // start for ever.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "the folder " + dir + " holds no readable " + required;
  struct stat st;
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  unsigned char head[8] = {};
  const ssize_t n = plain ? read(fd, head, sizeof head) : 0;
  close(fd);
  if (!plain) return "the folder " + dir + " holds a " + required + " that is not a plain file";
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, png, sizeof head) != 0)
    return "the folder " + dir + " holds a damaged " + required;
  return {};
}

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

// True when no sound server or card can be there, so that probing one would only fill the log.
bool NoSoundDevice() {
#ifdef __EMSCRIPTEN__
  return false;  // the page's own audio context, which starts with the first click
#endif
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  struct stat st;
  if (stat("/dev/snd", &st) == 0) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && (stat((std::string(runtime) + "/pulse/native").c_str(), &st) == 0 ||
                  stat((std::string(runtime) + "/pipewire-0").c_str(), &st) == 0))
    return false;
  return true;
}

void OpenMixer() {
  HostState& s = H();
  if (NoSoundDevice()) {
    std::fprintf(stderr, "tavik: no sound device; playing silently\n");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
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

// The render driver SDL_CreateRenderer would pick (the one SDL_RENDER_DRIVER names, else the
// first accelerated one, else the first), and the window flag it needs: a window made without
// SDL_WINDOW_OPENGL is destroyed and made again by SDL when an OpenGL renderer is created for
// it (a second window mapped about 35 ms after the first). -1 when SDL lists none.
int ChooseRenderDriver(Uint32* windowFlags) {
  *windowFlags = 0;
  const int n = SDL_GetNumRenderDrivers();
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  int chosen = -1;
  SDL_RendererInfo info{};
  for (int pass = 0; pass < 3 && chosen < 0; ++pass)
    for (int i = 0; i < n && chosen < 0; ++i) {
      if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
      if (pass == 0 ? (hint && SDL_strcasecmp(hint, info.name) == 0)
                    : pass == 2 || (info.flags & SDL_RENDERER_ACCELERATED) != 0)
        chosen = i;
    }
  if (chosen < 0) return -1;
  SDL_GetRenderDriverInfo(chosen, &info);
  const std::string name = info.name;
  if (name == "opengl") {
    *windowFlags = SDL_WINDOW_OPENGL;
    // The context the OpenGL renderer asks for; any other and it remakes the window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  } else if (name == "opengles2") {
    *windowFlags = SDL_WINDOW_OPENGL;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else if (name == "metal") {
    *windowFlags = SDL_WINDOW_METAL;
  } else if (name == "software") {
    // SDL's software renderer draws into the window's surface, which SDL would otherwise give a
    // hidden OpenGL renderer of its own, remaking the window for it: the platform's plain
    // framebuffer instead.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  return chosen;
}

// What draws the window's pictures: the OpenGL renderer string (such as "llvmpipe (LLVM 15.0.6,
// 256 bits)") for an OpenGL renderer, else the SDL renderer's name. Right after the renderer is
// made, while its context is current.
std::string DrawnBy(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "?";
  std::string name = info.name;
  if (name != "opengl" && name != "opengles2" && name != "opengles") return name;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = get ? get(kGlRenderer) : nullptr;
  return gl ? name + " on " + reinterpret_cast<const char*>(gl) : name;
}

// Whether pictures are drawn without a GPU: SDL's software renderer, or OpenGL on one of Mesa's
// software rasterisers.
bool WithoutGpu(const std::string& drawnBy) {
  for (const char* software : {"software", "llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (drawnBy.find(software) != std::string::npos) return true;
  return false;
}

// The first window's place: the size asked for, made smaller (keeping its shape) where it would
// not fit the usable area of the display it opens on (the desktop less its panels), and centred
// in that area. A desktop that tells nothing leaves the size and centres it.
SDL_Rect FitWindow(int width, int height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1)
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  const host::WindowRect fit =
      host::FitWindowTo(width, height, usable.x, usable.y, usable.w, usable.h);
  return {fit.x, fit.y, fit.w, fit.h};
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

// Services -----------------------------------------------------------------------------------

float Time::DeltaTime() { return H().deltaTime; }
double Time::Now() { return H().now; }
uint64_t Time::Frame() { return H().frames; }

Vector2 Input::PointerPosition() { return H().input.pointer; }
bool Input::PrimaryPressed() { return H().input.primaryPressed; }
bool Input::PrimaryReleased() { return H().input.primaryReleased; }
bool Input::SecondaryPressed() { return H().input.secondaryPressed; }
bool Input::KeyPressed(const std::string& name) {
  const auto& keys = H().input.keys;
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}
bool Input::KeyHeld(const std::string& name) {
  const auto& held = H().input.held;
  return std::find(held.begin(), held.end(), name) != held.end();
}
const std::vector<std::string>& Input::KeysPressed() { return H().input.keys; }
void Input::QueuePress(Vector2 pixel) {
  H().queuedPress = true;
  H().queuedPressAt = pixel;
}
bool Input::StickLeads() { return gamepad::StickLeads(); }
bool Input::AnyKeyPressed() {
  const auto& keys = H().input.keys;
  return std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return k != "m"; });
}
bool Input::FocusLost() { return H().input.focusLost; }
bool Input::TouchInUse() { return H().touchInUse; }
void Input::OfferPauseControl() { H().pauseOffered = true; }

int Screen::Width() { return H().input.screenWidth; }
int Screen::Height() { return H().input.screenHeight; }
Vector2 Screen::ToWorld(Vector2 pixel) {
  ObjectData* camera = scene::Get(scene::MainCamera().Id());
  if (!camera || !camera->camera) return {0, 0};
  const float half = camera->camera->halfHeight;
  if (!(half > 1e-4f) || !std::isfinite(half)) return {0, 0};  // nothing is drawn either
  // The same pixels per unit and centre as the drawing.
  const float w = static_cast<float>(Width());
  const float h = static_cast<float>(Height());
  const float ppu = h / (2 * half);
  const Matrix& m = scene::WorldMatrix(*camera);
  return {m.m[0][3] + (pixel.x - w * 0.5f) / ppu, m.m[1][3] + (pixel.y - h * 0.5f) / ppu};
}

Vector2 Screen::ToPixel(Vector2 world) {
  ObjectData* camera = scene::Get(scene::MainCamera().Id());
  if (!camera || !camera->camera) return {0, 0};
  const float half = camera->camera->halfHeight;
  if (!(half > 1e-4f) || !std::isfinite(half)) return {0, 0};
  const float w = static_cast<float>(Width());
  const float h = static_cast<float>(Height());
  const float ppu = h / (2 * half);
  const Matrix& m = scene::WorldMatrix(*camera);
  return {w * 0.5f + (world.x - m.m[0][3]) * ppu, h * 0.5f + (world.y - m.m[1][3]) * ppu};
}

void Application::SetTargetFrameRate(int fps) { H().targetFps = fps > 0 ? fps : 50; }
void Application::Quit() { H().quit = true; }
bool Application::IsQuitting() { return H().quit; }

void Debug::Warn(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  if (HostState& s = H(); s.log) {
    std::fprintf(s.log, "%s\n", line.c_str());
    std::fflush(s.log);
  }
}

std::string Debug::Excerpt(const std::string& text, size_t max) {
  std::string out;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char piece[5] = {static_cast<char>(c), 0};
    if (c < 0x20 || c > 0x7e) std::snprintf(piece, sizeof piece, "\\x%02x", c);
    if (out.size() + std::strlen(piece) > max) break;
    out += piece;
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void Debug::Log(const std::string& line) {
  HostState& s = H();
  if (s.log) {
    std::fprintf(s.log, "%s\n", line.c_str());
    std::fflush(s.log);
  } else if (s.config.verbose) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Host ---------------------------------------------------------------------------------------

std::string Host::ExecutableDir() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  buffer[n] = 0;
  std::string path(buffer);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string Host::InstalledDataDir() {
  const std::string exe = ExecutableDir();
  // Without /proc (ExecutableDir's "./") the folder the build's prefix names.
  if (exe == "./") return TAVIK_DATA_DIR "/";
  // "/usr/games/" + "../share/tavik" is given as "/usr/share/tavik/".
  std::string dir = exe;
  std::string rest = TAVIK_DATA_FROM_BIN;
  while (rest.rfind("../", 0) == 0 && dir.size() > 1) {
    dir.pop_back();
    dir.erase(dir.rfind('/') + 1);
    rest.erase(0, 3);
  }
  return dir + rest + "/";
}

namespace {

// Pixel buffers (textures, kept copies, decoded images) come and go with screens and rounds.
// glibc would raise its mmap threshold past them after the first is freed and carve them from
// the heap, which then fragments and never shrinks (a 300 s run grew by 8 MB); fixed at 256 KB,
// they are mapped and given back whole.
void KeepLargeBlocksOutOfTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace

bool Host::Init(const HostConfig& config, std::string* error) {
  KeepLargeBlocksOutOfTheHeap();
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
  // Assets: given (--data), named by TAVIK_DATA_DIR, the build's folder next to the executable,
  // or the install's, found from the executable's folder.
  std::string dir = config.assetsDir;
  const char* fromEnv = std::getenv("TAVIK_DATA_DIR");
  if (dir.empty() && fromEnv && *fromEnv) dir = fromEnv;
  const std::string installed = InstalledDataDir();
  if (dir.empty())
    dir = DirExists(ExecutableDir() + "assets") ? ExecutableDir() + "assets/" : installed;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  s.assetsDir = dir;
  if (!config.requiredAsset.empty()) {
    if (const std::string why = AssetsFault(dir, config.requiredAsset); !why.empty()) {
      if (error)
        *error = "no game assets: " + why +
                 "; the build makes them (cmake --build build, then run build/tavik), the "
                 "installed game has them in " +
                 installed + ", and --data DIR or TAVIK_DATA_DIR names another folder";
      return false;
    }
  }
  // Headless runs poll no events, so SDL's own handlers would swallow SIGINT and SIGTERM: they
  // keep their default action and end the process at once.
  if (config.headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  if (!config.headless) {
    // SDL turns SIGINT and SIGTERM into a quit that saves the settings; a hang-up (the terminal
    // that started the game closed, the session ending) is passed on as SIGTERM to do the same.
    struct sigaction hangUp {};
    hangUp.sa_handler = HangUpAsTerm;
    sigemptyset(&hangUp.sa_mask);
    sigaction(SIGHUP, &hangUp, nullptr);
  }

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
  } else {
    Uint32 glFlags = 0;
    int driver = ChooseRenderDriver(&glFlags);
    const SDL_Rect place = FitWindow(config.width, config.height);
    const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.window = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.w, place.h,
                                windowFlags | glFlags);
    if (!s.window && glFlags != 0) {
      // No OpenGL library on this system (SDL loads libGL only when asked, and nothing makes a
      // desktop install it): SDL's software renderer in a plain window instead.
      Debug::Log(std::string("window: no OpenGL (") + SDL_GetError() +
                 "); drawing with SDL's software renderer");
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      driver = ChooseRenderDriver(&glFlags);
      s.window = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.w, place.h,
                                  windowFlags | glFlags);
    }
    if (!s.window) {
      if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
      SDL_Quit();
      return false;
    }
    host::KeepXErrorsFromEnding();
    const uintptr_t made = host::NativeWindow(s.window);
    const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    s.renderer = SDL_CreateRenderer(s.window, driver, vsync);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
      if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
      SDL_DestroyWindow(s.window);
      s.window = nullptr;
      SDL_Quit();
      return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_RendererInfo info{};
    s.vsync = SDL_GetRendererInfo(s.renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const std::string drawnBy = DrawnBy(s.renderer);
    // Pictures scaled smoothly where the renderer filters in its texture units (OpenGL, on a GPU
    // or not): the vector art shows no pixel steps at a close zoom or on a large screen. SDL's
    // software renderer keeps nearest-pixel copies, which the engine's own copies match.
    if (info.name && std::string(info.name) != "software")
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    s.renderScale.softwareOnly = WithoutGpu(drawnBy);
    {
      int pw = 1, ph = 1;
      SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
      s.renderScale.Start(static_cast<double>(pw) * ph);
    }
    {
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetWindowPosition(s.window, &x, &y);
      SDL_GetWindowSize(s.window, &w, &h);
      SDL_Rect usable{};
      SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &usable);
      const uintptr_t now = host::NativeWindow(s.window);
      Debug::Log("window: " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                 std::to_string(x) + "," + std::to_string(y) + " in the usable area " +
                 std::to_string(usable.w) + "x" + std::to_string(usable.h) + " at " +
                 std::to_string(usable.x) + "," + std::to_string(usable.y) + "; renderer " +
                 (info.name ? info.name : "?") + "; " +
                 (made == 0 || now == 0 ? "native window unknown"
                  : made == now         ? "made once"
                                        : "made twice"));
      Debug::Log(
          "drawing: " + drawnBy +
          (s.renderScale.softwareOnly ? "; no GPU: the internal picture may be smaller" : ""));
    }
    s.ownPacing = !s.vsync;
    // Pictures are due at fixed moments: ask for the priority games get (a lower nice value, or
    // through the desktop's realtime kit), so that other processes' load delays the wake-up
    // less. Refused, the loop runs as it is.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    host::ReadRefreshRate();
    host::UpdateWindowSize();
#ifdef __EMSCRIPTEN__
    s.touchInUse = webhost::PrimaryPointerIsTouch();
#endif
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
