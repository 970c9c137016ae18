// The software renderer's own copies: scaled, mirrored, tinted and rotated images resampled
// here and kept in a cache, SDL then copying the result plainly.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/draw/Blend.h"
#include "engine/draw/Shared.h"
#include "engine/draw/Text_Pool.h"
#include "engine/host/Devices.h"

namespace draw {

// Software-renderer shortcuts -----------------------------------------------------------------
// SDL's software renderer is quick only at plain copies: an unscaled image, blended or not, with
// no colour modulation (about 2 ns a pixel). Scaling, tinting or rotating an image sends it
// through a generic per-pixel path (15 ns a pixel), and a scaled copy reaching past the screen
// edge first scales the whole image into a temporary surface (the lava at a close zoom is 5,500 x
// 1,100 pixels: 7 ms). So with the software renderer, scaled, mirrored, tinted and rotated
// copies are resampled and tinted here, and SDL then makes a plain copy of the result. Scaled
// and mirrored copies pick exactly SDL's source pixels; blended pixels may round up to two levels
// differently from SDL's slow path; rotated copies may pick a neighbouring texel.

bool shortcutsEnabled = true;

// A paletted image that the software renderer's shortcuts draw straight from its own pixels,
// without a texture (a texture holds four bytes a pixel).
bool OwnPixels(const SpriteAsset& a) {
  if (a.palette.empty() || !shortcutsEnabled || !SoftwareRenderer()) return false;
  a.drawnFrame = FrameCount();
  return true;
}

bool SoftwareRenderer() {
  static uint32_t generation = 0;
  static bool software = false;
  if (generation != host::RendererGeneration()) {
    SDL_RendererInfo info;
    software = host::Renderer() && SDL_GetRendererInfo(host::Renderer(), &info) == 0 &&
               (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    generation = host::RendererGeneration();
  }
  return software;
}

// Modulates pixels by table lookups (the divisions cost more than the rest of the copy).
struct Modulator {
  Uint32 a[256], r[256], g[256], b[256];
  explicit Modulator(const Modulation& m) {
    for (Uint32 c = 0; c < 256; ++c) {
      a[c] = (c * m.a / 255) << 24;
      r[c] = (c * m.r / 255) << 16;
      g[c] = (c * m.g / 255) << 8;
      b[c] = c * m.b / 255;
    }
  }
  Uint32 operator()(Uint32 p) const {
    return a[p >> 24] | r[(p >> 16) & 0xFF] | g[(p >> 8) & 0xFF] | b[p & 0xFF];
  }
};

Look LookOf(const SpriteAsset* asset, Color c) {
  Look look;
  if (!IsWhite(c)) look.mod = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
  look.mode = asset && asset->opaque && !(c.a < 1) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  return look;
}

// An image's pixels, wherever they are kept: ARGB8888, or one byte a pixel into `palette`.
struct Image {
  const Uint8* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  const Uint32* palette = nullptr;
  Uint32 Texel(int x, int y) const {
    const Uint8* row = pixels + y * pitch;
    return palette ? palette[row[x]] : reinterpret_cast<const Uint32*>(row)[x];
  }
};

// Writes `part` (in pixels of the full dstW x dstH result) of the image's `src` rectangle scaled
// to dstW x dstH, mirrored by `flip` and modulated by `mod`, into `out`. Destination pixel i of n
// takes source pixel (step / 2 + i * step) >> 16 with step = (source length << 16) / n, as SDL
// does.
void Resample(const Image& image, const SDL_Rect& src, int dstW, int dstH, int flip,
              const SDL_Rect& part, const Modulation& mod, Uint32* out, int outPitch) {
  const uint64_t stepX = (static_cast<uint64_t>(src.w) << 16) / static_cast<uint64_t>(dstW);
  const uint64_t stepY = (static_cast<uint64_t>(src.h) << 16) / static_cast<uint64_t>(dstH);
  static std::vector<int> columns;
  columns.resize(static_cast<size_t>(part.w));
  for (int i = 0; i < part.w; ++i) {
    int d = part.x + i;
    if (flip & SDL_FLIP_HORIZONTAL) d = dstW - 1 - d;
    columns[static_cast<size_t>(i)] = src.x + static_cast<int>((stepX / 2 + d * stepX) >> 16);
  }
  const Uint8* pixels = image.pixels;
  const bool plain = mod.Identity();
  static Modulator apply{Modulation{}};
  if (!plain) apply = Modulator(mod);
  // A palette is modulated once, not every pixel.
  Uint32 palette[256];
  if (image.palette)
    for (int k = 0; k < 256; ++k) palette[k] = plain ? image.palette[k] : apply(image.palette[k]);
  int lastRow = -1;
  const Uint32* lastLine = nullptr;
  for (int j = 0; j < part.h; ++j) {
    int d = part.y + j;
    if (flip & SDL_FLIP_VERTICAL) d = dstH - 1 - d;
    const int row = src.y + static_cast<int>((stepY / 2 + d * stepY) >> 16);
    Uint32* line = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) + j * outPitch);
    // Scaled up, neighbouring lines come from the same source row: copy the one just made.
    if (row == lastRow) {
      std::memcpy(line, lastLine, static_cast<size_t>(part.w) * sizeof(Uint32));
      continue;
    }
    lastRow = row;
    lastLine = line;
    if (image.palette) {
      const Uint8* in = pixels + row * image.pitch;
      for (int i = 0; i < part.w; ++i) line[i] = palette[in[columns[static_cast<size_t>(i)]]];
      continue;
    }
    const Uint32* in = reinterpret_cast<const Uint32*>(pixels + row * image.pitch);
    if (plain) {
      for (int i = 0; i < part.w; ++i) line[i] = in[columns[static_cast<size_t>(i)]];
    } else {
      for (int i = 0; i < part.w; ++i) line[i] = apply(in[columns[static_cast<size_t>(i)]]);
    }
  }
}

