// The software copies' cache: looking up, making room, trimming after each frame, forgetting an
// image; the images' opaque rows and the scratch texture.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/draw/Copy_Cache.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/draw/Text_Pool.h"
#include "engine/host/Devices.h"

namespace draw {

// Keeps scaled and rotated copies of images as textures, filed by image, shape and tint, so that a
// repeated draw costs one plain copy. A drawer looks a key up with Find, asks SeenLately whether
// it repeats, has MakeRoom free bytes, then files the new texture with Keep. Scaled and rotated
// copies have separate byte counts and budgets, and one frame counter dates them all. TrimCache
// runs after each frame, and ForgetCopies must run before an image's address can be reused.
std::map<const SpriteAsset*, std::vector<bool>>& OpaqueRowsByImage() {
  static auto* rows = new std::map<const SpriteAsset*, std::vector<bool>>;
  return *rows;
}
// Scans the image once and files the answer under the asset's address; later calls ignore `image`,
// so changed pixels go unnoticed until ForgetCopies. The reference holds until then, as map nodes
// do not move.
const std::vector<bool>& OpaqueRows(const SpriteAsset* asset, const Image& image) {
  auto& rows = OpaqueRowsByImage();
  auto it = rows.find(asset);
  if (it != rows.end()) return it->second;
  std::vector<bool> opaque(static_cast<size_t>(image.h));
  for (int y = 0; y < image.h; ++y) {
    bool all = true;
    for (int x = 0; x < image.w && all; ++x) all = (image.Texel(x, y) >> 24) == 0xFF;
    opaque[static_cast<size_t>(y)] = all;
  }
  return rows.emplace(asset, std::move(opaque)).first->second;
}

ScaledCache& Cache() {
  static auto* cache = new ScaledCache;
  return *cache;
}

// The bytes come off the count before the erase, which ends both the entry and `it`: a loop must
// step past it first. A texture of an earlier renderer is not destroyed again.
void DropEntry(ScaledCache& c, std::map<ScaledKey, ScaledEntry>::iterator it) {
  if (it->second.texture && it->second.generation == host::RendererGeneration())
    SDL_DestroyTexture(it->second.texture);
  (it->second.rotated ? c.rotatedBytes : c.bytes) -= it->second.bytes;
  c.entries.erase(it);
}

ScaledEntry* Find(ScaledCache& c, const ScaledKey& key) {
  auto it = c.entries.find(key);
  if (it == c.entries.end()) return nullptr;
  if (it->second.generation != host::RendererGeneration()) {
    DropEntry(c, it);  // its texture went with its renderer
    return nullptr;
  }
  return &it->second;
}

// A key noted in frame 41 still counts in frame 42, but not in 43.
bool SeenLately(const ScaledCache& c, const ScaledKey& key) {
  auto seen = c.seen.find(key);
  return seen != c.seen.end() && seen->second + 1 >= c.frame;
}

// Needs a key not yet kept: emplace would leave the old entry in place with the new bytes already
// counted.
ScaledEntry& Keep(ScaledCache& c, const ScaledKey& key, ScaledEntry e) {
  e.generation = host::RendererGeneration();
  (e.rotated ? c.rotatedBytes : c.bytes) += e.bytes;
  return c.entries.emplace(key, std::move(e)).first->second;
}

// The texture comes back locked, so the caller must unlock it before drawing.
SDL_Texture* NewLockedTexture(Uint32 format, int w, int h, void** pixels, int* pitch) {
  SDL_Texture* t = SDL_CreateTexture(host::Renderer(), format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t && SDL_LockTexture(t, nullptr, pixels, pitch) == 0) return t;
  if (t) SDL_DestroyTexture(t);
  return nullptr;
}

uint64_t& FrameCount() { return Cache().frame; }

bool Zooming(const ScaledCache& c, const SpriteAsset* asset, int w, int h) {
  // An image drawn 100 wide in frame 9 and asked for at 104 in frame 10 is zooming.
  auto other = [&](const ScaledKey& k, uint64_t frame) {
    return k.asset == asset && frame + 1 >= c.frame && (k.w != w || k.h != h);
  };
  for (const auto& [k, e] : c.entries)
    if (other(k, e.lastFrame)) return true;
  for (const auto& [k, frame] : c.seen)
    if (other(k, frame)) return true;
  return false;
}

bool MakeRoom(ScaledCache& c, size_t bytes, bool rotated) {
  // A reference, so that the loop sees each DropEntry lower the count.
  const size_t& used = rotated ? c.rotatedBytes : c.bytes;
  const size_t budget = rotated ? kRotatedBudget : kCacheBudget;
  while (used + bytes > budget) {
    auto oldest = c.entries.end();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
      if (it->second.rotated == rotated && it->second.lastFrame < c.frame &&
          (oldest == c.entries.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
    // Whatever is left was drawn in this frame and stays, even over budget.
    if (oldest == c.entries.end()) break;
    DropEntry(c, oldest);
  }
  return used + bytes <= budget;
}

// Called after each frame: keeps the cache within its budget without dropping what is in use.
void TrimCache() {
  ReleaseIdleTextures();
  text_pool::Trim(Cache().frame);
  ScaledCache& c = Cache();
  for (auto it = c.seen.begin(); it != c.seen.end();)
    it = it->second < c.frame ? c.seen.erase(it) : std::next(it);
  // Copies not drawn for a second go whatever the budget (the sizes a zoom passed through, the
  // crates of a round that ended).
  constexpr uint64_t kIdleFrames = 50;
  // A copy last drawn in frame 100 goes at frame 151.
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    auto next = std::next(it);
    if (it->second.lastFrame + kIdleFrames < c.frame) DropEntry(c, it);
    it = next;
  }
  MakeRoom(c, 0);
  MakeRoom(c, 0, true);
}

// `h` may be at most kBandRows, the height the texture always gets; the width grows when a wider
// band comes.
SDL_Texture* LockScratch(int w, int h, int viewW, Uint32** pixels, int* pitch, bool noAlpha) {
  ScaledCache::Scratch& sc = Cache().scratch[noAlpha ? 1 : 0];
  if (!sc.texture || sc.generation != host::RendererGeneration() || sc.w < w || sc.h < h) {
    if (sc.texture && sc.generation == host::RendererGeneration()) SDL_DestroyTexture(sc.texture);
    sc.w = std::max(viewW, w);
    sc.h = kBandRows;
    sc.texture = SDL_CreateTexture(host::Renderer(),
                                   noAlpha ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, sc.w, sc.h);
    sc.generation = host::RendererGeneration();
    if (!sc.texture) return nullptr;
  }
  // Only the band's corner is locked, yet `pitch` is still the whole texture's row.
  const SDL_Rect area{0, 0, w, h};
  void* p = nullptr;
  if (SDL_LockTexture(sc.texture, &area, &p, pitch) != 0) return nullptr;
  *pixels = static_cast<Uint32*>(p);
  return sc.texture;
}

void ForgetCopies(const SpriteAsset* a) {
  // Another asset may later be made at the same address.
  ScaledCache& c = Cache();
  // The post-increment moves `it` on before DropEntry erases the old place.
  for (auto it = c.entries.begin(); it != c.entries.end();)
    it->first.asset == a ? DropEntry(c, it++) : void(++it);
  for (auto it = c.seen.begin(); it != c.seen.end();)
    it = it->first.asset == a ? c.seen.erase(it) : std::next(it);
  OpaqueRowsByImage().erase(a);
}

void DropCopies() {
  ScaledCache& c = Cache();
  while (!c.entries.empty()) DropEntry(c, c.entries.begin());
}

}  // namespace draw
