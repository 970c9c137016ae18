// The software renderer's own copies: how a scaled, mirrored, tinted or rotated image is drawn
// the cheap way (kept in the cache, blended straight into the target, or drawn once in bands).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/draw/Blend.h"
#include "engine/draw/Copy_Cache.h"
#include "engine/draw/Resample.h"
#include "engine/draw/Shared.h"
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

Look LookOf(const SpriteAsset* asset, Color c) {
  Look look;
  if (!IsWhite(c)) look.mod = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
  look.mode = asset && asset->opaque && !(c.a < 1) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  return look;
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

// One scaled copy under way, as ShortcutCopy's steps share it: the image's `src` rectangle scaled
// to w x h at (x, y) and mirrored by `flip`; `part` (in pixels of the w x h result) is what is
// drawn of it.
struct ScaledCopy {
  const SpriteAsset* asset = nullptr;
  Image image;
  SDL_Rect src{};
  int x = 0, y = 0, w = 0, h = 0, flip = 0;
  Modulation mod;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  // An opaque picture drawn translucent (the death screen's backdrop, fading in) is resampled
  // opaque into a texture without alpha and blended at its alpha by SDL (DrawUniform); the kept
  // copy then serves every step of a fade. Such copies are filed with alpha 0 in their key.
  bool uniform = false;
  // Other blended copies are blended here straight into the target where it can be written
  // (blend::Over), at their alpha: the copy kept at full alpha serves every step of a fade too.
  SDL_Surface* direct = nullptr;
  Modulation pixelMod;  // what the pixels are resampled with (full alpha when blended later)
  SDL_Rect part{};
  bool partial = false;  // a large copy, of which only the part on screen is made
};

// Blends an unscaled, unmirrored and untinted copy into the target straight from the image (a
// plain copy is already cheap; a paletted image has no texture to copy from). Needs s.direct.
void BlendUnscaled(const ScaledCopy& s) {
  const Image& image = s.image;
  if (image.palette) {
    // Looked up in the palette as it blends (the death screen's panel): nothing to keep.
    blend::OverIndexed(s.direct, image.pixels + s.src.y * image.pitch + s.src.x, image.pitch,
                       image.palette, {s.x, s.y, s.w, s.h}, s.mod.a);
    return;
  }
  const Uint32* from =
      reinterpret_cast<const Uint32*>(image.pixels + s.src.y * image.pitch) + s.src.x;
  blend::Over(s.direct, from, image.pitch, {s.x, s.y, s.w, s.h}, s.mod.a);
}

// Cuts a large copy's part to the view; false when none of it is in the view.
bool CutToView(ScaledCopy& s, int viewW, int viewH) {
  SDL_Rect& part = s.part;
  part = {std::max(0, -s.x), std::max(0, -s.y), 0, 0};
  part.w = std::min(s.w, viewW - s.x) - part.x;
  part.h = std::min(s.h, viewH - s.y) - part.y;
  return part.w > 0 && part.h > 0;
}

// A large opaque picture (the factory backdrop) is resampled straight into the target where it
// can be written: hardly dearer than copying a kept part, and no screenful kept for it. True when
// it was (or nothing of it lies on the target).
bool ResampleIntoTarget(ScaledCopy& s) {
  if (s.mode != SDL_BLENDMODE_NONE || s.uniform) return false;
  SDL_Surface* target = blend::Target();
  if (!target) return false;
  const SDL_Rect all{0, 0, target->w, target->h};
  SDL_Rect to{s.x + s.part.x, s.y + s.part.y, s.part.w, s.part.h};
  if (!SDL_IntersectRect(&to, &all, &to)) return true;
  s.part = {to.x - s.x, to.y - s.y, to.w, to.h};
  Uint32* at =
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + to.y * target->pitch) + to.x;
  Resample(s.image, s.src, s.w, s.h, s.flip, s.part, s.pixelMod, at, target->pitch);
  return true;
}

// Of a large image one part is kept: the parts kept earlier and not drawn in this frame go, since
// a shaking camera would otherwise leave a screenful of copies behind it, one for each place the
// view passed.
void DropOtherParts(ScaledCache& c, const SpriteAsset* asset) {
  for (auto other = c.entries.begin(); other != c.entries.end();) {
    auto next = std::next(other);
    if (other->first.asset == asset && other->second.partial && other->second.lastFrame < c.frame)
      DropEntry(c, other);
    other = next;
  }
}

// Resamples the copy into a new texture kept under `key`; null when no texture can be had.
ScaledEntry* MakeScaled(const ScaledCopy& s, const ScaledKey& key, size_t bytes) {
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* t = NewLockedTexture(s.uniform ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                    s.part.w, s.part.h, &pixels, &pitch);
  if (!t) return nullptr;
  Resample(s.image, s.src, s.w, s.h, s.flip, s.part, s.pixelMod, static_cast<Uint32*>(pixels),
           pitch);
  SDL_UnlockTexture(t);
  ScaledEntry e;
  e.texture = t;
  e.pixels = static_cast<const Uint32*>(pixels);
  e.pitch = pitch;
  e.bytes = bytes;
  e.partial = s.partial;
  return &Keep(Cache(), key, std::move(e));
}