// Writes the screen pixels `box` of the image's `src` rectangle mapped onto the parallelogram
// q[0], q[1], q[3] (q[0] + s (q[1] - q[0]) + t (q[3] - q[0]), 0 <= s, t < 1), sampled at pixel
// centres and modulated by `mod`; pixels outside it are left transparent.
void Rasterise(const Image& image, const SDL_Rect& src, const SDL_FPoint q[4], const SDL_Rect& box,
               const Modulation& mod, Uint32* out, int outPitch) {
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;
  const float det = ex * fy - ey * fx;
  // (s, t) of a screen point p: the inverse of the 2 x 2 matrix [e f].
  const float sx = fy / det, sy = -fx / det, tx = -ey / det, ty = ex / det;
  const bool plain = mod.Identity();
  static Modulator apply{Modulation{}};
  if (!plain) apply = Modulator(mod);
  // The columns [lo, hi) where 0 <= f0 + k i < 1, widened by one to be safe from rounding.
  auto span = [&](float f0, float k, int& lo, int& hi) {
    if (std::fabs(k) < 1e-9f) {
      if (!(f0 >= 0 && f0 < 1)) hi = lo;
      return;
    }
    float a = -f0 / k, b = (1 - f0) / k;
    if (a > b) std::swap(a, b);
    const float w = static_cast<float>(box.w);
    lo = std::max(lo, static_cast<int>(std::clamp(std::floor(a) - 1, 0.0f, w)));
    hi = std::min(hi, static_cast<int>(std::clamp(std::ceil(b) + 1, 0.0f, w)));
  };
  for (int j = 0; j < box.h; ++j) {
    Uint32* line = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) + j * outPitch);
    const float py = box.y + j + 0.5f - q[0].y, px = box.x + 0.5f - q[0].x;
    const float s0 = sx * px + sy * py, t0 = tx * px + ty * py;
    int lo = 0, hi = box.w;
    span(s0, sx, lo, hi);
    span(t0, tx, lo, hi);
    if (hi < lo) hi = lo;
    std::fill(line, line + lo, 0u);
    for (int i = lo; i < hi; ++i) {
      const float s = s0 + sx * i, t = t0 + tx * i;
      if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) {
        line[i] = 0;
        continue;
      }
      const int u = std::min(src.w - 1, static_cast<int>(s * src.w));
      const int v = std::min(src.h - 1, static_cast<int>(t * src.h));
      const Uint32 p = image.Texel(src.x + u, src.y + v);
      line[i] = plain ? p : apply(p);
    }
    std::fill(line + hi, line + box.w, 0u);
  }
}

// Rows of an image that hold no transparent pixel, by image (images never change).
std::map<const SpriteAsset*, std::vector<bool>>& OpaqueRowsByImage() {
  static auto* rows = new std::map<const SpriteAsset*, std::vector<bool>>;
  return *rows;
}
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

