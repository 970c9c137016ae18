// Scaling a picture of 32-bit pixels to another size on the CPU, nearest pixel.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/host/Picture_Scale.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {
// The pixel of `from` (length n) under the centre of pixel i of m: floor((i + 0.5) * n / m).
int Under(int i, int n, int m) {
  return static_cast<int>((static_cast<int64_t>(2 * i + 1) * n) / (2 * static_cast<int64_t>(m)));
}
}  // namespace

void ScalePixelsNearest(const PixelRows& from, const PixelRows& to) {
  if (!from.pixels || !to.pixels || from.w < 1 || from.h < 1 || to.w < 1 || to.h < 1) return;
  static thread_local std::vector<int> columns;
  columns.resize(static_cast<size_t>(to.w));
  for (int x = 0; x < to.w; ++x) columns[static_cast<size_t>(x)] = Under(x, from.w, to.w);
  const size_t rowBytes = static_cast<size_t>(to.w) * sizeof(uint32_t);
  int lastRow = -1;
  const uint8_t* last = nullptr;
  for (int y = 0; y < to.h; ++y) {
    const int row = Under(y, from.h, to.h);
    uint8_t* out = to.pixels + static_cast<ptrdiff_t>(y) * to.pitch;
    if (row == lastRow) {
      std::memcpy(out, last, rowBytes);
      continue;
    }
    const uint8_t* in = from.pixels + static_cast<ptrdiff_t>(row) * from.pitch;
    const uint32_t* src = reinterpret_cast<const uint32_t*>(in);
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    const int* col = columns.data();
    for (int x = 0; x < to.w; ++x) dst[x] = src[col[x]];
    lastRow = row;
    last = out;
  }
}
