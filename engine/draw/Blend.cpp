// Blending straight into the software renderer's target, four pixels at a time where the CPU has
// SSE2, for the translucent layers that SDL's own blitter would blend a pixel at a time.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/draw/Blend.h"

#include <algorithm>
#include <cstdint>

#include "engine/host/Devices.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x / 255 rounded, for x up to 255 * 255.
inline Uint32 Div255(Uint32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// SDL's own per-pixel blend (its MMX blitter's): each channel s * a / 256 + d * (255 - a) / 256,
// the alpha channel blending 255 onto the target's; transparent pixels leave the target, opaque
// ones replace it. A scaled alpha is taken first, rounded.
inline Uint32 OverPixel(Uint32 s, Uint32 d, Uint32 alpha) {
  const Uint32 a = alpha == 255 ? s >> 24 : Div255((s >> 24) * alpha);
  if (a == 0) return d;
  if (a == 255) return s;
  const Uint32 keep = 255 - a;
  Uint32 out = (((255 * a) >> 8) + (((d >> 24) * keep) >> 8)) << 24;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * keep >> 8)) << shift;
  return out;
}

#if defined(__SSE2__)
// x / 255 rounded in each 16-bit lane.
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// OverPixel for two pixels unpacked to 16-bit lanes (B, G, R, A each); `a` holds each pixel's
// alpha in its four lanes.
inline __m128i OverTwo(__m128i s, __m128i d, __m128i a) {
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  s = _mm_or_si128(s, alphaLanes);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8),
                       _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
}
// Each pixel's alpha into all four of its lanes, scaled by `alpha` unless that is 255.
inline __m128i AlphaLanes(__m128i s, __m128i alpha, bool scaled) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  return scaled ? Div255x8(_mm_mullo_epi16(a, alpha)) : a;
}
#endif

// x / 255 rounded down, for x up to 255 * 255 + 255.
inline Uint32 Floor255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blended fill of one pixel: each channel pre + d * keep / 255, pre = c * a / 255.
inline Uint32 FillPixel(Uint32 d, const Uint32 pre[4], const Uint32 keep[4]) {
  Uint32 out = 0;
  for (int k = 0; k < 4; ++k)
    out |= (pre[k] + Floor255(((d >> (8 * k)) & 255) * keep[k])) << (8 * k);
  return out;
}

void FillRow(Uint32* d, int n, const Uint32 pre[4], const Uint32 keep[4]) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keeps = _mm_set_epi16(static_cast<short>(keep[3]), static_cast<short>(keep[2]),
                                      static_cast<short>(keep[1]), static_cast<short>(keep[0]),
                                      static_cast<short>(keep[3]), static_cast<short>(keep[2]),
                                      static_cast<short>(keep[1]), static_cast<short>(keep[0]));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i pres = _mm_set_epi16(static_cast<short>(pre[3]), static_cast<short>(pre[2]),
                                     static_cast<short>(pre[1]), static_cast<short>(pre[0]),
                                     static_cast<short>(pre[3]), static_cast<short>(pre[2]),
                                     static_cast<short>(pre[1]), static_cast<short>(pre[0]));
  auto two = [&](__m128i x) {
    x = _mm_mullo_epi16(x, keeps);
    x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    return _mm_add_epi16(x, pres);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(d + i),
        _mm_packus_epi16(two(_mm_unpacklo_epi8(dp, zero)), two(_mm_unpackhi_epi8(dp, zero))));
  }
#endif
  for (; i < n; ++i) d[i] = FillPixel(d[i], pre, keep);
}

// The pixel source for OverRow: a row of ARGB8888 pixels.
struct Direct {
  const Uint32* s;
  Uint32 operator()(int i) const { return s[i]; }
#if defined(__SSE2__)
  __m128i Four(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)); }
#endif
};

// Blends n pixels of `src` (src(i): the i-th source pixel) onto d.
template <class Source>
void OverRow(const Source& src, Uint32* d, int n, Uint8 alpha) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphas = _mm_set1_epi16(alpha);
  const bool scaled = alpha != 255;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = src.Four(i);
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = _mm_unpacklo_epi8(sp, zero), hi = _mm_unpackhi_epi8(sp, zero);
    const __m128i aLo = AlphaLanes(lo, alphas, scaled), aHi = AlphaLanes(hi, alphas, scaled);
    // The pixels whose (scaled) alpha is 0 or 255: kept from the target or copied.
    const __m128i a32 = _mm_packs_epi32(_mm_srli_epi64(aLo, 48), _mm_srli_epi64(aHi, 48));
    const __m128i none = _mm_cmpeq_epi32(a32, zero);
    const __m128i full = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    const int noneBits = _mm_movemask_epi8(none), fullBits = _mm_movemask_epi8(full);
    if (noneBits == 0xFFFF) continue;
    if (fullBits == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
      continue;
    }
    __m128i out = _mm_packus_epi16(OverTwo(lo, _mm_unpacklo_epi8(dp, zero), aLo),
                                   OverTwo(hi, _mm_unpackhi_epi8(dp, zero), aHi));
    if (noneBits | fullBits) {
      out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(none, full), out),
                         _mm_or_si128(_mm_and_si128(none, dp), _mm_and_si128(full, sp)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) d[i] = OverPixel(src(i), d[i], alpha);
}

}  // namespace

