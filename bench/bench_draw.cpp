// Drawing the reference round: the engine against what a competent SDL program makes of the same
// draws, at the opening zoom and at the zoom of play.
//
// The competent side draws exactly the engine's work: its draws are recorded from the engine's own
// plain path (every copy handed to SDL as it comes, see draw::SetShortcuts), so the same images,
// places, sizes, mirrors, tints, rotations, texts and overlay. It then does what a programmer who
// knows SDL's software renderer would: each distinct image, size, mirror and tint scaled once into
// a texture of its own and kept, so that a frame is plain copies (texts so rasterised in their
// final colour); pictures larger than the screen cut to the part on screen first; each distinct
// rotated sprite (image, size, mirror, tint and angle: the shuriken trails) rotated once through
// SDL_RenderCopyExF into a texture of its bounding box and kept too; fills and the clear as they
// come.
//
// The recorder sits between the engine and SDL through the linker (--wrap, see CMakeLists.txt):
// outside a recording every call goes straight through.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/Bench_Host.h"
#include "bench/Reference_Round.h"
#include "engine/Internal.h"
#include "engine/host/Devices.h"

namespace {

// One draw of the engine's plain path, with the texture state it was made with.
struct Draw {
  enum class Kind { Clear, Fill, Copy, Rotated, Geometry } kind;
  SDL_Texture* texture = nullptr;
  bool hasSrc = false;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // colour and alpha modulation, or the fill colour
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

bool recording = false;
std::vector<Draw>* recorded = nullptr;

void Record(Draw::Kind kind, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst,
            double angle, SDL_RendererFlip flip) {
  Draw d;
  d.kind = kind;
  d.texture = t;
  if (src) {
    d.hasSrc = true;
    d.src = *src;
  }
  if (dst) d.dst = *dst;
  d.angle = angle;
  d.flip = flip;
  SDL_GetTextureColorMod(t, &d.r, &d.g, &d.b);
  SDL_GetTextureAlphaMod(t, &d.a);
  SDL_GetTextureBlendMode(t, &d.mode);
  recorded->push_back(std::move(d));
}

}  // namespace

// The linker's --wrap sends the engine's calls here; __real_ names the SDL function itself.
extern "C" {
int __real_SDL_RenderClear(SDL_Renderer* r);
int __real_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect);
int __real_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                          const SDL_Rect* dst);
int __real_SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                           const SDL_FRect* dst);
int __real_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* centre,
                             SDL_RendererFlip flip);
int __real_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                              const int* idx, int ni);

int __wrap_SDL_RenderClear(SDL_Renderer* r) {
  if (!recording) return __real_SDL_RenderClear(r);
  Draw d;
  d.kind = Draw::Kind::Clear;
  SDL_GetRenderDrawColor(r, &d.r, &d.g, &d.b, &d.a);
  recorded->push_back(d);
  return 0;
}

int __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
  if (!recording) return __real_SDL_RenderFillRect(r, rect);
  Draw d;
  d.kind = Draw::Kind::Fill;
  SDL_GetRenderDrawColor(r, &d.r, &d.g, &d.b, &d.a);
  SDL_GetRenderDrawBlendMode(r, &d.mode);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const SDL_Rect all{0, 0, w, h};
  d.hasSrc = true;
  d.src = rect ? *rect : all;
  recorded->push_back(d);
  return 0;
}

int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                          const SDL_Rect* dst) {
  if (!recording) return __real_SDL_RenderCopy(r, t, src, dst);
  SDL_FRect f;
  if (dst)
    f = {static_cast<float>(dst->x), static_cast<float>(dst->y), static_cast<float>(dst->w),
         static_cast<float>(dst->h)};
  Record(Draw::Kind::Copy, t, src, dst ? &f : nullptr, 0, SDL_FLIP_NONE);
  return 0;
}

int __wrap_SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                           const SDL_FRect* dst) {
  if (!recording) return __real_SDL_RenderCopyF(r, t, src, dst);
  Record(Draw::Kind::Copy, t, src, dst, 0, SDL_FLIP_NONE);
  return 0;
}

int __wrap_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* centre,
                             SDL_RendererFlip flip) {
  if (!recording) return __real_SDL_RenderCopyExF(r, t, src, dst, angle, centre, flip);
  Record(angle == 0 ? Draw::Kind::Copy : Draw::Kind::Rotated, t, src, dst, angle, flip);
  return 0;
}

