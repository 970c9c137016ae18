// Rasterised texts kept a while after their text object lets them go: rasterising a bold,
// outlined title costs more than a whole frame's drawing, and the same titles come back.
#include "engine/Text_Pool.h"

#include <SDL.h>

#include <map>

#include "engine/Host_State.h"
#include "engine/Internal.h"

namespace {

struct Raster {
  void* texture = nullptr;
  void* outline = nullptr;
  int w = 0, h = 0, pad = 0;
  uint32_t generation = 0;
  uint64_t releasedAt = 0;
};

// At most this many, the oldest going first: a clock's every second would otherwise pile up.
constexpr size_t kMaxRasters = 24;
constexpr uint64_t kKeptFrames = 500;

struct Pool {
  std::multimap<std::string, Raster> rasters;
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

void Release(TextComp& t) {
  if (t.cacheTexture && host::Renderer() && t.cacheGeneration == host::RendererGeneration()) {
    Pool& p = P();
    p.rasters.emplace(t.cacheKey, Raster{t.cacheTexture, t.cacheOutlineTexture, t.cacheW, t.cacheH,
                                         t.cachePad, t.cacheGeneration, p.frame});
    while (p.rasters.size() > kMaxRasters) {
      auto oldest = p.rasters.begin();
      for (auto it = p.rasters.begin(); it != p.rasters.end(); ++it)
        if (it->second.releasedAt < oldest->second.releasedAt) oldest = it;
      Destroy(oldest->second);
      p.rasters.erase(oldest);
    }
  } else if (t.cacheOutlineTexture && host::Renderer() &&
             t.cacheGeneration == host::RendererGeneration()) {
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t.cacheOutlineTexture));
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
      it = p.rasters.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace text_pool
