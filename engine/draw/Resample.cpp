// Resampling and rasterising for the software copies: the per-pixel loops, tints by table lookup.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/draw/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace draw {

// Modulates pixels by table lookups (the divisions cost more than the rest of the copy).
struct Modulator {
  Uint32 a[256], r[256], g[256], b[256];
  explicit Modulator(const Modulation& m) {
    for (Uint32 c = 0; c < 256; ++c) {
      a[c] = (c * m.a / 255) << 24;
      r[c] = (c * m.r / 255) << 16;
      g[c] = (c * m.g / 255) << 8;
      b[c] = c * m.b / 255;
    }
  }
  Uint32 operator()(Uint32 p) const {
    return a[p >> 24] | r[(p >> 16) & 0xFF] | g[(p >> 8) & 0xFF] | b[p & 0xFF];
  }
};

void Resample(const Image& image, const SDL_Rect& src, int dstW, int dstH, int flip,
              const SDL_Rect& part, const Modulation& mod, Uint32* out, int outPitch) {
  const uint64_t stepX = (static_cast<uint64_t>(src.w) << 16) / static_cast<uint64_t>(dstW);
  const uint64_t stepY = (static_cast<uint64_t>(src.h) << 16) / static_cast<uint64_t>(dstH);
  static std::vector<int> columns;
  columns.resize(static_cast<size_t>(part.w));
  for (int i = 0; i < part.w; ++i) {
    int d = part.x + i;
    if (flip & SDL_FLIP_HORIZONTAL) d = dstW - 1 - d;
    columns[static_cast<size_t>(i)] = src.x + static_cast<int>((stepX / 2 + d * stepX) >> 16);
  }
  const Uint8* pixels = image.pixels;
  const bool plain = mod.Identity();
  static Modulator apply{Modulation{}};
  if (!plain) apply = Modulator(mod);
  // A palette is modulated once, not every pixel.
  Uint32 palette[256];
  if (image.palette)
    for (int k = 0; k < 256; ++k) palette[k] = plain ? image.palette[k] : apply(image.palette[k]);
  int lastRow = -1;
  const Uint32* lastLine = nullptr;
  for (int j = 0; j < part.h; ++j) {
    int d = part.y + j;
    if (flip & SDL_FLIP_VERTICAL) d = dstH - 1 - d;
    const int row = src.y + static_cast<int>((stepY / 2 + d * stepY) >> 16);
    Uint32* line = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) + j * outPitch);
    // Scaled up, neighbouring lines come from the same source row: copy the one just made.
    if (row == lastRow) {
      std::memcpy(line, lastLine, static_cast<size_t>(part.w) * sizeof(Uint32));
      continue;
    }
    lastRow = row;
    lastLine = line;
    if (image.palette) {
      const Uint8* in = pixels + row * image.pitch;
      for (int i = 0; i < part.w; ++i) line[i] = palette[in[columns[static_cast<size_t>(i)]]];
      continue;
    }
    const Uint32* in = reinterpret_cast<const Uint32*>(pixels + row * image.pitch);
    if (plain) {
      for (int i = 0; i < part.w; ++i) line[i] = in[columns[static_cast<size_t>(i)]];
    } else {
      for (int i = 0; i < part.w; ++i) line[i] = apply(in[columns[static_cast<size_t>(i)]]);
    }
  }
}

void Rasterise(const Image& image, const SDL_Rect& src, const SDL_FPoint q[4], const SDL_Rect& box,
               const Modulation& mod, Uint32* out, int outPitch) {
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;
  const float det = ex * fy - ey * fx;
  // (s, t) of a screen point p: the inverse of the 2 x 2 matrix [e f].
  const float sx = fy / det, sy = -fx / det, tx = -ey / det, ty = ex / det;
  const bool plain = mod.Identity();
  static Modulator apply{Modulation{}};
  if (!plain) apply = Modulator(mod);
  // The columns [lo, hi) where 0 <= f0 + k i < 1, widened by one to be safe from rounding.
  auto span = [&](float f0, float k, int& lo, int& hi) {
    if (std::fabs(k) < 1e-9f) {
      if (!(f0 >= 0 && f0 < 1)) hi = lo;
      return;
    }
    float a = -f0 / k, b = (1 - f0) / k;
    if (a > b) std::swap(a, b);
    const float w = static_cast<float>(box.w);
    lo = std::max(lo, static_cast<int>(std::clamp(std::floor(a) - 1, 0.0f, w)));
    hi = std::min(hi, static_cast<int>(std::clamp(std::ceil(b) + 1, 0.0f, w)));
  };
  for (int j = 0; j < box.h; ++j) {
    Uint32* line = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) + j * outPitch);
    const float py = box.y + j + 0.5f - q[0].y, px = box.x + 0.5f - q[0].x;
    const float s0 = sx * px + sy * py, t0 = tx * px + ty * py;
    int lo = 0, hi = box.w;
    span(s0, sx, lo, hi);
    span(t0, tx, lo, hi);
    if (hi < lo) hi = lo;
    std::fill(line, line + lo, 0u);
    for (int i = lo; i < hi; ++i) {
      const float s = s0 + sx * i, t = t0 + tx * i;
      if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) {
        line[i] = 0;
        continue;
      }
      const int u = std::min(src.w - 1, static_cast<int>(s * src.w));
      const int v = std::min(src.h - 1, static_cast<int>(t * src.h));
      const Uint32 p = image.Texel(src.x + u, src.y + v);
      line[i] = plain ? p : apply(p);
    }
    std::fill(line + hi, line + box.w, 0u);
  }
}

}  // namespace draw
