// The software copies' pixel work: an image's pixels, resampled (scaled, mirrored, tinted) or
// rasterised onto a rotated quad into the caller's buffer. Engine-internal; both may be called at
// any time and keep no pointer to the image or the buffer.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

#include "engine/draw/Shared.h"

namespace draw {

// An image's pixels, wherever they are kept: ARGB8888, or one byte a pixel into `palette`.
struct Image {
  const Uint8* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  const Uint32* palette = nullptr;
  Uint32 Texel(int x, int y) const {
    const Uint8* row = pixels + y * pitch;
    return palette ? palette[row[x]] : reinterpret_cast<const Uint32*>(row)[x];
  }
};

// Writes `part` (in pixels of the full dstW x dstH result) of the image's `src` rectangle scaled
// to dstW x dstH, mirrored by `flip` and modulated by `mod`, into `out`. Destination pixel i of n
// takes source pixel (step / 2 + i * step) >> 16 with step = (source length << 16) / n, as SDL
// does.
void Resample(const Image& image, const SDL_Rect& src, int dstW, int dstH, int flip,
              const SDL_Rect& part, const Modulation& mod, Uint32* out, int outPitch);

// Writes the screen pixels `box` of the image's `src` rectangle mapped onto the parallelogram
// q[0], q[1], q[3] (q[0] + s (q[1] - q[0]) + t (q[3] - q[0]), 0 <= s, t < 1), sampled at pixel
// centres and modulated by `mod`; pixels outside it are left transparent.
void Rasterise(const Image& image, const SDL_Rect& src, const SDL_FPoint q[4], const SDL_Rect& box,
               const Modulation& mod, Uint32* out, int outPitch);

}  // namespace draw
