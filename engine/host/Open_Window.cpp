// Opening the real window: the render driver and the window flags it needs, the window's place on
// the display, its renderer, and the log's account of what draws the pictures.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Internal.h"
#include "engine/host/Devices.h"
#include "engine/host/Platform.h"
#include "engine/host/State.h"

namespace {

HostState& H() { return host::State(); }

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

// The log's account of the window: its size and place, the usable area, the renderer, whether
// SDL made the window twice (`made`: the native window right after it was made), what draws.
void LogWindow(uintptr_t made, const SDL_RendererInfo& info, const std::string& drawnBy) {
  HostState& s = H();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s.window, &x, &y);
  SDL_GetWindowSize(s.window, &w, &h);
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &usable);
  const uintptr_t now = host::NativeWindow(s.window);
  Debug::Log("window: " + std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) +
             "," + std::to_string(y) + " in the usable area " + std::to_string(usable.w) + "x" +
             std::to_string(usable.h) + " at " + std::to_string(usable.x) + "," +
             std::to_string(usable.y) + "; renderer " + (info.name ? info.name : "?") + "; " +
             (made == 0 || now == 0 ? "native window unknown"
              : made == now         ? "made once"
                                    : "made twice"));
  Debug::Log("drawing: " + drawnBy +
             (s.renderScale.softwareOnly ? "; no GPU: the internal picture may be smaller" : ""));
}

// The window and its renderer (vertical sync as the configuration asks, where the driver offers
// it), and the native window right after it was made. False, with the reason, when either cannot
// be made; SDL is then closed. `firstDrawnBy` is what drew the first renderer made, `replaced`
// whether SDL's software renderer took its place.
bool MakeWindow(const HostConfig& config, uintptr_t* made, std::string* firstDrawnBy,
                bool* replaced, std::string* error) {
  HostState& s = H();
  // A display that cannot give OpenGL a GPU: SDL's software renderer from the start, without
  // loading the software rasteriser (some 60 MB) only to replace it (SoftwareInsteadOfRasteriser).
  // SDL_RENDER_DRIVER, where it names a driver, still decides.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((!asked || !*asked) && !host::DisplayMayHaveGpu())
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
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
  host::OnWindowOpened();
  *made = host::NativeWindow(s.window);
  const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  s.renderer = SDL_CreateRenderer(s.window, driver, vsync);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  // Without a GPU, SDL's software renderer rather than OpenGL on the CPU.
  *firstDrawnBy = s.renderer ? DrawnBy(s.renderer) : "";
  *replaced = WithoutGpu(*firstDrawnBy) && *firstDrawnBy != "software" &&
              host::SoftwareInsteadOfRasteriser(vsync);
  if (!s.renderer) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    return false;
  }
  return true;
}

}  // namespace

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

bool host::OpenWindow(const HostConfig& config, std::string* error) {
  uintptr_t made = 0;
  std::string firstDrawnBy;
  bool replaced = false;
  if (!MakeWindow(config, &made, &firstDrawnBy, &replaced, error)) return false;
  HostState& s = H();
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_RendererInfo info{};
  s.vsync =
      SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // SDL's software renderer takes the sync flag but presents at once: its first pictures came
  // 3 ms apart for a quarter of a second, until the loop's check gave up on the sync. The
  // loop's own clock paces it from the first picture.
  if (s.vsync && info.name && std::string(info.name) == "software") {
    SDL_RenderSetVSync(s.renderer, 0);
    s.vsync = false;
  }
  const std::string drawnBy =
      DrawnBy(s.renderer) + (replaced ? " (instead of " + firstDrawnBy + ")" : "");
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
  LogWindow(made, info, drawnBy);
  s.ownPacing = !s.vsync;
  // Pictures are due at fixed moments: ask for the priority games get (a lower nice value, or
  // through the desktop's realtime kit), so that other processes' load delays the wake-up
  // less. Refused, the loop runs as it is.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  host::ReadRefreshRate();
  host::UpdateWindowSize();
  return true;
}
