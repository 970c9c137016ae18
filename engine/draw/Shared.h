// What the drawing files share: the view, colour channels, tinted copies and the calls between
// the texture store, the software copies, sprites, texts and the draw pass. Engine-internal.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/Internal.h"

namespace draw {

struct View {
  int width = 1, height = 1;
  float ppu = 100;  // pixels per world unit
  // Drawn pixels per screen pixel: below 1 while the scene is drawn into a smaller internal
  // picture; the overlay, placed in screen pixels, is scaled by it.
  float pixelScale = 1;
  float cx = 0, cy = 0, cz = -10;
};

inline SDL_FPoint ToScreen(const View& v, Vector3 w) {
  return {(w.x - v.cx) * v.ppu + v.width * 0.5f, v.height * 0.5f - (w.y - v.cy) * v.ppu};
}

inline Uint8 Channel(float c) {
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  return static_cast<Uint8>(c * 255 + 0.5f);
}

inline bool IsWhite(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1; }

// Colour and alpha modulation only where they are not the identity: plain copies are far cheaper
// in the software renderer.
struct Tint {
  SDL_Texture* texture;
  bool set = false;
  bool blendSet = false;
  Tint(SDL_Texture* t, Color c) : texture(t) {
    if (!IsWhite(c)) {
      SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
      SDL_SetTextureAlphaMod(t, Channel(c.a));
      set = true;
      SDL_BlendMode mode;
      // An opaque image drawn translucent needs blending after all.
      if (c.a < 1 && SDL_GetTextureBlendMode(t, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        blendSet = true;
      }
    }
  }
  ~Tint() {
    if (set) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
    if (blendSet) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
};

// A texture's colour and alpha modulation, applied to pixels as SDL does: c * m / 255.
struct Modulation {
  Uint8 r = 255, g = 255, b = 255, a = 255;
  bool Identity() const { return (r & g & b & a) == 255; }
};

// How a sprite drawn in colour c is copied: the modulation and blending Tint gives its texture.
struct Look {
  Modulation mod;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
};

// The texture store (engine/draw/Textures.cpp). May be called while drawing only.
SDL_Texture* TextureOf(const SpriteAsset& a);
void ReleaseIdleTextures();
void ForgetTexture(const SpriteAsset* a);

// The software renderer's copies (engine/draw/Copies.cpp).
extern bool shortcutsEnabled;
bool SoftwareRenderer();
bool OwnPixels(const SpriteAsset& a);
Look LookOf(const SpriteAsset* asset, Color c);
bool ShortcutCopy(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* srcRect,
                  const SDL_FRect& dst, int flip, const Look& look, int viewW, int viewH);
bool ShortcutQuad(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* srcRect,
                  const SDL_FPoint q[4], const Look& look, int viewW, int viewH);
void ViewSize(int* w, int* h);
SDL_Texture* Fallback(SDL_Texture* tex, const SpriteAsset* asset);

// Their cache (engine/draw/Copy_Cache.cpp).
uint64_t& FrameCount();  // frames drawn, for the caches' ages
void TrimCache();
void ForgetCopies(const SpriteAsset* a);
void DropCopies();

// Sprites, planes and fills (engine/draw/Sprites.cpp).
void Copy(SDL_Texture* tex, const SpriteAsset* asset, const SDL_Rect* src, SDL_FRect dst, int flip,
          Color c);
bool CoversView(const View& v, const ObjectData& o);
void SpriteQuad(const View& v, const ObjectData& o, SDL_FPoint q[4]);

// Where the nine pieces of a nine-slice sprite go: the screen edges of its columns (xs) and rows
// (ys) on whole pixels, and the image's (us, vs).
struct SliceLayout {
  float xs[4], ys[4];
  int us[4], vs[4];
  // Piece (i, j), column i and row j from the top left; false when it has no pixels.
  bool Piece(int i, int j, SDL_Rect* src, SDL_FRect* dst) const {
    *src = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
    *dst = {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
    return src->w > 0 && src->h > 0 && dst->w > 0 && dst->h > 0;
  }
};
// The nine pieces of the image `a` with a border of `border` pixels on the screen quad q, when q
// is an upright, unmirrored rectangle: the corners scaled alike both ways (by the smaller
// scale), the edges along themselves, the middle both ways; each piece on whole pixels so that
// no seam shows. False when q is rotated or mirrored, or the border is under a pixel.
bool LayOutSlices(const SpriteAsset& a, int border, const SDL_FPoint q[4], SliceLayout* out);
void DrawSprite(const View& v, const ObjectData& o);
void DrawPlane(const View& v, const ObjectData& o);
void DrawFill(const View& v, const ObjectData& o);

// A veil and the panel over it as one layer (engine/draw/Veiled_Panel.cpp). DrawVeiledPanel draws
// the screen fill `veil` and then the nine-slice sprite `panel` when the panel covers the view
// upright, and returns false (having drawn nothing) otherwise. ComposedFill: the one colour
// (straight alpha ARGB8888) whose blend gives what blending `under` and then `over` gives.
bool DrawVeiledPanel(const View& v, const ObjectData& veil, const ObjectData& panel);
Uint32 ComposedFill(Uint32 under, Uint32 over);
void ForgetPanelRows(const SpriteAsset* a);

// The picture held behind a depth (engine/draw/Held_Picture.cpp), for the draw pass. While a
// hold is on, what lies at or behind HeldDepth is drawn once, kept by KeepHeld and copied back by
// RestoreHeld (false when no kept picture serves: the view, the renderer or the signature of
// what lies behind changed). The signature starts from the view and takes in each item behind.
bool Holding();
float HeldDepth();
uint64_t HeldSignature(const View& v);
void AddToHeldSignature(uint64_t& h, int kind, float z, const ObjectData* o, const Rect* shade,
                        float opacity);
bool RestoreHeld(const View& v, uint64_t signature);
void KeepHeld(const View& v, uint64_t signature);

// Texts (engine/draw/Text.cpp).
void DrawTextAt(TextComp& t, Color color, int px, float x, float y, TextAnchor anchor);
void DrawWorldText(const View& v, const ObjectData& o);

}  // namespace draw
