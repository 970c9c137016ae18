// The host's SDL objects, shared by the engine's host, drawing and sound files only.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host {
SDL_Renderer* Renderer();       // null until Init; the window's or the headless one
uint32_t RendererGeneration();  // bumped whenever the renderer is recreated
// The surface the headless software renderer draws into (null with a window), for drawing that
// writes to it directly (engine/draw/Blend.cpp).
SDL_Surface* SoftwareTarget();
// The platform's own window behind an SDL window, 0 where SDL does not tell
// (engine/host/Native.cpp): it changes when SDL remakes the window.
uintptr_t NativeWindow(SDL_Window* window);
bool MixerOpen();  // false: players keep their state but play nothing
bool Muted();
void SetMuted(bool muted);  // and pushes the change to every player
}  // namespace host
