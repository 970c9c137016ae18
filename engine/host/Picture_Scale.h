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
