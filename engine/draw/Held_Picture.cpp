// A picture held still behind a depth (the round frozen under the pause panel): drawn once and
// kept, then copied back in each frame, so that only what lies in front of it is drawn again.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/draw/Blend.h"
#include "engine/draw/Shared.h"
#include "engine/host/Devices.h"

namespace draw {
namespace {

// Holds the software renderer's pixels together with a hash of what was drawn into them.
// HoldPictureBehind switches this on; each frame the draw pass then hashes the view and the items
// at or behind the depth, and RestoreHeld copies the rows back if hash, size and renderer
// generation still match. Otherwise those items are drawn again and KeepHeld stores the result
// before anything nearer is drawn over it. ReleasePicture ends it and frees the pixels.
struct Held {
  bool on = false;
  float depth = 0;
  bool kept = false;
  int w = 0, h = 0;
  uint32_t generation = 0;
  uint64_t signature = 0;  // of what was kept (see AddToHeldSignature)
  uint64_t restored = 0;   // frames drawn from the kept picture
  std::vector<Uint32> pixels;
};

Held& H() {
  static auto* held = new Held;
  return *held;
}

// Xor before multiplying makes the result depend on the order of the values, so two items trading
// places change the signature too.
void Mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 0x100000001B3ull; }
void MixFloat(uint64_t& h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, bits);
}
void MixColor(uint64_t& h, Color c) {
  MixFloat(h, c.r);
  MixFloat(h, c.g);
  MixFloat(h, c.b);
  MixFloat(h, c.a);
}

// What an object shows, for the signature: its images, colours, texts and place, and those of
// its children on an overlay.
void MixObject(uint64_t& h, const ObjectData& o, int depth) {
  Mix(h, o.id);
  Mix(h, o.activeSelf);
  // The interpolated pose, as drawn: a picture between two steps differs from the one at the
  // step's end.
  const Matrix& m = interpolation::DrawnMatrix(o);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) MixFloat(h, m.m[i][j]);
  // Overlay children are laid out from these local values, not from the matrix.
  MixFloat(h, o.localPosition.x);
  MixFloat(h, o.localPosition.y);
  MixFloat(h, o.localScale.x);
  MixFloat(h, o.localScale.y);
  if (o.sprite) {
    Mix(h, reinterpret_cast<uintptr_t>(o.sprite->sprite.asset.get()));
    MixColor(h, interpolation::DrawnSpriteColor(o));
    Mix(h, static_cast<uint64_t>(o.sprite->slices));
  }
  if (o.text) {
    for (char c : o.text->text) Mix(h, static_cast<unsigned char>(c));
    MixColor(h, o.text->color);
    Mix(h, static_cast<uint64_t>(o.text->fontSize));
  }
  if (o.fill) MixColor(h, o.fill->material.GetColor());
  if (o.plane) {
    MixColor(h, o.plane->material.GetColor());
    MixFloat(h, o.plane->material.MainTextureScale().x);
  }
  // Children of a world object are items of their own in the draw pass; only a canvas draws its
  // subtree itself, so the walk goes on from a canvas at depth 0 and from everything below it.
  if (!o.canvas && depth == 0) return;
  for (uint32_t c : o.children)
    if (const ObjectData* cd = scene::Get(c)) MixObject(h, *cd, depth + 1);
}

}  // namespace

bool Holding() { return H().on; }
float HeldDepth() { return H().depth; }

uint64_t HeldSignature(const View& v) {
  uint64_t h = 0xCBF29CE484222325ull;
  // Width in the upper half, height in the lower: 1280 x 720 and 720 x 1280 give different values.
  Mix(h, static_cast<uint64_t>(v.width) << 32 | static_cast<uint32_t>(v.height));
  MixFloat(h, v.ppu);
  MixFloat(h, v.cx);
  MixFloat(h, v.cy);
  MixFloat(h, v.pixelScale);
  return h;
}

void AddToHeldSignature(uint64_t& h, int kind, float z, const ObjectData* o, const Rect* shade,
                        float opacity) {
  Mix(h, static_cast<uint64_t>(kind));
  MixFloat(h, z);
  if (o) MixObject(h, *o, 0);
  if (shade) {
    MixFloat(h, shade->x);
    MixFloat(h, shade->y);
    MixFloat(h, shade->width);
    MixFloat(h, shade->height);
    MixFloat(h, opacity);
  }
}

bool RestoreHeld(const View& v, uint64_t signature) {
  Held& held = H();
  if (!held.on || !held.kept || held.w != v.width || held.h != v.height ||
      held.generation != host::RendererGeneration() || held.signature != signature)
    return false;
  SDL_Surface* target = SoftwareRenderer() ? blend::Target() : nullptr;
  if (!target || target->w != held.w || target->h != held.h) return false;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  // Row by row, since the target's pitch may be wider than its pixels while the kept rows are
  // packed: at 640 wide, 2560 bytes each.
  for (int y = 0; y < held.h; ++y)
    std::memcpy(static_cast<Uint8*>(target->pixels) + y * target->pitch,
                held.pixels.data() + static_cast<size_t>(y) * held.w,
                static_cast<size_t>(held.w) * 4);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  ++held.restored;
  return true;
}

uint64_t HeldPicturesRestored() { return H().restored; }

void KeepHeld(const View& v, uint64_t signature) {
  Held& held = H();
  // Cleared first, so that any early return below leaves nothing to restore and the next frame
  // draws in full and tries again.
  held.kept = false;
  SDL_Surface* target = SoftwareRenderer() ? blend::Target() : nullptr;
  if (!held.on || !target || target->w != v.width || target->h != v.height) return;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  held.pixels.resize(static_cast<size_t>(target->w) * target->h);
  for (int y = 0; y < target->h; ++y)
    std::memcpy(held.pixels.data() + static_cast<size_t>(y) * target->w,
                static_cast<const Uint8*>(target->pixels) + y * target->pitch,
                static_cast<size_t>(target->w) * 4);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  held.w = target->w;
  held.h = target->h;
  held.generation = host::RendererGeneration();
  held.signature = signature;
  held.kept = true;
}

}  // namespace draw

void Screen::HoldPictureBehind(float z) {
  draw::Held& held = draw::H();
  // Rounded as DepthKey rounds the items' depths, so that an object at this very z counts as
  // behind: 2.000004 becomes 2 on both sides.
  const float depth = std::round(z * 1e5f) / 1e5f;
  // Asking again for the same depth must not discard the kept picture.
  if (held.on && held.depth == depth) return;
  held.on = true;
  held.depth = depth;
  held.kept = false;
}

void Screen::ReleasePicture() {
  draw::Held& held = draw::H();
  held.on = false;
  held.kept = false;
  // Swapped with an empty vector because clear() would keep the capacity.
  std::vector<Uint32>().swap(held.pixels);  // a screenful goes with it
}