// Copies `area` of the resampled texture `t` plainly to `to` (the same size). With blending,
// runs of rows taken from fully opaque image rows are copied without it, which is far cheaper
// and gives the same pixels.
void DrawResampled(SDL_Texture* t, const SDL_Rect& area, const SDL_Rect& to, SDL_BlendMode mode,
                   const SpriteAsset* asset, const Image& image, const SDL_Rect& src, int dstH,
                   int flip, int firstRow, bool tintedAlpha) {
  SDL_Renderer* r = host::Renderer();
  if (mode != SDL_BLENDMODE_BLEND || tintedAlpha) {
    SDL_SetTextureBlendMode(t, mode);
    SDL_RenderCopy(r, t, &area, &to);
    return;
  }
  const std::vector<bool>& opaque = OpaqueRows(asset, image);
  const uint64_t stepY = (static_cast<uint64_t>(src.h) << 16) / static_cast<uint64_t>(dstH);
  auto rowOpaque = [&](int j) {
    int d = firstRow + j;
    if (flip & SDL_FLIP_VERTICAL) d = dstH - 1 - d;
    return static_cast<bool>(
        opaque[static_cast<size_t>(src.y + static_cast<int>((stepY / 2 + d * stepY) >> 16))]);
  };
  int j = 0;
  while (j < area.h) {
    const bool o = rowOpaque(j);
    int k = j + 1;
    while (k < area.h && rowOpaque(k) == o) ++k;
    SDL_SetTextureBlendMode(t, o ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect a{area.x, area.y + j, area.w, k - j};
    const SDL_Rect b{to.x, to.y + j, to.w, k - j};
    SDL_RenderCopy(r, t, &a, &b);
    j = k;
  }
}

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
ScaledCache& Cache() {
  static auto* cache = new ScaledCache;
  return *cache;
}

void DropEntry(ScaledCache& c, std::map<ScaledKey, ScaledEntry>::iterator it) {
  if (it->second.texture && it->second.generation == host::RendererGeneration())
    SDL_DestroyTexture(it->second.texture);
  (it->second.rotated ? c.rotatedBytes : c.bytes) -= it->second.bytes;
  c.entries.erase(it);
}

uint64_t& FrameCount() { return Cache().frame; }

// Whether the image was drawn in the last frame (kept or not) at a size other than w x h.
bool Zooming(const ScaledCache& c, const SpriteAsset* asset, int w, int h) {
  auto other = [&](const ScaledKey& k, uint64_t frame) {
    return k.asset == asset && frame + 1 >= c.frame && (k.w != w || k.h != h);
  };
  for (const auto& [k, e] : c.entries)
    if (other(k, e.lastFrame)) return true;
  for (const auto& [k, frame] : c.seen)
    if (other(k, frame)) return true;
  return false;
}

// Lets the copies (scaled, or with `rotated` the rotated ones) not drawn in the current frame go,
// oldest first, until `bytes` more fit in their budget or none is left. True when they fit.
bool MakeRoom(ScaledCache& c, size_t bytes, bool rotated = false) {
  const size_t& used = rotated ? c.rotatedBytes : c.bytes;
  const size_t budget = rotated ? kRotatedBudget : kCacheBudget;
  while (used + bytes > budget) {
    auto oldest = c.entries.end();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
      if (it->second.rotated == rotated && it->second.lastFrame < c.frame &&
          (oldest == c.entries.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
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
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    auto next = std::next(it);
    if (it->second.lastFrame + kIdleFrames < c.frame) DropEntry(c, it);
    it = next;
  }
  MakeRoom(c, 0);
  MakeRoom(c, 0, true);
}

// Copies drawn once go through the scratch texture this many rows at a time, so that it stays
// small (a band of the screen, not the whole of it).
constexpr int kBandRows = 64;

// The scratch texture (without an alpha channel if `noAlpha`) locked over w x h pixels at its
// top left (h at most kBandRows); null if it cannot be had.
SDL_Texture* LockScratch(int w, int h, int viewW, Uint32** pixels, int* pitch,
                         bool noAlpha = false) {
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
  const SDL_Rect area{0, 0, w, h};
  void* p = nullptr;
  if (SDL_LockTexture(sc.texture, &area, &p, pitch) != 0) return nullptr;
  *pixels = static_cast<Uint32*>(p);
  return sc.texture;
}

// Copies `area` of a texture without alpha to `to`, blended at a uniform `alpha`: SDL's
// surface-alpha path, three times as fast as blending pixel by pixel.
void DrawUniform(SDL_Texture* t, const SDL_Rect& area, const SDL_Rect& to, Uint8 alpha) {
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(t, alpha);
  SDL_RenderCopy(host::Renderer(), t, &area, &to);
  SDL_SetTextureAlphaMod(t, 255);  // the copy keeps the modulation it was queued with
}

// Draws the locked scratch's top-left box.w x box.h pixels at `box`, plainly.
void DrawScratch(SDL_Texture* scratch, const SDL_Rect& box, SDL_BlendMode mode) {
  SDL_UnlockTexture(scratch);
  SDL_SetTextureBlendMode(scratch, mode);
  const SDL_Rect area{0, 0, box.w, box.h};
  SDL_RenderCopy(host::Renderer(), scratch, &area, &box);
}

// The pixels of a sprite's image for the cheap copies: its own copy, or its streaming texture's.
bool PixelsFor(const SpriteAsset* asset, SDL_Texture* tex, Image* out) {
  if (!shortcutsEnabled || !asset || !SoftwareRenderer()) return false;
  if (!asset->palette.empty()) {
    *out = {asset->indices.data(), asset->width, asset->width, asset->height,
            asset->palette.data()};
    return true;
  }
  if (!tex) return false;
  if (const SDL_Surface* s = static_cast<const SDL_Surface*>(asset->surface)) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    *out = {static_cast<const Uint8*>(s->pixels), s->pitch, s->w, s->h};
    return true;
  }
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  // The software renderer keeps a texture's pixels in place; they are only read.
  SDL_UnlockTexture(tex);
  *out = {static_cast<const Uint8*>(pixels), pitch, w, h};
  return true;
}

// The copy SDL_RenderCopyF / SDL_RenderCopyExF (angle 0) would make, done the cheap way. False
// when no shortcut applies (the caller lets SDL draw it).
bool ShortcutCopy(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* srcRect,
                  const SDL_FRect& dst, int flip, const Look& look, int viewW, int viewH) {
  Image image;
  if (!PixelsFor(asset, tex, &image)) return false;
  SDL_Rect src{0, 0, image.w, image.h};
  if (srcRect && !SDL_IntersectRect(srcRect, &src, &src)) return true;  // SDL draws nothing
  // SDL's own rounding of the destination: each value truncated.
  if (!(std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f && dst.w < 1e7f && dst.h < 1e7f))
    return false;
  const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0) return false;
  const Modulation mod = look.mod;
  const SDL_BlendMode mode = look.mode;
  // An opaque picture drawn translucent (the death screen's backdrop, fading in) is resampled
  // opaque into a texture without alpha and blended at its alpha by SDL (DrawUniform); the kept
  // copy then serves every step of a fade. Such copies are filed with alpha 0 in their key.
  const bool uniform = asset->opaque && mod.a < 255;
  // Other blended copies are blended here straight into the target where it can be written
  // (blend::Over), at their alpha: the copy kept at full alpha serves every step of a fade too.
  SDL_Surface* direct = mode == SDL_BLENDMODE_BLEND && !uniform ? blend::Target() : nullptr;
  Modulation pixelMod = mod;
  if (uniform || direct) pixelMod.a = 255;
  // A plain copy is already cheap (a paletted image has no texture to copy from); blended, it
  // is cheaper still straight from the image.
  if (flip == SDL_FLIP_NONE && w == src.w && h == src.h && pixelMod.Identity() && direct &&
      image.palette) {
    // Looked up in the palette as it blends (the death screen's panel): nothing to keep.
    blend::OverIndexed(direct, image.pixels + src.y * image.pitch + src.x, image.pitch,
                       image.palette, {x, y, w, h}, mod.a);
    return true;
  }
  if (flip == SDL_FLIP_NONE && w == src.w && h == src.h && pixelMod.Identity() && !image.palette) {
    if (!direct) return false;
    const Uint32* from =
        reinterpret_cast<const Uint32*>(image.pixels + src.y * image.pitch) + src.x;
    blend::Over(direct, from, image.pitch, {x, y, w, h}, mod.a);
    return true;
  }
  const SDL_FRect view{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)};
  if (!SDL_HasIntersectionF(&dst, &view)) return true;
  ScaledCache& c = Cache();
  SDL_Rect part{0, 0, w, h};
  // A long thin picture (a rail thousands of pixels tall) counts as large too.
  const bool partial = static_cast<int64_t>(w) * h > kWholePixels || w > 2 * viewW || h > 2 * viewH;
  if (partial) {
    part = {std::max(0, -x), std::max(0, -y), 0, 0};
    part.w = std::min(w, viewW - x) - part.x;
    part.h = std::min(h, viewH - y) - part.y;
    if (part.w <= 0 || part.h <= 0) return true;
    // A large opaque picture (the factory backdrop) is resampled straight into the target where
    // it can be written: hardly dearer than copying a kept part, and no screenful kept for it.
    if (mode == SDL_BLENDMODE_NONE && !uniform) {
      if (SDL_Surface* target = blend::Target()) {
        const SDL_Rect all{0, 0, target->w, target->h};
        SDL_Rect to{x + part.x, y + part.y, part.w, part.h};
        if (!SDL_IntersectRect(&to, &all, &to)) return true;
        part = {to.x - x, to.y - y, to.w, to.h};
        Uint32* at =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + to.y * target->pitch) +
            to.x;
        Resample(image, src, w, h, flip, part, pixelMod, at, target->pitch);
        return true;
      }
    }
  }
  const Uint32 packed = Uint32{uniform ? Uint8{0} : pixelMod.a} << 24 | Uint32{mod.r} << 16 |
                        Uint32{mod.g} << 8 | mod.b;
  const ScaledKey key{asset, src.x,  src.y,  src.w,  src.h,  w,     h,
                      flip,  packed, part.x, part.y, part.w, part.h};
  const SDL_Rect to{x + part.x, y + part.y, part.w, part.h};
  const SDL_Rect area{0, 0, part.w, part.h};
  auto it = c.entries.find(key);
  if (it != c.entries.end() && it->second.generation != host::RendererGeneration()) {
    DropEntry(c, it);  // its texture went with its renderer
    it = c.entries.end();
  }
  if (it == c.entries.end()) {
    // Kept from its second use on, in the same frame (every crate on screen has the same size)
    // or the next (a still view); a copy that changes every frame (a zoom) is never kept.
    auto seen = c.seen.find(key);
    bool repeated = seen != c.seen.end() && seen->second + 1 >= c.frame;
    // A large picture that is not zooming (not drawn at another size in the last frame) is kept
    // from its first use: the death screen's panel would otherwise be resampled twice, in its
    // first two frames, before the kept copy serves.
    if (partial && !repeated) repeated = !Zooming(c, asset, w, h);
    if (repeated && partial) {
      // Of a large image one part is kept: a shaking camera would otherwise leave a screenful
      // of copies behind it, one for each place the view passed.
      for (auto other = c.entries.begin(); other != c.entries.end();) {
        auto next = std::next(other);
        if (other->first.asset == asset && other->second.partial &&
            other->second.lastFrame < c.frame)
          DropEntry(c, other);
        other = next;
      }
    }
    // Within the budget even in the middle of a frame: what this frame has not drawn goes
    // first, and a copy that would still not fit is drawn as if once.
    const size_t bytes = static_cast<size_t>(part.w) * part.h * 4;
    if (repeated && c.bytes + bytes > kCacheBudget) {
      MakeRoom(c, bytes);
      repeated = c.bytes + bytes <= kCacheBudget;
    }
    if (repeated) {
      SDL_Texture* t = SDL_CreateTexture(
          host::Renderer(), uniform ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
          SDL_TEXTUREACCESS_STREAMING, part.w, part.h);
      void* pixels = nullptr;
      int pitch = 0;
      if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        Resample(image, src, w, h, flip, part, pixelMod, static_cast<Uint32*>(pixels), pitch);
        SDL_UnlockTexture(t);
        ScaledEntry e;
        e.texture = t;
        e.pixels = static_cast<const Uint32*>(pixels);
        e.pitch = pitch;
        e.generation = host::RendererGeneration();
        e.bytes = bytes;
        e.partial = partial;
        c.bytes += e.bytes;
        it = c.entries.emplace(key, e).first;
      } else if (t) {
        SDL_DestroyTexture(t);
      }
    } else {
      c.seen[key] = c.frame;
    }
  }
  if (it != c.entries.end()) {
    it->second.lastFrame = c.frame;
    if (direct)
      blend::Over(direct, it->second.pixels, it->second.pitch, to, mod.a);
    else if (uniform)
      DrawUniform(it->second.texture, area, to, mod.a);
    else
      DrawResampled(it->second.texture, area, to, mode, asset, image, src, h, flip, part.y,
                    mod.a != 255);
    return true;
  }
  // Drawn once: band by band, blended here or through the scratch texture.
  if (direct) {
    static std::vector<Uint32> band;
    band.resize(static_cast<size_t>(part.w) * kBandRows);
    for (int done = 0; done < part.h; done += kBandRows) {
      const SDL_Rect rows{part.x, part.y + done, part.w, std::min(kBandRows, part.h - done)};
      Resample(image, src, w, h, flip, rows, pixelMod, band.data(), part.w * 4);
      blend::Over(direct, band.data(), part.w * 4, {x + rows.x, y + rows.y, rows.w, rows.h}, mod.a);
    }
    return true;
  }
  for (int done = 0; done < part.h; done += kBandRows) {
    const SDL_Rect band{part.x, part.y + done, part.w, std::min(kBandRows, part.h - done)};
    Uint32* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* scratch = LockScratch(band.w, band.h, viewW, &pixels, &pitch, uniform);
    if (!scratch) return done > 0;  // SDL draws it when nothing was drawn yet
    Resample(image, src, w, h, flip, band, pixelMod, pixels, pitch);
    SDL_UnlockTexture(scratch);
    const SDL_Rect bandArea{0, 0, band.w, band.h}, bandTo{x + band.x, y + band.y, band.w, band.h};
    if (uniform)
      DrawUniform(scratch, bandArea, bandTo, mod.a);
    else
      DrawResampled(scratch, bandArea, bandTo, mode, asset, image, src, h, flip, band.y,
                    mod.a != 255);
  }
  return true;
}

