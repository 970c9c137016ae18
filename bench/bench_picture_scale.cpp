// Cost of scaling the internal picture up to a 4K window on the CPU: nearest pixel and smooth
// (ours) beside SDL's own smooth stretch of one surface into another (what a program would use).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/host/Picture_Scale.h"

namespace {

// The automatic scale's pictures at 4K: the design size's pixels and a little above.
constexpr int kFromSizes[][2] = {{1137, 639}, {1200, 675}};
constexpr int kToW = 3840, kToH = 2160;

struct Pictures {
  std::vector<uint32_t> from, to;
  int fromW, fromH;
  explicit Pictures(int which)
      : from(static_cast<size_t>(kFromSizes[which][0] * kFromSizes[which][1])),
        to(static_cast<size_t>(kToW * kToH)),
        fromW(kFromSizes[which][0]),
        fromH(kFromSizes[which][1]) {
    uint32_t seed = 1;
    for (uint32_t& word : from) word = seed = seed * 1664525u + 1013904223u;
  }
  PixelRows From() { return {reinterpret_cast<uint8_t*>(from.data()), fromW, fromH, fromW * 4}; }
  PixelRows To() { return {reinterpret_cast<uint8_t*>(to.data()), kToW, kToH, kToW * 4}; }
};

template <void (*Scale)(const PixelRows&, const PixelRows&)>
void BM_ScaleUpTo4K(benchmark::State& state) {
  Pictures p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Scale(p.From(), p.To());
    benchmark::DoNotOptimize(p.to.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScaleUpTo4K_SdlSoftStretchLinear(benchmark::State& state) {
  Pictures p(static_cast<int>(state.range(0)));
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(p.from.data(), p.fromW, p.fromH, 32,
                                                         p.fromW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(p.to.data(), kToW, kToH, 32, kToW * 4,
                                                       SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) {
    if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) state.SkipWithError(SDL_GetError());
    benchmark::DoNotOptimize(p.to.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
}

BENCHMARK_TEMPLATE(BM_ScaleUpTo4K, ScalePixelsNearest)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScaleUpTo4K, ScalePixelsSmooth)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleUpTo4K_SdlSoftStretchLinear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
