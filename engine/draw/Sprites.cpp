// Sprites, planes and screen fills: their screen quads and the copies that draw them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/draw/Blend.h"
#include "engine/draw/Shared.h"
#include "engine/host/Devices.h"

namespace draw {

// An axis-aligned copy in colour c, possibly scaled and mirrored; `tex` may be null for an image
// drawn from its own pixels.
void Copy(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* src, SDL_FRect dst, int flip,
          Color c) {
  int viewW, viewH;
  ViewSize(&viewW, &viewH);
  // Within a pixel of its own size a picture is drawn at its own size, on whole pixels: a
  // full-screen backdrop laid out at 1135.9999 pixels is copied, not resampled (nor kept twice).
  int srcW = 0, srcH = 0;
  if (src) {
    srcW = src->w;
    srcH = src->h;
  } else if (asset) {
    srcW = asset->width;
    srcH = asset->height;
  } else if (tex) {
    SDL_QueryTexture(tex, nullptr, nullptr, &srcW, &srcH);
  }
  if (srcW > 0 && srcH > 0 && std::fabs(dst.w - static_cast<float>(srcW)) < 1 &&
      std::fabs(dst.h - static_cast<float>(srcH)) < 1 && std::fabs(dst.x) < 1e7f &&
      std::fabs(dst.y) < 1e7f) {
    dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(srcW),
           static_cast<float>(srcH)};
  }
  if (ShortcutCopy(tex, asset, src, dst, flip, LookOf(asset, c), viewW, viewH)) return;
  if (!(tex = Fallback(tex, asset))) return;
  Tint tint(tex, c);
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(host::Renderer(), tex, src, &dst);
  else
    SDL_RenderCopyExF(host::Renderer(), tex, src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

bool OffScreen(const View& v, const SDL_FPoint* p, int n) {
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  return maxX < 0 || maxY < 0 || minX > v.width || minY > v.height || !(maxX - minX < 1e6f) ||
         !(maxY - minY < 1e6f);
}

// Draws the texture's `src` (texture pixels) mapped onto the quad whose corners are the images of
// the local rectangle's corners (top-left, top-right, bottom-right, bottom-left).
void DrawQuad(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* src, int texW, int texH,
              const SDL_FPoint q[4], Color c) {
  SDL_Renderer* r = host::Renderer();
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;  // image of the local x axis
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;  // image of the local -y axis
  const float w = std::sqrt(ex * ex + ey * ey), h = std::sqrt(fx * fx + fy * fy);
  if (w < 0.01f || h < 0.01f) return;
  const float dot = ex * fx + ey * fy;
  if (std::fabs(dot) <= 1e-3f * w * h) {
    // A rectangle: possibly rotated and mirrored.
    const float cross = ex * fy - ey * fx;  // > 0: not mirrored (screen y points down)
    const float centreX = (q[0].x + q[2].x) * 0.5f, centreY = (q[0].y + q[2].y) * 0.5f;
    SDL_FRect dst{centreX - w * 0.5f, centreY - h * 0.5f, w, h};
    int flip = SDL_FLIP_NONE;
    double angle;
    if (cross >= 0) {
      angle = std::atan2(ey, ex) * 57.29577951308232;
    } else {
      flip = SDL_FLIP_HORIZONTAL;
      angle = std::atan2(-ey, -ex) * 57.29577951308232;
    }
    if (std::fabs(angle) < 1e-3) {
      Copy(tex, asset, src, dst, flip, c);
    } else if (std::fabs(std::fabs(angle) - 180) < 1e-3) {
      Copy(tex, asset, src, dst, flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), c);
    } else {
      int viewW, viewH;
      ViewSize(&viewW, &viewH);
      if (ShortcutQuad(tex, asset, src, q, LookOf(asset, c), viewW, viewH)) return;
      if (!(tex = Fallback(tex, asset))) return;
      Tint tint(tex, c);
      SDL_RenderCopyExF(r, tex, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  if (!(tex = Fallback(tex, asset))) return;
  Tint tint(tex, c);
  // A general parallelogram (a plane seen through a 3D rotation): two textured triangles.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (src && texW > 0 && texH > 0) {
    u0 = static_cast<float>(src->x) / texW;
    v0 = static_cast<float>(src->y) / texH;
    u1 = static_cast<float>(src->x + src->w) / texW;
    v1 = static_cast<float>(src->y + src->h) / texH;
  }
  SDL_Color col{255, 255, 255, 255};
  SDL_Vertex vert[4] = {
      {q[0], col, {u0, v0}}, {q[1], col, {u1, v0}}, {q[2], col, {u1, v1}}, {q[3], col, {u0, v1}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, vert, 4, idx, 6);
}

// The screen corners of a world sprite (the images of its top-left, top-right, bottom-right and
// bottom-left corners).
void SpriteQuad(const View& v, const ObjectData& o, SDL_FPoint q[4]) {
  const Sprite& sprite = o.sprite->sprite;
  const Matrix& m = interpolation::DrawnMatrix(o);
  const float hw = sprite.PixelWidth() / 200.0f, hh = sprite.PixelHeight() / 200.0f;
  q[0] = ToScreen(v, m.TransformPoint({-hw, hh, 0}));
  q[1] = ToScreen(v, m.TransformPoint({hw, hh, 0}));
  q[2] = ToScreen(v, m.TransformPoint({hw, -hh, 0}));
  q[3] = ToScreen(v, m.TransformPoint({-hw, -hh, 0}));
}

// Whether a world sprite paints every pixel of the view with opaque ones: an opaque image,
// untinted and unrotated, whose copy (placed as Copy and SDL place it) spans the view.
bool CoversView(const View& v, const ObjectData& o) {
  const SpriteComp& s = *o.sprite;
  if (s.overlay || s.sprite.Empty() || !s.sprite.asset->opaque ||
      !IsWhite(interpolation::DrawnSpriteColor(o)))
    return false;
  SDL_FPoint q[4];
  SpriteQuad(v, o, q);
  if (std::fabs(q[0].y - q[1].y) > 1e-3f || std::fabs(q[0].x - q[3].x) > 1e-3f) return false;
  const float x0 = std::min(q[0].x, q[1].x), x1 = std::max(q[0].x, q[1].x);
  const float y0 = std::min(q[0].y, q[3].y), y1 = std::max(q[0].y, q[3].y);
  if (!(x0 <= 0 && y0 <= 0 && x1 >= v.width && y1 >= v.height) || !(x1 - x0 < 1e7f) ||
      !(y1 - y0 < 1e7f))
    return false;
  // Copied at its own size when within a pixel of it (see Copy), else each value truncated.
  const float w = x1 - x0, h = y1 - y0;
  const int iw = s.sprite.PixelWidth(), ih = s.sprite.PixelHeight();
  const bool own =
      std::fabs(w - static_cast<float>(iw)) < 1 && std::fabs(h - static_cast<float>(ih)) < 1;
  const int x = own ? static_cast<int>(std::round(x0)) : static_cast<int>(x0);
  const int y = own ? static_cast<int>(std::round(y0)) : static_cast<int>(y0);
  const int cw = own ? iw : static_cast<int>(w), ch = own ? ih : static_cast<int>(h);
  return x <= 0 && y <= 0 && x + cw >= v.width && y + ch >= v.height;
}

bool LayOutSlices(const SpriteAsset& a, int border, const SDL_FPoint q[4], SliceLayout* out) {
  if (std::fabs(q[0].y - q[1].y) > 1e-3f || std::fabs(q[0].x - q[3].x) > 1e-3f) return false;
  if (!(q[1].x > q[0].x) || !(q[3].y > q[0].y)) return false;
  const float w = q[1].x - q[0].x, h = q[3].y - q[0].y;
  const int iw = a.width, ih = a.height;
  const int bx = std::min(border, iw / 2), by = std::min(border, ih / 2);
  if (bx < 1 || by < 1) return false;
  const float k = std::min(w / static_cast<float>(iw), h / static_cast<float>(ih));
  // The corners on screen, never more than half the sprite each way.
  const float cx = std::min(static_cast<float>(bx) * k, w / 2);
  const float cy = std::min(static_cast<float>(by) * k, h / 2);
  *out = {
      {std::round(q[0].x), std::round(q[0].x + cx), std::round(q[1].x - cx), std::round(q[1].x)},
      {std::round(q[0].y), std::round(q[0].y + cy), std::round(q[3].y - cy), std::round(q[3].y)},
      {0, bx, iw - bx, iw},
      {0, by, ih - by, ih}};
  return true;
}

namespace {

// A nine-slice sprite on the screen quad q (see LayOutSlices). False when q is rotated or
// mirrored (the caller draws the image whole).
bool DrawSliced(SDL_Texture* tex, const SpriteAsset& a, int border, const SDL_FPoint q[4],
                Color color) {
  SliceLayout l;
  if (!LayOutSlices(a, border, q, &l)) return false;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      SDL_Rect src;
      SDL_FRect dst;
      if (l.Piece(i, j, &src, &dst)) Copy(tex, &a, &src, dst, SDL_FLIP_NONE, color);
    }
  return true;
}

}  // namespace

void DrawSprite(const View& v, const ObjectData& o) {
  const SpriteComp& s = *o.sprite;
  const Color color = interpolation::DrawnSpriteColor(o);
  if (s.sprite.Empty() || !(color.a > 0)) return;
  const SpriteAsset& a = *s.sprite.asset;
  SDL_Texture* tex = OwnPixels(a) ? nullptr : TextureOf(a);
  if (!tex && !OwnPixels(a)) return;
  SDL_FPoint q[4];
  SpriteQuad(v, o, q);
  if (OffScreen(v, q, 4)) return;
  if (s.slices > 0 && DrawSliced(tex, a, s.slices, q, color)) return;
  DrawQuad(tex, s.sprite.asset.get(), nullptr, 0, 0, q, color);
}

void DrawPlane(const View& v, const ObjectData& o) {
  const Material& mat = o.plane->material;
  Sprite texture = mat.MainTexture();
  Color c = mat.GetColor();
  if (texture.Empty() || !(c.a > 0)) return;
  SDL_Texture* tex = TextureOf(*texture.asset);
  if (!tex) return;
  const Matrix& m = interpolation::DrawnMatrix(o);
  const int tw = texture.PixelWidth(), th = texture.PixelHeight();
  float tiles = mat.MainTextureScale().x;
  if (!(tiles > 0) || tiles > 10000) tiles = 1;
  // One quad per repeat of the texture along the plane's local x.
  for (int i = 0; i < static_cast<int>(std::ceil(tiles)); ++i) {
    const float u0 = static_cast<float>(i), u1 = std::min(static_cast<float>(i + 1), tiles);
    // The texture runs from the plane's +x edge towards -x, so that a plane turned by
    // (90, 180, 0) to face the camera shows it upright and unmirrored.
    const float x0 = 5 - 10 * u0 / tiles, x1 = 5 - 10 * u1 / tiles;
    SDL_Rect src{0, 0, std::max(1, static_cast<int>(tw * (u1 - u0) + 0.5f)), th};
    SDL_FPoint q[4] = {
        ToScreen(v, m.TransformPoint({x0, 0, -5})), ToScreen(v, m.TransformPoint({x1, 0, -5})),
        ToScreen(v, m.TransformPoint({x1, 0, 5})), ToScreen(v, m.TransformPoint({x0, 0, 5}))};
    if (OffScreen(v, q, 4)) continue;
    DrawQuad(tex, texture.asset.get(), &src, tw, th, q, c);
  }
}

void DrawFill(const View& v, const ObjectData& o) {
  Color c = o.fill->material.GetColor();
  if (!(c.a > 0)) return;
  SDL_Rect all{0, 0, v.width, v.height};
  // A translucent veil is blended here where the target can be written: SDL's blended fill goes
  // a pixel at a time.
  if (shortcutsEnabled && SoftwareRenderer()) {
    if (SDL_Surface* target = blend::Target()) {
      blend::Fill(target, all,
                  Uint32{Channel(c.a)} << 24 | Uint32{Channel(c.r)} << 16 |
                      Uint32{Channel(c.g)} << 8 | Channel(c.b));
      return;
    }
  }
  SDL_Renderer* r = host::Renderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  SDL_RenderFillRect(r, &all);
}

}  // namespace draw