// Rotated copies in the cache carry this in their key's flip.
constexpr int kRotated = -1;

// A rotated copy that repeats (a shuriken's trail while the view holds) drawn from the cache: it
// is rasterised once, from its second use on, into a texture of its bounding box and then drawn by
// one blended copy at the box's place rounded to the pixel. Its shape (image, part, the quad's
// sides to a sixteenth of a pixel, tint), not its place, is the key, as for scaled copies, so it
// may stand up to half a pixel from where it would be rasterised afresh. Only a copy wholly in
// the view is kept. False when it is drawn the ordinary way instead.
bool KeptQuad(const Image& image, const SpriteAsset* asset, const SDL_Rect& src,
              const SDL_FPoint q[4], const Look& look, float minX, float minY, int viewW,
              int viewH) {
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;
  const int w = static_cast<int>(std::ceil(std::fabs(ex) + std::fabs(fx))) + 1;
  const int h = static_cast<int>(std::ceil(std::fabs(ey) + std::fabs(fy))) + 1;
  const int x = static_cast<int>(std::lround(minX)), y = static_cast<int>(std::lround(minY));
  if (x < 0 || y < 0 || x + w > viewW || y + h > viewH) return false;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (static_cast<int64_t>(w) * h > kWholePixels) return false;
  auto sixteenths = [](float v) { return static_cast<int>(std::lround(v * 16)); };
  const Modulation& mod = look.mod;
  const Uint32 packed =
      Uint32{mod.a} << 24 | Uint32{mod.r} << 16 | Uint32{mod.g} << 8 | Uint32{mod.b};
  const ScaledKey key{
      asset,  src.x,          src.y,          src.w,          src.h,         w, h, kRotated,
      packed, sixteenths(ex), sixteenths(ey), sixteenths(fx), sixteenths(fy)};
  ScaledCache& c = Cache();
  auto it = c.entries.find(key);
  if (it != c.entries.end() && it->second.generation != host::RendererGeneration()) {
    DropEntry(c, it);
    it = c.entries.end();
  }
  if (it == c.entries.end()) {
    auto seen = c.seen.find(key);
    bool repeated = seen != c.seen.end() && seen->second + 1 >= c.frame;
    if (repeated) repeated = MakeRoom(c, bytes, true);
    if (!repeated) {
      c.seen[key] = c.frame;
      return false;
    }
    SDL_Texture* t = SDL_CreateTexture(host::Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
      if (t) SDL_DestroyTexture(t);
      return false;
    }
    // The quad moved to the box's corner; the box's first pixel centre lies where the screen's
    // would at the rounded place.
    SDL_FPoint at[4];
    for (int i = 0; i < 4; ++i) at[i] = {q[i].x - minX, q[i].y - minY};
    Rasterise(image, src, at, {0, 0, w, h}, mod, static_cast<Uint32*>(pixels), pitch);
    SDL_UnlockTexture(t);
    std::vector<std::pair<uint16_t, uint16_t>> rows(static_cast<size_t>(h));
    for (int j = 0; j < h; ++j) {
      const Uint32* line =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + j * pitch);
      int lo = 0, hi = w;
      while (lo < hi && (line[lo] >> 24) == 0) ++lo;
      while (hi > lo && (line[hi - 1] >> 24) == 0) --hi;
      rows[static_cast<size_t>(j)] = {static_cast<uint16_t>(lo), static_cast<uint16_t>(hi)};
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ScaledEntry e;
    e.texture = t;
    e.pixels = static_cast<const Uint32*>(pixels);
    e.pitch = pitch;
    e.generation = host::RendererGeneration();
    e.bytes = bytes;
    e.rows = std::move(rows);
    e.rotated = true;
    c.rotatedBytes += bytes;
    it = c.entries.emplace(key, e).first;
  }
  it->second.lastFrame = c.frame;
  const SDL_Rect to{x, y, w, h};
  if (SDL_Surface* direct = blend::Target()) {
    const ScaledEntry& e = it->second;
    for (int j = 0; j < h; ++j) {
      const auto [lo, hi] = e.rows[static_cast<size_t>(j)];
      if (hi <= lo) continue;
      const Uint32* from =
          reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(e.pixels) + j * e.pitch) +
          lo;
      blend::Over(direct, from, e.pitch, {x + lo, y + j, hi - lo, 1}, 255);
    }
  } else {
    const SDL_Rect area{0, 0, w, h};
    SDL_RenderCopy(host::Renderer(), it->second.texture, &area, &to);
  }
  return true;
}

