// The bound on a PNG's inflated image data, checked with zlib.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <zlib.h>

#include <cstring>

#include "engine/assets/Inflation.h"

// Inflates the PNG's IDAT chunks as one continuous zlib stream, discarding the output and counting
// its bytes against `declared`. Returns null or the fault's text; a stream that merely stops short
// gives null.
const char* resources::InflationFault(const std::vector<unsigned char>& d, uint64_t declared) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "out of memory";
  static thread_local unsigned char sink[1 << 16];
  bool ended = false, fault = false, damaged = false;
  // The chunks follow the 8-byte PNG signature.
  size_t at = 8;
  while (!ended && !fault && at + 12 <= d.size()) {
    const uint32_t length = resources::BigEndian(&d[at]);
    if (std::memcmp(&d[at + 4], "IDAT", 4) == 0) {
      z.next_in = const_cast<unsigned char*>(&d[at + 8]);
      z.avail_in = length;
      while (z.avail_in > 0 && !ended && !fault) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        const int r = inflate(&z, Z_NO_FLUSH);
        ended = r == Z_STREAM_END;
        damaged = r != Z_OK && !ended;
        // Tested after at most 64 KiB of new output, so inflation stops soon after passing the
        // limit.
        fault = damaged || z.total_out > declared;
      }
    }
    // Length, type and CRC take 4 bytes each besides the data.
    at += 12 + length;
  }
  const uint64_t out = z.total_out;
  inflateEnd(&z);
  if (damaged) return "a PNG image with damaged image data";
  return out > declared ? "more image data than its size holds" : nullptr;
}
