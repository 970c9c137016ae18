// The heap kept small while the game runs: large blocks mapped apart, freed pages given back.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>

#include "engine/Internal.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void memory::ReturnFreedPages(uint64_t frame) {
#ifdef __GLIBC__
  // glibc hands back only the free memory at the top of its heap; the pages of the blocks freed
  // in its middle (a round's objects and textures, the death screen's) stay counted as the
  // process's until they are asked back: 3 MB of a busy five-minute run. Five times a second
  // costs nothing measurable in the frame steps.
  if (frame % 10 == 0) malloc_trim(0);
#else
  (void)frame;
#endif
}

// Pixel buffers (textures, kept copies, decoded images) come and go with screens and rounds.
// glibc would raise its mmap threshold past them after the first is freed and carve them from
// the heap, which then fragments and never shrinks (a 300 s run grew by 8 MB); fixed at 256 KB,
// they are mapped and given back whole.
void memory::KeepLargeBlocksOutOfTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
