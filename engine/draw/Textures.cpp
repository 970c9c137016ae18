// The texture store: a texture per image for the current renderer, made when first drawn and
// let go when idle.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/draw/Shared.h"
#include "engine/host/Devices.h"

namespace draw {

// Large images with a texture, for letting the unused ones go (see resources::kReleasableBytes).
std::vector<const SpriteAsset*>& Releasable() {
  static auto* list = new std::vector<const SpriteAsset*>;
  return *list;
}

SDL_Texture* TextureOf(const SpriteAsset& a) {
  a.drawnFrame = FrameCount();
  if (!a.texture || a.textureGeneration != host::RendererGeneration()) {
    a.textureGeneration = host::RendererGeneration();
    SDL_Surface* reloaded =
        a.surface ? nullptr
                  : (a.palette.empty() ? resources::ReloadImage(a) : resources::ExpandPalette(a));
    SDL_Surface* pixels = a.surface ? static_cast<SDL_Surface*>(a.surface) : reloaded;
    SDL_Texture* t = nullptr;
    if (pixels && SoftwareRenderer()) {
      // Streaming, so that the cheap copies below can read its pixels.
      t = SDL_CreateTexture(host::Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                            pixels->w, pixels->h);
      if (t && SDL_UpdateTexture(t, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
      }
    } else if (pixels) {
      t = SDL_CreateTextureFromSurface(host::Renderer(), pixels);
    }
    if (t) SDL_SetTextureBlendMode(t, a.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    a.texture = t;
    if (reloaded) SDL_FreeSurface(reloaded);
    // A software renderer's texture is itself a copy of the pixels in memory: the image's own
    // copy goes (half the memory of every picture), and a later renderer loads the file again.
    // The asset is shared as const but was made mutable; only the engine touches its pixels.
    if (t && a.surface && SoftwareRenderer()) {
      SDL_FreeSurface(static_cast<SDL_Surface*>(a.surface));
      const_cast<SpriteAsset&>(a).surface = nullptr;
    }
    auto& list = Releasable();
    const bool releasable = !a.file.empty() || !a.palette.empty();
    if (t && releasable && std::find(list.begin(), list.end(), &a) == list.end())
      list.push_back(&a);
  }
  return static_cast<SDL_Texture*>(a.texture);
}

// Called after each frame: lets the textures of large images go once they have not been drawn
// for a second (the menu's pictures during a round, the doors between changes of screen).
// Decoding one again takes 10 to 20 ms, once, when it is next drawn. Paletted images drawn from
// their own pixels have a texture only for what the shortcuts cannot draw; it goes the same way.
void ReleaseIdleTextures() {
  constexpr uint64_t kIdleFrames = 50;
  auto& list = Releasable();
  for (size_t i = 0; i < list.size();) {
    const SpriteAsset& a = *list[i];
    if (a.texture && a.textureGeneration == host::RendererGeneration() &&
        a.drawnFrame + kIdleFrames >= FrameCount()) {
      ++i;
      continue;
    }
    // A texture of an earlier renderer went with that renderer.
    if (a.texture && a.textureGeneration == host::RendererGeneration())
      SDL_DestroyTexture(static_cast<SDL_Texture*>(a.texture));
    a.texture = nullptr;
    list[i] = list.back();
    list.pop_back();
  }
}

void ForgetTexture(const SpriteAsset* a) {
  auto& list = Releasable();
  list.erase(std::remove(list.begin(), list.end(), a), list.end());
}

}  // namespace draw
