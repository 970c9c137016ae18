// Scaling a picture of 32-bit pixels to another size on the CPU: the internal picture to the
// window where SDL's software renderer draws it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

// Pixels of 32 bits, `pitch` bytes from one row to the next. Plain view; the caller owns them.
struct PixelRows {
  uint8_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
};

// Writes `from` scaled to the whole of `to`, each pixel of `to` taking the one of `from` under
// its centre (a picture half the size comes out with every pixel doubled each way). Rows of `to`
// that take the same row of `from` are copied from the first, so that the work is little more
// than writing `to` once. Either may be empty (nothing is written). Any thread.
void ScalePixelsNearest(const PixelRows& from, const PixelRows& to);

// Writes `from` scaled to the whole of `to`, each byte the bilinear mix of the four pixels of
// `from` around the centre of the pixel of `to` (clamped at the edges; at the same size a copy),
// in 8-bit fixed point. Each row of `from` is scaled across once into a row kept for the next
// rows of `to`, which only mix two such rows. The weights are kept while the pair of sizes holds
// and the rows' buffers grow only with the size, so a picture allocates nothing. Either may be
// empty (nothing is written). Any thread; each thread keeps its own buffers.
void ScalePixelsSmooth(const PixelRows& from, const PixelRows& to);