// The kept copy under `key`, made now if the copy repeats and fits the budget; null when it is to
// be drawn once.
ScaledEntry* KeptScaled(const ScaledCopy& s, const ScaledKey& key) {
  ScaledCache& c = Cache();
  if (ScaledEntry* e = Find(c, key)) return e;
  // Kept from its second use on, in the same frame (every crate on screen has the same size)
  // or the next (a still view); a copy that changes every frame (a zoom) is never kept.
  bool repeated = SeenLately(c, key);
  // A large picture that is not zooming (not drawn at another size in the last frame) is kept
  // from its first use: the death screen's panel would otherwise be resampled twice, in its
  // first two frames, before the kept copy serves.
  if (s.partial && !repeated) repeated = !Zooming(c, s.asset, s.w, s.h);
  if (repeated && s.partial) DropOtherParts(c, s.asset);
  // Within the budget even in the middle of a frame: what this frame has not drawn goes
  // first, and a copy that would still not fit is drawn as if once.
  const size_t bytes = static_cast<size_t>(s.part.w) * s.part.h * 4;
  if (repeated && c.bytes + bytes > kCacheBudget) {
    MakeRoom(c, bytes);
    repeated = c.bytes + bytes <= kCacheBudget;
  }
  if (!repeated) {
    c.seen[key] = c.frame;
    return nullptr;
  }
  return MakeScaled(s, key, bytes);
}

// Draws the copy from its kept texture.
void DrawKept(const ScaledCopy& s, ScaledEntry& e) {
  e.lastFrame = Cache().frame;
  const SDL_Rect to{s.x + s.part.x, s.y + s.part.y, s.part.w, s.part.h};
  const SDL_Rect area{0, 0, s.part.w, s.part.h};
  if (s.direct)
    blend::Over(s.direct, e.pixels, e.pitch, to, s.mod.a);
  else if (s.uniform)
    DrawUniform(e.texture, area, to, s.mod.a);
  else
    DrawResampled(e.texture, area, to, s.mode, s.asset, s.image, s.src, s.h, s.flip, s.part.y,
                  s.mod.a != 255);
}

// Draws the copy without keeping it: band by band, blended here or through the scratch texture.
// False when nothing could be drawn (SDL then draws it).
bool DrawOnce(const ScaledCopy& s, int viewW) {
  const SDL_Rect& part = s.part;
  const int x = s.x, y = s.y;
  if (s.direct) {
    static std::vector<Uint32> band;
    band.resize(static_cast<size_t>(part.w) * kBandRows);
    for (int done = 0; done < part.h; done += kBandRows) {
      const SDL_Rect rows{part.x, part.y + done, part.w, std::min(kBandRows, part.h - done)};
      Resample(s.image, s.src, s.w, s.h, s.flip, rows, s.pixelMod, band.data(), part.w * 4);
      blend::Over(s.direct, band.data(), part.w * 4, {x + rows.x, y + rows.y, rows.w, rows.h},
                  s.mod.a);
    }
    return true;
  }
  for (int done = 0; done < part.h; done += kBandRows) {
    const SDL_Rect band{part.x, part.y + done, part.w, std::min(kBandRows, part.h - done)};
    Uint32* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* scratch = LockScratch(band.w, band.h, viewW, &pixels, &pitch, s.uniform);
    if (!scratch) return done > 0;  // SDL draws it when nothing was drawn yet
    Resample(s.image, s.src, s.w, s.h, s.flip, band, s.pixelMod, pixels, pitch);
    SDL_UnlockTexture(scratch);
    const SDL_Rect bandArea{0, 0, band.w, band.h}, bandTo{x + band.x, y + band.y, band.w, band.h};
    if (s.uniform)
      DrawUniform(scratch, bandArea, bandTo, s.mod.a);
    else
      DrawResampled(scratch, bandArea, bandTo, s.mode, s.asset, s.image, s.src, s.h, s.flip, band.y,
                    s.mod.a != 255);
  }
  return true;
}

