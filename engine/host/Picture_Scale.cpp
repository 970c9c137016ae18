// Scaling a picture of 32-bit pixels to another size on the CPU, nearest pixel or smooth.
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

// On x86-64 the byte mixes are also built for AVX2 (twice the bytes at once) and the loader
// picks the build the processor runs; an attribute cannot be named any other way.
#if defined(__x86_64__)
#define TAVIK_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define TAVIK_WIDE_VECTORS [[gnu::noinline]]
#endif
namespace {
// Where pixel i of m falls on a line of n pixels, to the nearest 1/256th of a pixel from the first
// pixel's centre, clamped to the line: the pixel `first` and the weight `next` (0 to 255) of the
// one after.
struct Tap {
  int first = 0, next = 0;
};

Tap TapAt(int i, int n, int m) {
  const int64_t at =
      (static_cast<int64_t>(2 * i + 1) * n * 256 + m) / (2 * static_cast<int64_t>(m)) - 128;
  if (at <= 0) return {0, 0};
  const int first = static_cast<int>(at >> 8);
  if (first >= n - 1) return {n - 1, 0};
  return {first, static_cast<int>(at & 255)};
}

// Byte by byte, in 16 bits (255 * 256 + 128 fits), in blocks of a fixed length and on rows that
// do not overlap, so that the compiler mixes a block at once even at -O2. `next` is each byte's
// weight of `b` (0 to 255). Never inlined (the clones are not): inlined, the rows would
// lose `__restrict`.
TAVIK_WIDE_VECTORS void MixBytes(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                 const uint8_t* __restrict next, uint8_t* __restrict out,
                                 size_t bytes) {
  constexpr size_t kBlock = 32;
  auto mix = [&](size_t k) {
    const uint16_t f = next[k], g = static_cast<uint16_t>(256 - f);
    out[k] = static_cast<uint8_t>(static_cast<uint16_t>(a[k] * g + b[k] * f + 128) >> 8);
  };
  size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock)
    for (size_t k = i; k < i + kBlock; ++k) mix(k);
  for (; i < bytes; ++i) mix(i);
}

// The same with one weight for the whole row.
TAVIK_WIDE_VECTORS void MixRows(const uint8_t* __restrict a, const uint8_t* __restrict b, int next,
                                uint8_t* __restrict out, size_t bytes) {
  constexpr size_t kBlock = 32;
  const uint16_t f = static_cast<uint16_t>(next), g = static_cast<uint16_t>(256 - next);
  auto mix = [&](size_t k) {
    out[k] = static_cast<uint8_t>(static_cast<uint16_t>(a[k] * g + b[k] * f + 128) >> 8);
  };
  size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock)
    for (size_t k = i; k < i + kBlock; ++k) mix(k);
  for (; i < bytes; ++i) mix(i);
}

// The taps of one pair of sizes, and the two rows of `from` scaled across.
struct SmoothScaler {
  int fromW = 0, fromH = 0, toW = 0, toH = 0;
  int paired = 0;  // the columns before those on the last pixel, which have one after it
  std::vector<Tap> columns, rows;
  std::vector<uint32_t> across[2], left, right;
  std::vector<uint8_t> columnWeights;  // each column's `next`, once for each of its four bytes
  int acrossRow[2] = {-1, -1};

  void Fit(const PixelRows& from, const PixelRows& to) {
    acrossRow[0] = acrossRow[1] = -1;
    if (from.w == fromW && from.h == fromH && to.w == toW && to.h == toH) return;
    fromW = from.w, fromH = from.h, toW = to.w, toH = to.h;
    columns.resize(static_cast<size_t>(toW));
    for (int x = 0; x < toW; ++x) columns[static_cast<size_t>(x)] = TapAt(x, fromW, toW);
    paired = 0;
    while (paired < toW && columns[static_cast<size_t>(paired)].first < fromW - 1) ++paired;
    rows.resize(static_cast<size_t>(toH));
    for (int y = 0; y < toH; ++y) rows[static_cast<size_t>(y)] = TapAt(y, fromH, toH);
    for (std::vector<uint32_t>& row : across) row.resize(static_cast<size_t>(toW));
    left.resize(static_cast<size_t>(toW));
    right.resize(static_cast<size_t>(toW));
    columnWeights.resize(static_cast<size_t>(toW) * 4);
    for (size_t i = 0; i < columnWeights.size(); ++i)
      columnWeights[i] = static_cast<uint8_t>(columns[i / 4].next);
  }

  // Row `row` of `from` scaled across, kept in one of the two buffers.
  const uint32_t* Across(const PixelRows& from, int row) {
    for (int k = 0; k < 2; ++k)
      if (acrossRow[k] == row) return across[k].data();
    // Replace the buffer that does not hold the row just below (still needed next).
    const int k = acrossRow[0] == row - 1 ? 1 : 0;
    acrossRow[k] = row;
    const uint32_t* src =
        reinterpret_cast<const uint32_t*>(from.pixels + static_cast<ptrdiff_t>(row) * from.pitch);
    uint32_t* out = across[k].data();
    // The two pixels each side first, then their mix byte by byte as the rows' mix below.
    const Tap* tap = columns.data();
    const int last = fromW - 1;
    int x = 0;
    for (; x < paired; ++x) {  // both in one load
      uint64_t both = 0;
      std::memcpy(&both, src + tap[x].first, sizeof both);
      left[static_cast<size_t>(x)] = static_cast<uint32_t>(both);
      right[static_cast<size_t>(x)] = static_cast<uint32_t>(both >> 32);
    }
    for (; x < toW; ++x) left[static_cast<size_t>(x)] = right[static_cast<size_t>(x)] = src[last];
    MixBytes(reinterpret_cast<const uint8_t*>(left.data()),
             reinterpret_cast<const uint8_t*>(right.data()), columnWeights.data(),
             reinterpret_cast<uint8_t*>(out), static_cast<size_t>(toW) * 4);
    return out;
  }
};

}  // namespace

void ScalePixelsSmooth(const PixelRows& from, const PixelRows& to) {
  if (!from.pixels || !to.pixels || from.w < 1 || from.h < 1 || to.w < 1 || to.h < 1) return;
  static thread_local SmoothScaler scaler;
  scaler.Fit(from, to);
  const size_t rowBytes = static_cast<size_t>(to.w) * sizeof(uint32_t);
  for (int y = 0; y < to.h; ++y) {
    const Tap tap = scaler.rows[static_cast<size_t>(y)];
    uint8_t* out = to.pixels + static_cast<ptrdiff_t>(y) * to.pitch;
    const uint8_t* a = reinterpret_cast<const uint8_t*>(scaler.Across(from, tap.first));
    if (tap.next == 0) {
      std::memcpy(out, a, rowBytes);
      continue;
    }
    const uint8_t* b = reinterpret_cast<const uint8_t*>(scaler.Across(from, tap.first + 1));
    MixRows(a, b, tap.next, out, rowBytes);
  }
}
