// Scaling the internal picture to the window on the CPU: every window pixel takes the picture's
// pixel under its centre, at any pair of sizes, and nothing outside the rows is written.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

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
  Picture from(4, 4, 0, true), to(8, 8, 0, false);
  PixelRows none = from.Rows();
  none.w = 0;
  ScalePixelsNearest(none, to.Rows());
  PixelRows missing = from.Rows();
  missing.pixels = nullptr;
  ScalePixelsNearest(missing, to.Rows());
  PixelRows flat = to.Rows();
  flat.h = 0;
  ScalePixelsNearest(from.Rows(), flat);
  for (uint32_t word : to.words) EXPECT_EQ(word, kPadding);
}

}  // namespace
