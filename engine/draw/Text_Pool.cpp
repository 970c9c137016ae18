// Rasterised texts kept a while after their text object goes: rasterising a bold, outlined
// title costs more than a whole frame's drawing, and the same titles come back.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/draw/Text_Pool.h"

#include <SDL.h>

#include <map>

#include "engine/Internal.h"
#include "engine/host/Devices.h"

namespace {

struct Raster {
  void* texture = nullptr;
  void* outline = nullptr;
  int w = 0, h = 0, pad = 0;
  uint32_t generation = 0;
  uint64_t releasedAt = 0;
  size_t Bytes() const { return static_cast<size_t>(w) * h * 4 * (outline ? 2 : 1); }
};

// At most this many bytes of pixels, the oldest going first, and none larger than a quarter of
// that (a huge screen's texts): the pool is for the titles that come back, not a cache of all.
constexpr size_t kBudget = 1u << 20;
constexpr uint64_t kKeptFrames = 500;

struct Pool {
  std::multimap<std::string, Raster> rasters;
  size_t bytes = 0;
  uint64_t frame = 0;
};
Pool& P() {
  static auto* pool = new Pool;
  return *pool;
}

void Destroy(const Raster& r) {
  // A texture of an earlier renderer went with that renderer.
  if (!host::Renderer() || r.generation != host::RendererGeneration()) return;
  if (r.texture) SDL_DestroyTexture(static_cast<SDL_Texture*>(r.texture));
  if (r.outline) SDL_DestroyTexture(static_cast<SDL_Texture*>(r.outline));
}

}  // namespace

namespace text_pool {

void Release(TextComp& t, bool keep) {
  Pool& p = P();
  const Raster r{t.cacheTexture, t.cacheOutlineTexture, t.cacheW, t.cacheH,
                 t.cachePad,     t.cacheGeneration,     p.frame};
  if (keep && r.texture && r.Bytes() <= kBudget / 4 && host::Renderer() &&
      r.generation == host::RendererGeneration()) {
    p.rasters.emplace(t.cacheKey, r);
    p.bytes += r.Bytes();
    while (p.bytes > kBudget) {
      auto oldest = p.rasters.begin();
      for (auto it = p.rasters.begin(); it != p.rasters.end(); ++it)
        if (it->second.releasedAt < oldest->second.releasedAt) oldest = it;
      Destroy(oldest->second);
      p.bytes -= oldest->second.Bytes();
      p.rasters.erase(oldest);
    }
  } else {
    Destroy(r);
  }
  t.cacheTexture = t.cacheOutlineTexture = nullptr;
  t.cacheKey.clear();
  t.cacheW = t.cacheH = t.cachePad = 0;
}

bool Take(const std::string& key, TextComp& t) {
  Pool& p = P();
  auto it = p.rasters.find(key);
  if (it == p.rasters.end()) return false;
  const Raster r = it->second;
  p.bytes -= r.Bytes();
  p.rasters.erase(it);
  if (r.generation != host::RendererGeneration()) return false;
  t.cacheTexture = r.texture;
  t.cacheOutlineTexture = r.outline;
  t.cacheW = r.w;
  t.cacheH = r.h;
  t.cachePad = r.pad;
  t.cacheGeneration = r.generation;
  t.cacheKey = key;
  return true;
}

void Trim(uint64_t frame) {
  Pool& p = P();
  p.frame = frame;
  for (auto it = p.rasters.begin(); it != p.rasters.end();) {
    if (it->second.releasedAt + kKeptFrames < frame) {
      Destroy(it->second);
      p.bytes -= it->second.Bytes();
      it = p.rasters.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace text_pool