namespace blend {

SDL_Surface* Target() {
  SDL_Renderer* r = host::Renderer();
  if (!r || SDL_GetRenderTarget(r)) return nullptr;
  SDL_Surface* target = host::SoftwareTarget();
  // A window that SDL's software renderer draws: its surface (four bytes a pixel in the same
  // order, the top one unused where the window has no alpha).
  SDL_RendererInfo info;
  if (!target && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    if (SDL_Window* window = SDL_RenderGetWindow(r)) target = SDL_GetWindowSurface(window);
  if (!target || (target->format->format != SDL_PIXELFORMAT_ARGB8888 &&
                  target->format->format != SDL_PIXELFORMAT_RGB888))
    return nullptr;
  // The draws queued so far land first.
  SDL_RenderFlush(r);
  return target;
}

void Over(SDL_Surface* target, const Uint32* src, int pitch, SDL_Rect to, Uint8 alpha) {
  if (alpha == 0) return;
  const SDL_Rect all{0, 0, target->w, target->h};
  SDL_Rect clipped;
  if (!SDL_IntersectRect(&to, &all, &clipped)) return;
  const int dx = clipped.x - to.x, dy = clipped.y - to.y;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (int j = 0; j < clipped.h; ++j) {
    const Uint32* s =
        reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) + (dy + j) * pitch) +
        dx;
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                          (clipped.y + j) * target->pitch) +
                clipped.x;
    OverRow(Direct{s}, d, clipped.w, alpha);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void OverIndexed(SDL_Surface* target, const Uint8* indices, int pitch, const Uint32* palette,
                 SDL_Rect to, Uint8 alpha) {
  if (alpha == 0) return;
  const SDL_Rect all{0, 0, target->w, target->h};
  SDL_Rect clipped;
  if (!SDL_IntersectRect(&to, &all, &clipped)) return;
  const int dx = clipped.x - to.x, dy = clipped.y - to.y;
  // OverPixel worked out once per colour: out = pre + d * keep / 256 in each channel, with keep
  // 256 for a transparent colour (the target stays) and 0 for an opaque one (copied).
  Uint32 pre[256];
  uint64_t keep[256];  // in each of a pixel's four 16-bit lanes
  for (int k = 0; k < 256; ++k) {
    const Uint32 s = palette[k];
    const Uint32 a = alpha == 255 ? s >> 24 : Div255((s >> 24) * alpha);
    Uint32 p = 0, q = 256;
    if (a == 255) {
      p = s;
      q = 0;
    } else if (a > 0) {
      p = ((255 * a) >> 8) << 24;
      for (int shift = 0; shift < 24; shift += 8) p |= ((((s >> shift) & 255) * a) >> 8) << shift;
      q = 255 - a;
    }
    pre[k] = p;
    keep[k] = q * 0x0001000100010001ull;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (int j = 0; j < clipped.h; ++j) {
    const Uint8* in = indices + (dy + j) * pitch + dx;
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                          (clipped.y + j) * target->pitch) +
                clipped.x;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= clipped.w; i += 4) {
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i k01 = _mm_set_epi64x(static_cast<long long>(keep[in[i + 1]]),
                                         static_cast<long long>(keep[in[i]]));
      const __m128i k23 = _mm_set_epi64x(static_cast<long long>(keep[in[i + 3]]),
                                         static_cast<long long>(keep[in[i + 2]]));
      const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), k01), 8);
      const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), k23), 8);
      const __m128i p =
          _mm_set_epi32(static_cast<int>(pre[in[i + 3]]), static_cast<int>(pre[in[i + 2]]),
                        static_cast<int>(pre[in[i + 1]]), static_cast<int>(pre[in[i]]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       _mm_add_epi8(p, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < clipped.w; ++i) {
      const Uint32 q = static_cast<Uint32>(keep[in[i]] & 0x1FF);
      Uint32 out = 0;
      for (int shift = 0; shift < 32; shift += 8)
        out |= ((((d[i] >> shift) & 255) * q) >> 8) << shift;
      d[i] = pre[in[i]] + out;
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void Fill(SDL_Surface* target, SDL_Rect to, Uint32 argb) {
  const Uint32 a = argb >> 24;
  if (a == 0) return;
  // Blue, green, red premultiplied; the alpha channel takes a itself.
  const Uint32 pre[4] = {Floor255((argb & 255) * a), Floor255(((argb >> 8) & 255) * a),
                         Floor255(((argb >> 16) & 255) * a), a};
  const Uint32 keep[4] = {255 - a, 255 - a, 255 - a, 255 - a};
  FillAffine(target, to, pre, keep);
}

Uint32 OverOne(Uint32 src, Uint32 dst) { return OverPixel(src, dst, 255); }

Uint32 FillOne(Uint32 dst, Uint32 argb) {
  const Uint32 a = argb >> 24;
  const Uint32 pre[4] = {Floor255((argb & 255) * a), Floor255(((argb >> 8) & 255) * a),
                         Floor255(((argb >> 16) & 255) * a), a};
  const Uint32 keep[4] = {255 - a, 255 - a, 255 - a, 255 - a};
  return FillPixel(dst, pre, keep);
}

void FillAffine(SDL_Surface* target, SDL_Rect to, const Uint32 pre[4], const Uint32 keep[4]) {
  const SDL_Rect all{0, 0, target->w, target->h};
  SDL_Rect clipped;
  for (int k = 0; k < 4; ++k)
    if (pre[k] + keep[k] > 255) return;
  if (!SDL_IntersectRect(&to, &all, &clipped)) return;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (int j = 0; j < clipped.h; ++j)
    FillRow(reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                      (clipped.y + j) * target->pitch) +
                clipped.x,
            clipped.w, pre, keep);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

}  // namespace blend
