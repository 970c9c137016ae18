// Blending straight into the software renderer's target, for the translucent layers that SDL's
// own blitter would blend a pixel at a time.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <SDL.h>

namespace blend {

// The surface the software renderer draws into, with its queue of draws carried out, when the
// engine may write to it (headless, no render target set); null otherwise: draw through SDL.
// May be called while drawing a frame, before each direct blend.
SDL_Surface* Target();

// Blends `src` (ARGB8888, straight alpha, `pitch` bytes a row; its top-left to.w x to.h pixels)
// onto `target` at `to`, clipped to the target, with its alpha scaled by alpha / 255: SDL's blend
// (colour src * a + dst * (1 - a), alpha a + dst * (1 - a)) to within a level.
void Over(SDL_Surface* target, const Uint32* src, int pitch, SDL_Rect to, Uint8 alpha);

// Over for a paletted image: `indices` (one byte a pixel, `pitch` bytes a row) into `palette`
// (ARGB8888, straight alpha), looked up as it blends.
void OverIndexed(SDL_Surface* target, const Uint8* indices, int pitch, const Uint32* palette,
                 SDL_Rect to, Uint8 alpha);

// Blends the colour `argb` (straight alpha) over the target's `to`, clipped to the target: SDL's
// blended fill (colour c * a / 255 + dst * (255 - a) / 255, alpha likewise onto the target's),
// pixel for pixel.
void Fill(SDL_Surface* target, SDL_Rect to, Uint32 argb);

// Each channel d of the target's `to` (clipped to it) made pre[k] + d * keep[k] / 255 (rounded
// down), k = 0 blue, 1 green, 2 red, 3 alpha; pre[k] + keep[k] at most 255. Fill is this with
// pre the colour premultiplied; other pre and keep give two blends one after the other as one.
void FillAffine(SDL_Surface* target, SDL_Rect to, const Uint32 pre[4], const Uint32 keep[4]);

// One pixel `dst` as Over (at alpha 255) and Fill leave it.
Uint32 OverOne(Uint32 src, Uint32 dst);
Uint32 FillOne(Uint32 dst, Uint32 argb);

}  // namespace blend
