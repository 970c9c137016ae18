// A PNG's image data inflated no further than its header declares, before the image library sees
// it: the desktop's check with zlib (Inflation_Desktop.cpp); the browser's build has no zlib of its
// own, and the page loads only the images packed with it (Inflation_Web.cpp).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

// The 32-bit big-endian number at `p`, as PNG writes its lengths and sizes.
inline uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Inflates the image data of `png` (a whole file whose chunks were checked), throwing the output
// away, no further than the `declared` bytes its header gives: a stream that goes on past that (a
// small image followed by gigabytes of compressed zeros) is refused just after the declared size,
// at the cost of inflating that much once (the image library inflates it again; a 64 MB picture's
// data inflates in some 0.1 s). Null when it fits, else the fault.
const char* InflationFault(const std::vector<unsigned char>& png, uint64_t declared);

}  // namespace resources
