// A veil and the nine-slice panel laid straight over it (the death screen's, the pause's) drawn as
// one layer: where a row of a panel piece is one colour, the veil and the panel meet in one fill,
// so that most of the view is blended once instead of twice and no scaled copy of the panel's
// middle is made.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/draw/Blend.h"
#include "engine/draw/Shared.h"
#include "engine/host/Devices.h"

namespace draw {
namespace {

// A row of an image's rectangle that is not one colour.
constexpr uint64_t kMixedRow = uint64_t{1} << 32;

struct RowsKey {
  const SpriteAsset* asset;
  int x, y, w, h;
  bool operator<(const RowsKey& o) const {
    return std::tie(asset, x, y, w, h) < std::tie(o.asset, o.x, o.y, o.w, o.h);
  }
};

std::map<RowsKey, std::vector<uint64_t>>& RowsByPiece() {
  static auto* rows = new std::map<RowsKey, std::vector<uint64_t>>;
  return *rows;
}

// Each row's one colour (ARGB8888) in the image's rectangle `src`, or kMixedRow; empty when the
// image's pixels cannot be had. Images never change: worked out once a piece.
const std::vector<uint64_t>& RowColours(const SpriteAsset& a, const SDL_Rect& src) {
  auto& cache = RowsByPiece();
  const RowsKey key{&a, src.x, src.y, src.w, src.h};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::vector<uint64_t> rows;
  const bool paletted =
      !a.palette.empty() && a.indices.size() >= static_cast<size_t>(a.width) * a.height;
  const SDL_Surface* kept = static_cast<const SDL_Surface*>(a.surface);
  // A large picture may have let its pixels go (its texture holds them): read its file again.
  SDL_Surface* reread = paletted || kept ? nullptr : resources::ReloadImage(a);
  const SDL_Surface* s = kept ? kept : reread;
  const bool inside = src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 &&
                      src.x + src.w <= a.width && src.y + src.h <= a.height;
  const bool readable = paletted || (s && s->format->format == SDL_PIXELFORMAT_ARGB8888 &&
                                     s->w == a.width && s->h == a.height);
  if (inside && readable) {
    auto texel = [&](int x, int y) -> Uint32 {
      if (paletted) return a.palette[a.indices[static_cast<size_t>(y) * a.width + x]];
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                             y * s->pitch)[x];
    };
    rows.resize(static_cast<size_t>(src.h));
    for (int y = 0; y < src.h; ++y) {
      const Uint32 first = texel(src.x, src.y + y);
      bool one = true;
      for (int x = 1; x < src.w && one; ++x) one = texel(src.x + x, src.y + y) == first;
      rows[static_cast<size_t>(y)] = one ? first : kMixedRow;
    }
  }
  if (reread) SDL_FreeSurface(reread);
  return cache.emplace(key, std::move(rows)).first->second;
}

Uint32 Argb(Color c) {
  return Uint32{Channel(c.a)} << 24 | Uint32{Channel(c.r)} << 16 | Uint32{Channel(c.g)} << 8 |
         Channel(c.b);
}

// A texel as a copy modulated by `mod` blends it: each colour channel c * m / 255 rounded down,
// the alpha a * m / 255 rounded.
Uint32 Modulated(Uint32 texel, const Modulation& mod) {
  Uint32 a = (texel >> 24) * mod.a + 128;
  a = (a + (a >> 8)) >> 8;
  const Uint32 r = ((texel >> 16) & 255) * mod.r / 255, g = ((texel >> 8) & 255) * mod.g / 255;
  const Uint32 b = (texel & 255) * mod.b / 255;
  return a << 24 | r << 16 | g << 8 | b;
}

// A translucent fill of `to` (clipped to the view) in `argb`: blended straight into the target
// where it can be written, as DrawFill does, otherwise by the renderer.
void FillArea(const View& v, SDL_Rect to, Uint32 argb) {
  const SDL_Rect view{0, 0, v.width, v.height};
  if ((argb >> 24) == 0 || !SDL_IntersectRect(&to, &view, &to)) return;
  if (SoftwareRenderer()) {
    if (SDL_Surface* target = blend::Target()) {
      blend::Fill(target, to, argb);
      return;
    }
  }
  SDL_Renderer* r = host::Renderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
  SDL_RenderFillRect(r, &to);
}

// For one channel, the pre and keep of the affine map pre + d * keep / 255 (rounded down) that
// strays least, over every level d, from the two blends one after the other (`exact`).
std::pair<Uint32, Uint32> FitChannel(const Uint32 exact[256]) {
  const int p0 = static_cast<int>(exact[0]), k0 = static_cast<int>(exact[255]) - p0;
  std::pair<Uint32, Uint32> best{static_cast<Uint32>(p0), static_cast<Uint32>(std::max(0, k0))};
  int bestError = 256;
  for (int p = std::max(0, p0 - 1); p <= std::min(255, p0 + 1); ++p)
    for (int k = std::max(0, k0 - 2); k <= std::min(255 - p, k0 + 2); ++k) {
      int error = 0;
      for (int d = 0; d < 256 && error < bestError; ++d) {
        const int x = d * k;
        const int got = p + ((x + 1 + (x >> 8)) >> 8);
        error = std::max(error, std::abs(got - static_cast<int>(exact[d])));
      }
      if (error < bestError) {
        bestError = error;
        best = {static_cast<Uint32>(p), static_cast<Uint32>(k)};
      }
    }
  return best;
}

// The veil `under` and the panel's colour `over` (its alpha scaled as the copy scales it) over
// `to` as one fill. Straight into the target: for each channel the affine map nearest to the two
// blends one after the other (Fill, then Over), worked out once for each pair of colours;
// otherwise the composed colour, blended by the renderer.
void FillComposed(const View& v, SDL_Rect to, Uint32 under, Uint32 over) {
  const SDL_Rect view{0, 0, v.width, v.height};
  if (!SDL_IntersectRect(&to, &view, &to)) return;
  if (SoftwareRenderer()) {
    if (SDL_Surface* target = blend::Target()) {
      struct Affine {
        Uint32 pre[4], keep[4];
      };
      static auto* fits = new std::map<std::pair<Uint32, Uint32>, Affine>;
      auto it = fits->find({under, over});
      if (it == fits->end()) {
        if (fits->size() > 4096) fits->clear();  // a long fade's colours need not stay
        Uint32 exact[4][256];
        for (Uint32 d = 0; d < 256; ++d) {
          const Uint32 out = blend::OverOne(over, blend::FillOne(d * 0x01010101u, under));
          for (int k = 0; k < 4; ++k) exact[k][d] = (out >> (8 * k)) & 255;
        }
        Affine f;
        for (int k = 0; k < 4; ++k) std::tie(f.pre[k], f.keep[k]) = FitChannel(exact[k]);
        it = fits->emplace(std::make_pair(under, over), f).first;
      }
      blend::FillAffine(target, to, it->second.pre, it->second.keep);
      return;
    }
  }
  FillArea(v, to, ComposedFill(under, over));
}

SDL_Rect Whole(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
          static_cast<int>(r.h)};
}

}  // namespace