// A rotated (or sheared) copy of `src` onto the parallelogram q. False when no shortcut applies.
bool ShortcutQuad(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* srcRect,
                  const SDL_FPoint q[4], const Look& look, int viewW, int viewH) {
  Image image;
  if (!PixelsFor(asset, tex, &image)) return false;
  SDL_Rect src{0, 0, image.w, image.h};
  if (srcRect && !SDL_IntersectRect(srcRect, &src, &src)) return true;
  float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, q[i].x);
    maxX = std::max(maxX, q[i].x);
    minY = std::min(minY, q[i].y);
    maxY = std::max(maxY, q[i].y);
  }
  SDL_Rect box;
  box.x = std::max(0, static_cast<int>(std::floor(minX)));
  box.y = std::max(0, static_cast<int>(std::floor(minY)));
  box.w = std::min(viewW, static_cast<int>(std::ceil(maxX))) - box.x;
  box.h = std::min(viewH, static_cast<int>(std::ceil(maxY))) - box.y;
  if (box.w <= 0 || box.h <= 0) return true;
  if (KeptQuad(image, asset, src, q, look, minX, minY, viewW, viewH)) return true;
  for (int done = 0; done < box.h; done += kBandRows) {
    const SDL_Rect band{box.x, box.y + done, box.w, std::min(kBandRows, box.h - done)};
    Uint32* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* scratch = LockScratch(band.w, band.h, viewW, &pixels, &pitch);
    if (!scratch) return done > 0;
    Rasterise(image, src, q, band, look.mod, pixels, pitch);
    DrawScratch(scratch, band, SDL_BLENDMODE_BLEND);
  }
  return true;
}

void ViewSize(int* w, int* h) {
  *w = *h = 0;
  SDL_GetRendererOutputSize(host::Renderer(), w, h);
}

// The texture for SDL to draw from: `tex`, or for an image drawn from its own pixels, a texture
// made now (only where no shortcut applies).
SDL_Texture* Fallback(SDL_Texture* tex, const SpriteAsset* asset) {
  return tex ? tex : (asset ? TextureOf(*asset) : nullptr);
}

void ForgetCopies(const SpriteAsset* a) {
  // Another asset may later be made at the same address.
  ScaledCache& c = Cache();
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
