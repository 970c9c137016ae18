// The browser's build checks no PNG's inflation: it links no zlib of its own (its image library
// inflates with its own code), and the page loads only the images packed with it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/assets/Inflation.h"

const char* resources::InflationFault(const std::vector<unsigned char>&, uint64_t) {
  return nullptr;
}
