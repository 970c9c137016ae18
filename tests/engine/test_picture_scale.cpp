// Scaling the internal picture to the window on the CPU, nearest and smooth: the right pixels at
// any pair of sizes, nothing read or written outside the rows.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/host/Picture_Scale.h"

namespace {

constexpr uint32_t kPadding = 0xDEADBEEF;

// A picture of w x h pixels, each its own number, with `spare` pixels of padding after each row.
struct Picture {
  int w, h, spare;
  std::vector<uint32_t> words;
  Picture(int w_, int h_, int spare_, bool numbered)
      : w(w_), h(h_), spare(spare_), words(static_cast<size_t>((w_ + spare_) * h_), kPadding) {
    if (numbered)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) At(x, y) = static_cast<uint32_t>(0xFF000000u | (y << 12) | x);
  }
  uint32_t& At(int x, int y) { return words[static_cast<size_t>(y * (w + spare) + x)]; }
  PixelRows Rows() {
    return {reinterpret_cast<uint8_t*>(words.data()), w, h,
            static_cast<int>((w + spare) * sizeof(uint32_t))};
  }
};

TEST(PictureScale, EveryPixelTakesThePictureSPixelUnderItsCentre) {
  struct Case {
    int fromW, fromH, toW, toH;
  };
  // Doubled (the 4K window at half), the design size's pixels on 4K (3.38 times), sizes neither
  // 16:9 nor a whole ratio, wider but shorter, smaller, one pixel, the same size.
  const Case cases[] = {{8, 6, 16, 12}, {379, 213, 1280, 720}, {7, 5, 23, 11},  {9, 7, 4, 20},
                        {16, 9, 5, 3},  {1, 1, 3, 2},          {13, 11, 13, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH);
    Picture from(c.fromW, c.fromH, 3, true), to(c.toW, c.toH, 5, false);
    ScalePixelsNearest(from.Rows(), to.Rows());
    int wrong = 0;
    for (int y = 0; y < c.toH; ++y) {
      const int sy = static_cast<int>(std::floor((y + 0.5) * c.fromH / c.toH));
      for (int x = 0; x < c.toW; ++x) {
        const int sx = static_cast<int>(std::floor((x + 0.5) * c.fromW / c.toW));
        wrong += to.At(x, y) != from.At(sx, sy);
      }
      for (int x = c.toW; x < c.toW + to.spare; ++x) wrong += to.At(x, y) != kPadding;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureScale, AnEmptyPictureWritesNothing) {
  for (auto* scale : {&ScalePixelsNearest, &ScalePixelsSmooth}) {
    Picture from(4, 4, 0, true), to(8, 8, 0, false);
    PixelRows none = from.Rows();
    none.w = 0;
    scale(none, to.Rows());
    PixelRows missing = from.Rows();
    missing.pixels = nullptr;
    scale(missing, to.Rows());
    PixelRows flat = to.Rows();
    flat.h = 0;
    scale(from.Rows(), flat);
    for (uint32_t word : to.words) EXPECT_EQ(word, kPadding);
  }
}

// Every byte of a picture of w x h pixels drawn from `seed`, so that each channel differs.
void Scatter(Picture& picture, uint32_t seed) {
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      picture.At(x, y) = seed;
    }
}

// The bilinear mix in double precision: the pixel centre's place on `from`, clamped to it.
double Bilinear(Picture& from, double x, double y, int shift) {
  x = std::fmin(std::fmax(x, 0.0), from.w - 1.0);
  y = std::fmin(std::fmax(y, 0.0), from.h - 1.0);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, from.w - 1), y1 = std::min(y0 + 1, from.h - 1);
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) { return static_cast<double>((from.At(px, py) >> shift) & 255); };
  return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
         (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

TEST(PictureScale, SmoothIsTheBilinearMixWithinTwoStepsOfAByte) {
  struct Case {
    int fromW, fromH, spare, toW, toH;
  };
  // The design size's pixels on 4K's shape (3.38 times), doubled, odd sizes neither 16:9 nor a
  // whole ratio, wider but shorter, smaller, one pixel and one row or column. Rows packed tight
  // (no spare) end where the pixels' memory ends, so a read past them shows under the sanitizer;
  // spare pixels hold a value that would show in the mix.
  const Case cases[] = {{379, 213, 0, 1280, 720}, {8, 6, 3, 16, 12}, {7, 5, 0, 23, 11},
                        {9, 7, 2, 4, 20},         {16, 9, 1, 5, 3},  {1, 1, 0, 3, 2},
                        {13, 1, 0, 31, 4},        {1, 9, 2, 3, 17}};
  for (const Case& c : cases)
    for (uint32_t seed : {1u, 77u}) {  // twice, so that nothing of the last picture stays
      SCOPED_TRACE(testing::Message() << c.fromW << "x" << c.fromH << " to " << c.toW << "x"
                                      << c.toH << " seed " << seed);
      Picture from(c.fromW, c.fromH, c.spare, false), to(c.toW, c.toH, 5, false);
      Scatter(from, seed);
      ScalePixelsSmooth(from.Rows(), to.Rows());
      int wrong = 0;
      for (int y = 0; y < c.toH; ++y) {
        const double sy = (y + 0.5) * c.fromH / c.toH - 0.5;
        for (int x = 0; x < c.toW; ++x) {
          const double sx = (x + 0.5) * c.fromW / c.toW - 0.5;
          for (int shift = 0; shift < 32; shift += 8) {
            const double got = (to.At(x, y) >> shift) & 255;
            wrong += std::fabs(got - Bilinear(from, sx, sy, shift)) > 2.0;
          }
        }
        for (int x = c.toW; x < c.toW + to.spare; ++x) wrong += to.At(x, y) != kPadding;
      }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(PictureScale, SmoothKeepsPixelCentresEdgesAndTheSameSizeExact) {
  // Three times as large: every third pixel's centre is on a pixel's centre of the picture, and
  // the corners are clamped to its corners.
  Picture from(11, 7, 2, false), big(33, 21, 1, false);
  Scatter(from, 5);
  ScalePixelsSmooth(from.Rows(), big.Rows());
  int wrong = 0;
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x) wrong += big.At(3 * x + 1, 3 * y + 1) != from.At(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(big.At(0, 0), from.At(0, 0));
  EXPECT_EQ(big.At(32, 0), from.At(10, 0));
  EXPECT_EQ(big.At(0, 20), from.At(0, 6));
  EXPECT_EQ(big.At(32, 20), from.At(10, 6));
  // The same size, odd, is a copy; a picture of one colour stays that colour at any size.
  Picture same(11, 7, 4, false);
  ScalePixelsSmooth(from.Rows(), same.Rows());
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x) wrong += same.At(x, y) != from.At(x, y);
  Picture flat(5, 3, 0, false), wide(37, 23, 0, false);
  for (uint32_t& word : flat.words) word = 0x80FF017Fu;
  ScalePixelsSmooth(flat.Rows(), wide.Rows());
  for (uint32_t word : wide.words) wrong += word != 0x80FF017Fu;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
