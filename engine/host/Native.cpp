// The platform's own window behind an SDL window. Apart from the other host files because the
// window system's headers (X11's) name types the engine's own interface names too.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

#include "engine/host/Devices.h"

uintptr_t host::NativeWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<uintptr_t>(info.info.x11.window);
#endif
  return 0;
}
