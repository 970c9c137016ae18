// The cache of the software copies: resampled and rotated copies kept as textures within a
// budget, the images' opaque rows, and the scratch texture for copies drawn once. Engine-internal;
// all of it may be used while drawing only (the textures belong to the current renderer).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/draw/Resample.h"
#include "engine/draw/Shared.h"

namespace draw {

// What a resampled texture holds: the part [px, px + pw) x [py, py + ph) of the image's src
// rectangle scaled to w x h, mirrored by flip and modulated by mod.
struct ScaledKey {
  const SpriteAsset* asset;
  int sx, sy, sw, sh, w, h, flip;
  Uint32 mod;
  int px, py, pw, ph;
  bool operator<(const ScaledKey& o) const {
    return std::tie(asset, sx, sy, sw, sh, w, h, flip, mod, px, py, pw, ph) <
           std::tie(o.asset, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.flip, o.mod, o.px, o.py, o.pw,
                    o.ph);
  }
};
struct ScaledEntry {
  SDL_Texture* texture = nullptr;
  const Uint32* pixels = nullptr;  // the texture's own (the software renderer keeps them in place)
  int pitch = 0;
  uint32_t generation = 0;
  uint64_t lastFrame = 0;
  size_t bytes = 0;
  bool partial = false;  // the part on screen of a large image
  bool rotated = false;  // a rotated copy (see KeptQuad)
  // A rotated copy's rows: the columns [first, second) that are not wholly transparent, so that
  // drawing it blends only those (a thin trail turned 45 degrees fills a tenth of its box).
  std::vector<std::pair<uint16_t, uint16_t>> rows;
};
// Resampled images up to this size are kept whole (crates: a few hundred pixels wide, the same
// size for every crate on screen); of larger ones only the part on screen.
constexpr int64_t kWholePixels = 512 * 512;
// Beyond this the entries not drawn in the current frame are let go, oldest first, and a copy
// that would not fit is not kept. 3 MB holds the lava's part on screen and every crate size; the
// large opaque pictures and the panels at their own size need no kept copy.
constexpr size_t kCacheBudget = 3u << 20;
// Rotated copies have a budget of their own: the reference round's twenty shurikens' trails
// take 1.8 MB at its opening zoom.
constexpr size_t kRotatedBudget = 2u << 20;

struct ScaledCache {
  std::map<ScaledKey, ScaledEntry> entries;
  // Copies made through the scratch texture, by the frame they were last made in: a copy is
  // kept once it repeats unchanged, not while it changes every frame.
  std::map<ScaledKey, uint64_t> seen;
  size_t bytes = 0;         // of the scaled copies
  size_t rotatedBytes = 0;  // of the rotated copies
  uint64_t frame = 0;
  // Screen-wide bands for copies drawn once: with an alpha channel, and without (see DrawUniform).
  struct Scratch {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint32_t generation = 0;
  } scratch[2];
};

// The one cache, made on first use and never freed (textures go with DropCopies).
ScaledCache& Cache();

// Destroys the entry's texture (if its renderer still lives) and lets the entry go.
void DropEntry(ScaledCache& c, std::map<ScaledKey, ScaledEntry>::iterator it);

// The entry kept under `key`, or null; one whose texture went with its renderer is let go.
ScaledEntry* Find(ScaledCache& c, const ScaledKey& key);

// Whether the copy under `key` was made through the scratch texture in this frame or the last.
bool SeenLately(const ScaledCache& c, const ScaledKey& key);

// Files `e`, its texture just made by the current renderer, under `key` (where nothing is yet),
// counting its bytes in its budget.
ScaledEntry& Keep(ScaledCache& c, const ScaledKey& key, ScaledEntry e);

// A new streaming texture of w x h pixels in `format`, locked whole; null (nothing made) when it
// cannot be had.
SDL_Texture* NewLockedTexture(Uint32 format, int w, int h, void** pixels, int* pitch);

// Whether the image was drawn in the last frame (kept or not) at a size other than w x h.
bool Zooming(const ScaledCache& c, const SpriteAsset* asset, int w, int h);

// Lets the copies (scaled, or with `rotated` the rotated ones) not drawn in the current frame go,
// oldest first, until `bytes` more fit in their budget or none is left. True when they fit.
bool MakeRoom(ScaledCache& c, size_t bytes, bool rotated = false);

// Rows of an image that hold no transparent pixel (images never change). Kept by the cache until
// ForgetCopies(asset).
const std::vector<bool>& OpaqueRows(const SpriteAsset* asset, const Image& image);

// Copies drawn once go through the scratch texture this many rows at a time, so that it stays
// small (a band of the screen, not the whole of it).
constexpr int kBandRows = 64;

// The scratch texture (without an alpha channel if `noAlpha`) locked over w x h pixels at its
// top left (h at most kBandRows); null if it cannot be had.
SDL_Texture* LockScratch(int w, int h, int viewW, Uint32** pixels, int* pitch,
                         bool noAlpha = false);

// Rotated copies in the cache carry this in their key's flip.
constexpr int kRotated = -1;

}  // namespace draw
