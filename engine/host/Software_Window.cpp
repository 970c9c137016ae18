// The window without a GPU: SDL's software renderer chosen over OpenGL on a software rasteriser,
// and the internal picture scaled by the CPU straight into the window's surface.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <string>

#include "engine/Internal.h"
#include "engine/host/Picture_Scale.h"
#include "engine/host/State.h"

namespace {
bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

namespace host {

bool SoftwareInsteadOfRasteriser(Uint32 vsync) {
  HostState& s = State();
  SDL_RendererInfo info{};
  if (!s.renderer || SDL_GetRendererInfo(s.renderer, &info) != 0 || !info.name) return false;
  // Asked for by name (SDL_RENDER_DRIVER=opengl), OpenGL stays, to measure it or to work round
  // a fault.
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (hint && SDL_strcasecmp(hint, info.name) == 0) return false;
  SDL_DestroyRenderer(s.renderer);
  // The window's own framebuffer (shared memory with the X server), not a texture of a hidden
  // OpenGL renderer that SDL would otherwise put behind the window's surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer) return true;
  Debug::Log(std::string("window: no software renderer (") + SDL_GetError() + "); drawing with " +
             info.name);
  s.renderer = SDL_CreateRenderer(s.window, -1, vsync);
  return false;
}

bool ScaleInternalIntoWindow() {
  HostState& s = State();
  if (!IsSoftwareRenderer(s.renderer) || !s.internal) return false;
  SDL_Surface* window = SDL_GetWindowSurface(s.window);
  if (!window || window->format->BytesPerPixel != 4) return false;
  int iw = 0, ih = 0;
  if (SDL_QueryTexture(s.internal, nullptr, nullptr, &iw, &ih) != 0) return false;
  s.internalPixels.resize(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  // Read in the window surface's own format, so that the scaling only moves pixels.
  if (SDL_RenderReadPixels(s.renderer, nullptr, window->format->format, s.internalPixels.data(),
                           iw * 4) != 0)
    return false;
  SDL_SetRenderTarget(s.renderer, nullptr);
  if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return true;
  ScalePixelsSmooth({reinterpret_cast<uint8_t*>(s.internalPixels.data()), iw, ih, iw * 4},
                    {static_cast<uint8_t*>(window->pixels), window->w, window->h, window->pitch});
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
  return true;
}

}  // namespace host