int __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                              const int* idx, int ni) {
  if (!recording) return __real_SDL_RenderGeometry(r, t, v, nv, idx, ni);
  Record(Draw::Kind::Geometry, t, nullptr, nullptr, 0, SDL_FLIP_NONE);
  recorded->back().vertices.assign(v, v + nv);
  if (idx) recorded->back().indices.assign(idx, idx + ni);
  return 0;
}
}  // extern "C"

namespace {

// The engine's frame as the list of SDL draws its plain path makes.
std::vector<Draw> RecordFrame() {
  std::vector<Draw> draws;
  recorded = &draws;
  draw::SetShortcuts(false);
  recording = true;
  draw::DrawFrame();
  recording = false;
  draw::SetShortcuts(true);
  recorded = nullptr;
  return draws;
}

// A copy made ahead: the scaled, mirrored and tinted image, or the part on screen of one larger
// than the screen, drawn again by one plain copy.
struct Kept {
  SDL_Texture* texture = nullptr;
  bool cut = false;  // holds the screen area `to` only
  SDL_Rect to{};
};

// Whether a copy reaches past the screen's edges and so is cut to its part on screen.
bool Cut(const Draw& d, int viewW, int viewH) {
  return d.dst.x < 0 || d.dst.y < 0 || d.dst.x + d.dst.w > static_cast<float>(viewW) ||
         d.dst.y + d.dst.h > static_cast<float>(viewH);
}

// What is scaled once: the image, its part, the size on screen, the mirror and the tint; for a
// copy cut to the screen also its place (to the pixel).
using KeptKey = std::tuple<SDL_Texture*, int, int, int, int, int, int, int, int, int, Uint32>;

KeptKey KeyOf(const Draw& d, int viewW, int viewH) {
  const Uint32 tint = Uint32{d.a} << 24 | Uint32{d.r} << 16 | Uint32{d.g} << 8 | d.b;
  const bool cut = Cut(d, viewW, viewH);
  return {d.texture,
          d.hasSrc ? d.src.x : -1,
          d.src.y,
          d.src.w,
          d.src.h,
          cut ? static_cast<int>(std::floor(d.dst.x)) : INT_MIN,
          cut ? static_cast<int>(std::floor(d.dst.y)) : INT_MIN,
          static_cast<int>(d.dst.w),
          static_cast<int>(d.dst.h),
          static_cast<int>(d.flip),
          tint};
}

// Scales, mirrors and tints the copy once, through SDL itself, into a texture of its own (for a
// copy past the screen's edges, of its part on screen); the texture's alpha is the tinted image's,
// so drawing it again is one plain copy.
Kept MakeKept(SDL_Renderer* r, const Draw& d, int viewW, int viewH) {
  Kept k;
  k.cut = Cut(d, viewW, viewH);
  if (k.cut) {
    const int x0 = std::max(0, static_cast<int>(std::floor(d.dst.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(d.dst.y)));
    const int x1 = std::min(viewW, static_cast<int>(std::ceil(d.dst.x + d.dst.w)));
    const int y1 = std::min(viewH, static_cast<int>(std::ceil(d.dst.y + d.dst.h)));
    if (x1 <= x0 || y1 <= y0) return k;
    k.to = {x0, y0, x1 - x0, y1 - y0};
  } else {
    k.to = {0, 0, static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
    if (k.to.w <= 0 || k.to.h <= 0) return k;
  }
  k.texture =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k.to.w, k.to.h);
  if (!k.texture) return k;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, k.texture);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(d.texture, &mode);
  SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
  SDL_SetTextureAlphaMod(d.texture, d.a);
  const SDL_FRect at{k.cut ? d.dst.x - static_cast<float>(k.to.x) : 0,
                     k.cut ? d.dst.y - static_cast<float>(k.to.y) : 0, d.dst.w, d.dst.h};
  __real_SDL_RenderCopyExF(r, d.texture, d.hasSrc ? &d.src : nullptr, &at, 0, nullptr, d.flip);
  SDL_SetRenderTarget(r, previous);
  SDL_SetTextureColorMod(d.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(d.texture, 255);
  SDL_SetTextureBlendMode(d.texture, mode);
  SDL_SetTextureBlendMode(k.texture, d.mode);
  return k;
}

// What is rotated once: the image, its part, the size, the angle (to a thousandth of a degree),
// the mirror and the tint.
using TurnedKey = std::tuple<SDL_Texture*, int, int, int, int, int, int, long, int, Uint32>;

TurnedKey TurnedKeyOf(const Draw& d) {
  const Uint32 tint = Uint32{d.a} << 24 | Uint32{d.r} << 16 | Uint32{d.g} << 8 | d.b;
  return {d.texture,
          d.hasSrc ? d.src.x : -1,
          d.src.y,
          d.src.w,
          d.src.h,
          static_cast<int>(std::lround(d.dst.w * 16)),
          static_cast<int>(std::lround(d.dst.h * 16)),
          std::lround(d.angle * 1000),
          static_cast<int>(d.flip),
          tint};
}

// A rotated copy made ahead: the sprite rotated about its centre (as SDL_RenderCopyExF turns it)
// and tinted through SDL into a transparent texture of its bounding box, which a frame then draws
// by one plain blended copy centred where the sprite's centre is.
struct Turned {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  float cx = 0, cy = 0;  // the sprite's centre in the texture
};

Turned MakeTurned(SDL_Renderer* r, const Draw& d) {
  Turned t;
  const double rad = d.angle * M_PI / 180;
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  t.w = static_cast<int>(std::ceil(d.dst.w * c + d.dst.h * s)) + 2;
  t.h = static_cast<int>(std::ceil(d.dst.w * s + d.dst.h * c)) + 2;
  t.cx = static_cast<float>(t.w) / 2;
  t.cy = static_cast<float>(t.h) / 2;
  t.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
  if (!t.texture) return t;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, t.texture);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  __real_SDL_RenderClear(r);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(d.texture, &mode);
  SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
  SDL_SetTextureAlphaMod(d.texture, d.a);
  const SDL_FRect at{t.cx - d.dst.w / 2, t.cy - d.dst.h / 2, d.dst.w, d.dst.h};
  __real_SDL_RenderCopyExF(r, d.texture, d.hasSrc ? &d.src : nullptr, &at, d.angle, nullptr,
                           d.flip);
  SDL_SetRenderTarget(r, previous);
  SDL_SetTextureColorMod(d.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(d.texture, 255);
  SDL_SetTextureBlendMode(d.texture, mode);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  return t;
}

// The competent program's frame: the clear, fills and geometry as recorded, copies and rotated
// copies from what was kept.
class Competent {
 public:
  explicit Competent(std::vector<Draw> draws) : draws_(std::move(draws)) {
    SDL_Renderer* r = host::Renderer();
    SDL_GetRendererOutputSize(r, &viewW_, &viewH_);
    for (const Draw& d : draws_)
      if (d.kind == Draw::Kind::Copy && kept_.find(KeyOf(d, viewW_, viewH_)) == kept_.end())
        kept_[KeyOf(d, viewW_, viewH_)] = MakeKept(r, d, viewW_, viewH_);
      else if (d.kind == Draw::Kind::Rotated && turned_.find(TurnedKeyOf(d)) == turned_.end())
        turned_[TurnedKeyOf(d)] = MakeTurned(r, d);
  }
  ~Competent() {
    for (auto& [key, k] : kept_)
      if (k.texture) SDL_DestroyTexture(k.texture);
    for (auto& [key, t] : turned_)
      if (t.texture) SDL_DestroyTexture(t.texture);
  }
  Competent(const Competent&) = delete;
  Competent& operator=(const Competent&) = delete;

  void DrawFrame() const {
    SDL_Renderer* r = host::Renderer();
    for (const Draw& d : draws_) {
      switch (d.kind) {
        case Draw::Kind::Clear:
          SDL_SetRenderDrawColor(r, d.r, d.g, d.b, d.a);
          __real_SDL_RenderClear(r);
          break;
        case Draw::Kind::Fill:
          SDL_SetRenderDrawBlendMode(r, d.mode);
          SDL_SetRenderDrawColor(r, d.r, d.g, d.b, d.a);
          __real_SDL_RenderFillRect(r, &d.src);
          break;
        case Draw::Kind::Copy: {
          const Kept& k = kept_.at(KeyOf(d, viewW_, viewH_));
          if (!k.texture) break;
          if (k.cut) {
            __real_SDL_RenderCopy(r, k.texture, nullptr, &k.to);
          } else {
            // At the copy's own place, at the kept size: a plain copy.
            const SDL_FRect at{d.dst.x, d.dst.y, static_cast<float>(k.to.w),
                               static_cast<float>(k.to.h)};
            __real_SDL_RenderCopyF(r, k.texture, nullptr, &at);
          }
          break;
        }
        case Draw::Kind::Rotated: {
          const Turned& t = turned_.at(TurnedKeyOf(d));
          if (!t.texture) break;
          const SDL_FRect at{d.dst.x + d.dst.w / 2 - t.cx, d.dst.y + d.dst.h / 2 - t.cy,
                             static_cast<float>(t.w), static_cast<float>(t.h)};
          __real_SDL_RenderCopyF(r, t.texture, nullptr, &at);
          break;
        }
        case Draw::Kind::Geometry:
          Tinted(d, [&] {
            __real_SDL_RenderGeometry(
                r, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                d.indices.empty() ? nullptr : d.indices.data(), static_cast<int>(d.indices.size()));
          });
          break;
      }
    }
  }

  size_t KeptTextures() const { return kept_.size() + turned_.size(); }

 private:
  template <class F>
  static void Tinted(const Draw& d, F draw) {
    SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
    SDL_SetTextureAlphaMod(d.texture, d.a);
    SDL_SetTextureBlendMode(d.texture, d.mode);
    draw();
    SDL_SetTextureColorMod(d.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(d.texture, 255);
  }

  std::vector<Draw> draws_;
  std::map<KeptKey, Kept> kept_;
  std::map<TurnedKey, Turned> turned_;
  int viewW_ = 0, viewH_ = 0;
};

// What the frame holds and draws, for reading the two sides' figures: objects alive, and the
// draws of the engine's plain path by kind (texts among the copies).
void CountDraws(benchmark::State& state, const std::vector<Draw>& draws) {
  std::vector<const void*> texts;
  for (ObjectData* o : scene::All())
    if (o->text && o->text->cacheTexture) texts.push_back(o->text->cacheTexture);
  double copies = 0, rotated = 0, textCopies = 0, fills = 0;
  for (const Draw& d : draws) {
    if (d.kind == Draw::Kind::Copy) ++copies;
    if (d.kind == Draw::Kind::Rotated || d.kind == Draw::Kind::Geometry) ++rotated;
    if (d.kind == Draw::Kind::Fill) ++fills;
    if (d.texture && std::find(texts.begin(), texts.end(), d.texture) != texts.end()) ++textCopies;
  }
  state.counters["alive"] = static_cast<double>(Scene::ObjectCount());
  state.counters["copies"] = copies;
  state.counters["rotated"] = rotated;
  state.counters["texts"] = textCopies;
  state.counters["fills"] = fills;
  state.counters["half_height"] = bench::CameraHalfHeight();
}

bench::Zoom ZoomOf(const benchmark::State& state) {
  return state.range(0) == 0 ? bench::Zoom::Intro : bench::Zoom::Play;
}

void BM_DrawEngine(benchmark::State& state) {
  EnsureHost();
  bench::BuildReferenceRound(ZoomOf(state));
  Host::RunFrame(bench::Screen1136(), bench::kFrame, true);
  const std::vector<Draw> draws = RecordFrame();
  draw::DrawFrame();  // the cache as a still view leaves it
  for (auto _ : state) draw::DrawFrame();
  CountDraws(state, draws);
}

// The frame drawn so far, as ARGB8888 pixels.
std::vector<Uint32> ReadFrame() {
  SDL_Renderer* r = host::Renderer();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  return pixels;
}

// The largest difference of two pixels in any colour channel, in levels of 255.
int ChannelDifference(Uint32 a, Uint32 b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

// The share of pixels where two pictures differ by more than two levels in some channel. The two
// sides draw the same picture but for the rotated sprites, which the engine samples itself (a
// neighbouring texel along their edges, blends rounded apart): the shuriken trails.
double DifferingShare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  size_t differ = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (ChannelDifference(a[i], b[i]) > 2) ++differ;
  return a.empty() ? 0 : static_cast<double>(differ) / static_cast<double>(a.size());
}

// Marks the pixels a rotated draw may touch: its turned rectangle's (or triangles') bounding box,
// a pixel wider each way.
std::vector<bool> RotatedArea(const std::vector<Draw>& draws, int w, int h) {
  std::vector<bool> area(static_cast<size_t>(w) * h, false);
  auto mark = [&](float x0, float y0, float x1, float y1) {
    const int ax = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int ay = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int bx = std::min(w, static_cast<int>(std::ceil(x1)) + 1);
    const int by = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = ay; y < by; ++y)
      for (int x = ax; x < bx; ++x) area[static_cast<size_t>(y) * w + x] = true;
  };
  for (const Draw& d : draws) {
    if (d.kind == Draw::Kind::Rotated) {
      const double rad = d.angle * M_PI / 180;
      const float c = static_cast<float>(std::fabs(std::cos(rad)));
      const float s = static_cast<float>(std::fabs(std::sin(rad)));
      const float hw = (d.dst.w * c + d.dst.h * s) / 2, hh = (d.dst.w * s + d.dst.h * c) / 2;
      const float cx = d.dst.x + d.dst.w / 2, cy = d.dst.y + d.dst.h / 2;
      mark(cx - hw, cy - hh, cx + hw, cy + hh);
    } else if (d.kind == Draw::Kind::Geometry && !d.vertices.empty()) {
      float x0 = d.vertices[0].position.x, x1 = x0, y0 = d.vertices[0].position.y, y1 = y0;
      for (const SDL_Vertex& v : d.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
      }
      mark(x0, y0, x1, y1);
    }
  }
  return area;
}

// How a side's picture stands against SDL's own (the recorded draws handed to SDL as they come).
// Outside the rotated sprites the pictures agree within three levels of 255 in every channel (a
// blend rounds by up to two, a text blended onto the translucent panel rounds twice); along them
// each side turns the sprites by its own rule, a texel off at the most, and that is stated.
constexpr int kOutsideLevels = 3;

struct Closeness {
  double outsideOff = 0;       // pixels more than kOutsideLevels off outside the rotated sprites
  int outsideWorst = 0;        // levels
  double rotatedOffShare = 0;  // of the rotated sprites' area, more than two levels off
  int rotatedWorst = 0;        // levels
};

Closeness CloseTo(const std::vector<Uint32>& sdl, const std::vector<Uint32>& side,
                  const std::vector<bool>& rotated) {
  Closeness c;
  size_t area = 0, off = 0;
  for (size_t i = 0; i < sdl.size() && i < side.size(); ++i) {
    const int d = ChannelDifference(sdl[i], side[i]);
    if (!rotated[i]) {
      if (d > kOutsideLevels) ++c.outsideOff;
      c.outsideWorst = std::max(c.outsideWorst, d);
      continue;
    }
    ++area;
    if (d > 2) ++off;
    c.rotatedWorst = std::max(c.rotatedWorst, d);
  }
  c.rotatedOffShare = area ? static_cast<double>(off) / static_cast<double>(area) : 0;
  return c;
}

// Writes a picture as a BMP file, for looking at (TAVIK_BENCH_PICTURES, below).
void SavePicture(const std::vector<Uint32>& pixels, const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(host::Renderer(), &w, &h);
  std::vector<Uint32> copy = pixels;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

void BM_DrawCompetent(benchmark::State& state) {
  EnsureHost();
  bench::BuildReferenceRound(ZoomOf(state));
  Host::RunFrame(bench::Screen1136(), bench::kFrame, true);
  std::vector<Draw> draws = RecordFrame();
  CountDraws(state, draws);
  draw::DrawFrame();
  const std::vector<Uint32> engine = ReadFrame();
  const Competent competent(std::move(draws));
  for (auto _ : state) competent.DrawFrame();
  state.counters["kept"] = static_cast<double>(competent.KeptTextures());
  state.counters["differ_pct"] = 100 * DifferingShare(engine, ReadFrame());
}

// Frames of one side drawn back to back in a block; a block of the engine and one of the competent
// program make a pair.
constexpr int kBlockFrames = 4;

double TimeBlock(const std::function<void()>& frame) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kBlockFrames; ++i) frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         kBlockFrames;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Both sides in one run, in alternating blocks of a few frames (which goes first alternating
// too): each block of the one is drawn beside a block of the other, under the same load, so that
// on a shared machine the ratio of a pair holds where the time of either does not. Counters: each
// side's median and fastest frame over the blocks (ms), the median of the pairs' ratios, and each
// side's picture against SDL's own. With TAVIK_BENCH_PICTURES=DIR the three pictures are written
// there as BMP files (engine-Z.bmp, competent-Z.bmp, sdl-Z.bmp; Z the zoom's argument). Fails
// (an error in the run, which fails the smoke test) when the engine's picture leaves the
// tolerance outside the rotated sprites (CloseTo).
void BM_DrawSideBySide(benchmark::State& state) {
  EnsureHost();
  bench::BuildReferenceRound(ZoomOf(state));
  Host::RunFrame(bench::Screen1136(), bench::kFrame, true);
  std::vector<Draw> draws = RecordFrame();
  CountDraws(state, draws);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(host::Renderer(), &w, &h);
  const std::vector<bool> rotated = RotatedArea(draws, w, h);
  draw::SetShortcuts(false);
  draw::DrawFrame();
  const std::vector<Uint32> sdl = ReadFrame();
  draw::SetShortcuts(true);
  draw::DrawFrame();  // rotated copies are kept from their second use
  draw::DrawFrame();
  const std::vector<Uint32> engine = ReadFrame();
  const Competent competent(std::move(draws));
  competent.DrawFrame();
  const std::vector<Uint32> baseline = ReadFrame();

  std::vector<double> ours, theirs, ratios;
  bool engineFirst = true;
  for (auto _ : state) {
    double e = 0, c = 0;
    if (engineFirst) {
      e = TimeBlock([] { draw::DrawFrame(); });
      c = TimeBlock([&] { competent.DrawFrame(); });
    } else {
      c = TimeBlock([&] { competent.DrawFrame(); });
      e = TimeBlock([] { draw::DrawFrame(); });
    }
    engineFirst = !engineFirst;
    ours.push_back(e);
    theirs.push_back(c);
    ratios.push_back(e / c);
  }
  if (ours.empty()) return;
  state.counters["engine_ms"] = 1000 * Median(ours);
  state.counters["competent_ms"] = 1000 * Median(theirs);
  state.counters["engine_fastest_ms"] = 1000 * *std::min_element(ours.begin(), ours.end());
  state.counters["competent_fastest_ms"] = 1000 * *std::min_element(theirs.begin(), theirs.end());
  state.counters["pair_ratio"] = Median(ratios);
  state.counters["differ_pct"] = 100 * DifferingShare(engine, baseline);
  const Closeness ce = CloseTo(sdl, engine, rotated), cc = CloseTo(sdl, baseline, rotated);
  state.counters["engine_outside_off"] = ce.outsideOff;
  state.counters["competent_outside_off"] = cc.outsideOff;
  state.counters["engine_outside_worst"] = ce.outsideWorst;
  state.counters["competent_outside_worst"] = cc.outsideWorst;
  state.counters["engine_rotated_off_pct"] = 100 * ce.rotatedOffShare;
  state.counters["competent_rotated_off_pct"] = 100 * cc.rotatedOffShare;
  state.counters["engine_rotated_worst"] = ce.rotatedWorst;
  state.counters["competent_rotated_worst"] = cc.rotatedWorst;
  if (const char* dir = std::getenv("TAVIK_BENCH_PICTURES")) {
    const std::string z = std::to_string(state.range(0)) + ".bmp";
    SavePicture(engine, std::string(dir) + "/engine-" + z);
    SavePicture(baseline, std::string(dir) + "/competent-" + z);
    SavePicture(sdl, std::string(dir) + "/sdl-" + z);
  }
  if (ce.outsideOff > 0)
    state.SkipWithError("the engine's picture leaves SDL's outside the rotated sprites");
}

}  // namespace

// The fastest repetition beside the median: on a shared machine the load only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Argument 0: the opening zoom; 1: the zoom of play. Run them with
// --benchmark_enable_random_interleaving, so that both sides see the same load.
BENCHMARK(BM_DrawEngine)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DrawSideBySide)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DrawCompetent)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