Uint32 ComposedFill(Uint32 under, Uint32 over) {
  const float a1 = static_cast<float>(under >> 24) / 255, a2 = static_cast<float>(over >> 24) / 255;
  const float a = a2 + a1 * (1 - a2);
  if (!(a > 0)) return 0;
  Uint32 out = static_cast<Uint32>(std::lround(a * 255)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const float c1 = static_cast<float>((under >> shift) & 255);
    const float c2 = static_cast<float>((over >> shift) & 255);
    const float c = (c2 * a2 + c1 * a1 * (1 - a2)) / a;
    out |= static_cast<Uint32>(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

void ForgetPanelRows(const SpriteAsset* a) {
  auto& cache = RowsByPiece();
  for (auto it = cache.begin(); it != cache.end();)
    it = it->first.asset == a ? cache.erase(it) : std::next(it);
}

bool DrawVeiledPanel(const View& v, const ObjectData& veil, const ObjectData& panel) {
  if (!shortcutsEnabled || !veil.fill || !panel.sprite) return false;
  const SpriteComp& s = *panel.sprite;
  if (s.overlay || s.slices <= 0 || s.sprite.Empty()) return false;
  const Color fill = veil.fill->material.GetColor();
  const Color tint = interpolation::DrawnSpriteColor(panel);
  if (!(fill.a > 0) || !(tint.a > 0)) return false;  // one of the two shows nothing
  const SpriteAsset& a = *s.sprite.asset;
  SDL_FPoint q[4];
  SpriteQuad(v, panel, q);
  SliceLayout l;
  if (!LayOutSlices(a, s.slices, q, &l)) return false;
  // The panel must cover the view (every pixel the veil dims), within screen sizes SDL can take.
  if (!(l.xs[0] <= 0 && l.ys[0] <= 0 && l.xs[3] >= static_cast<float>(v.width) &&
        l.ys[3] >= static_cast<float>(v.height) && l.xs[3] - l.xs[0] < 1e7f &&
        l.ys[3] - l.ys[0] < 1e7f))
    return false;
  SDL_Texture* tex = OwnPixels(a) ? nullptr : TextureOf(a);
  if (!tex && !OwnPixels(a)) return false;
  const Uint32 veilArgb = Argb(fill);
  const Modulation mod{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      SDL_Rect src;
      SDL_FRect dst;
      const bool drawn = l.Piece(i, j, &src, &dst);
      if (!(dst.w > 0) || !(dst.h > 0)) continue;  // no pixels of the view
      const SDL_Rect to = Whole(dst);
      static const std::vector<uint64_t> kNone;
      const std::vector<uint64_t>& rows = drawn ? RowColours(a, src) : kNone;
      const bool oneColourRows =
          !rows.empty() && std::find(rows.begin(), rows.end(), kMixedRow) == rows.end();
      if (!oneColourRows) {
        // The veil, then the piece as it is drawn alone.
        FillArea(v, to, veilArgb);
        if (drawn) Copy(tex, &a, &src, dst, SDL_FLIP_NONE, tint);
        continue;
      }
      // Destination row d shows source row (step / 2 + d * step) >> 16, as a scaled copy picks
      // it; a run of rows of one colour is one fill of the veil and the panel composed.
      const uint64_t step = (static_cast<uint64_t>(src.h) << 16) / static_cast<uint64_t>(to.h);
      auto colourAt = [&](int d) {
        const size_t row = static_cast<size_t>((step / 2 + static_cast<uint64_t>(d) * step) >> 16);
        return static_cast<Uint32>(rows[std::min(row, rows.size() - 1)]);
      };
      // Rows above or below the view show nothing.
      const int first = std::max(0, -to.y), last = std::min(to.h, v.height - to.y);
      for (int d = first; d < last;) {
        const Uint32 c = colourAt(d);
        int e = d + 1;
        while (e < last && colourAt(e) == c) ++e;
        FillComposed(v, {to.x, to.y + d, to.w, e - d}, veilArgb, Modulated(c, mod));
        d = e;
      }
    }
  return true;
}

}  // namespace draw