// The copy SDL_RenderCopyF / SDL_RenderCopyExF (angle 0) would make, done the cheap way. False
// when no shortcut applies (the caller lets SDL draw it).
bool ShortcutCopy(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* srcRect,
                  const SDL_FRect& dst, int flip, const Look& look, int viewW, int viewH) {
  ScaledCopy s;
  if (!PixelsFor(asset, tex, &s.image)) return false;
  s.asset = asset;
  s.src = {0, 0, s.image.w, s.image.h};
  if (srcRect && !SDL_IntersectRect(srcRect, &s.src, &s.src)) return true;  // SDL draws nothing
  // SDL's own rounding of the destination: each value truncated.
  if (!(std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f && dst.w < 1e7f && dst.h < 1e7f))
    return false;
  s.x = static_cast<int>(dst.x), s.y = static_cast<int>(dst.y);
  s.w = static_cast<int>(dst.w), s.h = static_cast<int>(dst.h);
  if (s.w <= 0 || s.h <= 0) return false;
  s.flip = flip;
  s.mod = look.mod;
  s.mode = look.mode;
  s.uniform = asset->opaque && s.mod.a < 255;
  s.direct = s.mode == SDL_BLENDMODE_BLEND && !s.uniform ? blend::Target() : nullptr;
  s.pixelMod = s.mod;
  if (s.uniform || s.direct) s.pixelMod.a = 255;
  // Unscaled and untinted: blended, cheaper still straight from the image; plain, SDL's own copy
  // is cheap already, except from a paletted image, which has no texture.
  const bool unscaled =
      flip == SDL_FLIP_NONE && s.w == s.src.w && s.h == s.src.h && s.pixelMod.Identity();
  if (unscaled && (s.direct || !s.image.palette)) {
    if (!s.direct) return false;
    BlendUnscaled(s);
    return true;
  }
  const SDL_FRect view{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)};
  if (!SDL_HasIntersectionF(&dst, &view)) return true;
  s.part = {0, 0, s.w, s.h};
  // A long thin picture (a rail thousands of pixels tall) counts as large too.
  s.partial = static_cast<int64_t>(s.w) * s.h > kWholePixels || s.w > 2 * viewW || s.h > 2 * viewH;
  if (s.partial && (!CutToView(s, viewW, viewH) || ResampleIntoTarget(s))) return true;
  const Modulation& pm = s.pixelMod;
  const Uint32 packed = Uint32{s.uniform ? Uint8{0} : pm.a} << 24 | Uint32{s.mod.r} << 16 |
                        Uint32{s.mod.g} << 8 | s.mod.b;
  const ScaledKey key{asset, s.src.x, s.src.y,  s.src.w,  s.src.h,  s.w,     s.h,
                      flip,  packed,  s.part.x, s.part.y, s.part.w, s.part.h};
  if (ScaledEntry* e = KeptScaled(s, key)) {
    DrawKept(s, *e);
    return true;
  }
  return DrawOnce(s, viewW);
}

// Rasterises the quad q, moved to its box's corner (minX, minY), into a new key.w x key.h texture
// kept under `key`, with each row's span that is not wholly transparent; null when no texture can
// be had.
ScaledEntry* MakeRotated(const Image& image, const SDL_Rect& src, const SDL_FPoint q[4],
                         const Modulation& mod, float minX, float minY, const ScaledKey& key) {
  const int w = key.w, h = key.h;
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* t = NewLockedTexture(SDL_PIXELFORMAT_ARGB8888, w, h, &pixels, &pitch);
  if (!t) return nullptr;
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
  e.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  e.rows = std::move(rows);
  e.rotated = true;
  return &Keep(Cache(), key, std::move(e));
}

// Draws a kept rotated copy with its w x h box at (x, y), cut to the target: each row's span
// blended straight into the target where it can be written, else one blended copy by SDL.
void DrawRotated(const ScaledEntry& e, int x, int y, int w, int h) {
  if (SDL_Surface* direct = blend::Target()) {
    for (int j = 0; j < h; ++j) {
      const auto [lo, hi] = e.rows[static_cast<size_t>(j)];
      if (hi <= lo) continue;
      const Uint32* from =
          reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(e.pixels) + j * e.pitch) +
          lo;
      blend::Over(direct, from, e.pitch, {x + lo, y + j, hi - lo, 1}, 255);
    }
  } else {
    const SDL_Rect area{0, 0, w, h}, to{x, y, w, h};
    SDL_RenderCopy(host::Renderer(), e.texture, &area, &to);
  }
}

// A rotated copy that repeats (a shuriken's trail while the view holds) drawn from the cache: it
// is rasterised once, from its second use on, into a texture of its bounding box and then drawn by
// one blended copy at the box's place rounded to the pixel. Its shape (image, part, the quad's
// sides to a sixteenth of a pixel, tint), not its place, is the key, as for scaled copies, so it
// may stand up to half a pixel from where it would be rasterised afresh. A copy across the view's
// edges is kept whole and drawn where it is on screen: a shuriken leaving the view would otherwise
// be rasterised afresh every frame. False when it is drawn the ordinary way instead.
bool KeptQuad(const Image& image, const SpriteAsset* asset, const SDL_Rect& src,
              const SDL_FPoint q[4], const Look& look, float minX, float minY) {
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;
  const int w = static_cast<int>(std::ceil(std::fabs(ex) + std::fabs(fx))) + 1;
  const int h = static_cast<int>(std::ceil(std::fabs(ey) + std::fabs(fy))) + 1;
  const int x = static_cast<int>(std::lround(minX)), y = static_cast<int>(std::lround(minY));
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
  ScaledEntry* e = Find(c, key);
  if (!e) {
    const bool repeated = SeenLately(c, key) && MakeRoom(c, bytes, true);
    if (!repeated) {
      c.seen[key] = c.frame;
      return false;
    }
    e = MakeRotated(image, src, q, mod, minX, minY, key);
    if (!e) return false;
  }
  e->lastFrame = c.frame;
  DrawRotated(*e, x, y, w, h);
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
  if (KeptQuad(image, asset, src, q, look, minX, minY)) return true;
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

}  // namespace draw
