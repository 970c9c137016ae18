// tavik-bare-window: the floor under the game window's memory. A bare SDL window of the given
// size with the renderer SDL picks (or SDL_RENDER_DRIVER names), one texture of the window's
// size drawn and presented each refresh for the given seconds, nothing else; prints its peak
// memory and the time from its start to its first picture (and that moment on the monotonic
// clock).
//
//   tavik-bare-window [SECONDS] [WIDTH HEIGHT]
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  const int w = argc > 3 ? std::atoi(argv[2]) : 1136, h = argc > 3 ? std::atoi(argv[3]) : 640;
  const Uint64 start = SDL_GetPerformanceCounter();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tavik-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  // Made once, for the renderer it keeps, as the game makes its window: SDL's software renderer
  // on the plain framebuffer, anything else on OpenGL.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = driver && SDL_strcasecmp(driver, "software") == 0;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, software ? 0 : SDL_WINDOW_OPENGL);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "tavik-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  SDL_Texture* picture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  double first = -1;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 40, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    if (first < 0) {
      first = now;
      // The moment on the monotonic clock, for a launcher to time start-up from exec.
      timespec t{};
      clock_gettime(CLOCK_MONOTONIC, &t);
      std::printf("first picture at monotonic %.6f s\n",
                  static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
    }
    if (now > seconds) break;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "bare window %d x %d, renderer %s: first picture %.1f ms after main, peak memory "
      "%.1f MB\n",
      w, h, info.name ? info.name : "?", first * 1000, usage.ru_maxrss / 1024.0);
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
