// Drawing the scene with SDL_Renderer: sprites, texts, planes, screen fills and the overlay.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "engine/Internal.h"
#include "engine/draw/Blend.h"
#include "engine/draw/Text_Pool.h"
#include "engine/host/Devices.h"

namespace {

struct View {
  int width = 1, height = 1;
  float ppu = 100;  // pixels per world unit
  float cx = 0, cy = 0, cz = -10;
};

SDL_FPoint ToScreen(const View& v, Vector3 w) {
  return {(w.x - v.cx) * v.ppu + v.width * 0.5f, v.height * 0.5f - (w.y - v.cy) * v.ppu};
}

Uint8 Channel(float c) {
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  return static_cast<Uint8>(c * 255 + 0.5f);
}

bool IsWhite(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1; }

bool SoftwareRenderer();

uint64_t& FrameCount();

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

bool SoftwareRenderer();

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

// A texture's colour and alpha modulation, applied to pixels as SDL does: c * m / 255.
struct Modulation {
  Uint8 r = 255, g = 255, b = 255, a = 255;
  bool Identity() const { return (r & g & b & a) == 255; }
};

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

// How a sprite drawn in colour c is copied: the modulation and blending Tint gives its texture.
struct Look {
  Modulation mod;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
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
};
// Resampled images up to this size are kept whole (crates: a few hundred pixels wide, the same
// size for every crate on screen); of larger ones only the part on screen.
constexpr int64_t kWholePixels = 512 * 512;
// Beyond this the entries not drawn in the current frame are let go, oldest first, and a copy
// that would not fit is not kept. 3 MB holds the lava's part on screen and every crate size; the
// large opaque pictures and the panels at their own size need no kept copy.
constexpr size_t kCacheBudget = 3u << 20;

struct ScaledCache {
  std::map<ScaledKey, ScaledEntry> entries;
  // Copies made through the scratch texture, by the frame they were last made in: a copy is
  // kept once it repeats unchanged, not while it changes every frame.
  std::map<ScaledKey, uint64_t> seen;
  size_t bytes = 0;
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
  c.bytes -= it->second.bytes;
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

// Lets the copies not drawn in the current frame go, oldest first, until `bytes` more fit in
// the budget or none is left.
void MakeRoom(ScaledCache& c, size_t bytes) {
  while (c.bytes + bytes > kCacheBudget) {
    auto oldest = c.entries.end();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
      if (it->second.lastFrame < c.frame &&
          (oldest == c.entries.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
    if (oldest == c.entries.end()) break;
    DropEntry(c, oldest);
  }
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

// Text ---------------------------------------------------------------------------------------

// A font file's bytes, read once for all its sizes: no font keeps a file open, however many
// sizes a soak of resizes asks for. Empty for a file that cannot be read (reported once). Never
// destroyed, like the fonts made from them.
constexpr size_t kMaxFontFileBytes = 64u << 20;
std::map<std::string, std::vector<unsigned char>>& FaceFiles() {
  static auto* faces = new std::map<std::string, std::vector<unsigned char>>;
  return *faces;
}

const std::vector<unsigned char>& FaceFile(const std::string& file) {
  auto& faces = FaceFiles();
  auto it = faces.find(file);
  if (it != faces.end()) return it->second;
  std::vector<unsigned char> bytes;
  std::string why;
  if (!resources::ReadPlainFile(file, kMaxFontFileBytes, bytes, &why))
    resources::ReportRefused(file, why);
  return faces.emplace(file, std::move(bytes)).first->second;
}

// Fonts opened by file and pixel size, the least recently used closed past kMaxOpenSizes: every
// size of a face is made from its one copy in memory. A font is used only within the call
// that asked for it, so closing one later is safe.
constexpr size_t kMaxOpenSizes = 24;
struct OpenFont {
  TTF_Font* font = nullptr;  // null: refused, not tried again while it stays here
  uint64_t lastUse = 0;
};
std::map<std::pair<std::string, int>, OpenFont>& OpenFonts() {
  static auto* fonts = new std::map<std::pair<std::string, int>, OpenFont>;
  return *fonts;
}

bool FileExists(const std::string& path) { return resources::PlainFile(path); }

// The family's own bold face, lying next to the regular one ("Arimo_Regular.ttf" ->
// "Arimo_Bold.ttf"), or an empty string when there is none.
std::string BoldFaceFile(const std::string& file) {
  static std::map<std::string, std::string> known;
  auto it = known.find(file);
  if (it != known.end()) return it->second;
  std::string bold;
  const size_t at = file.rfind("Regular");
  if (at != std::string::npos) {
    bold = file;
    bold.replace(at, 7, "Bold");
    if (!FileExists(bold)) bold.clear();
  }
  known.emplace(file, bold);
  return bold;
}

TTF_Font* OpenFontAt(const std::string& file, int px) {
  static uint64_t uses = 0;
  auto& fonts = OpenFonts();
  auto key = std::make_pair(file, px);
  auto it = fonts.find(key);
  if (it != fonts.end()) {
    it->second.lastUse = ++uses;
    return it->second.font;
  }
  if (fonts.size() >= kMaxOpenSizes) {
    auto oldest = fonts.begin();
    for (auto o = fonts.begin(); o != fonts.end(); ++o)
      if (o->second.lastUse < oldest->second.lastUse) oldest = o;
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts.erase(oldest);
  }
  const std::vector<unsigned char>& bytes = FaceFile(file);
  TTF_Font* f = nullptr;
  if (!bytes.empty()) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    f = in ? TTF_OpenFontRW(in, 1, px) : nullptr;
    if (!f) resources::ReportRefused(file, std::string("a damaged font (") + TTF_GetError() + ")");
  }
  // A font's own metrics decide the size of every text surface: a line many times the size
  // asked for is a damaged (or hostile) font, refused once (the table keeps the null).
  if (f) {
    const int height = TTF_FontHeight(f), skip = TTF_FontLineSkip(f);
    const int most = 4 * px + 16;
    if (height < 1 || height > most || skip < 0 || skip > most) {
      resources::ReportRefused(file, "a font whose lines are " + std::to_string(height) +
                                         " pixels high at " + std::to_string(px) + " pixels");
      TTF_CloseFont(f);
      f = nullptr;
    }
  }
  fonts.emplace(key, OpenFont{f, ++uses});
  return f;
}

// Bold texts use the bold face; only a family without one is emboldened by the renderer, whose
// faked strokes make neighbouring letters touch.
TTF_Font* FontAt(const Font& font, int px, FontStyle style) {
  if (font.Empty()) return nullptr;
  if (style == FontStyle::Bold) {
    const std::string bold = BoldFaceFile(font.asset->file);
    if (TTF_Font* f = bold.empty() ? nullptr : OpenFontAt(bold, px)) {
      TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
      return f;
    }
  }
  TTF_Font* f = OpenFontAt(font.asset->file, px);
  if (f) TTF_SetFontStyle(f, style == FontStyle::Bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return f;
}

// Text surfaces larger than these are refused: far above any text on a 4K screen.
constexpr int kMaxTextSide = 8192;
constexpr uint64_t kMaxTextPixels = 4096 * 4096;

// Whether a line of text, the `lines`th of its block, makes a surface of sane size. The font's
// metrics are checked when it opens, but one glyph may still be absurdly wide.
bool TextFits(TTF_Font* font, const std::string& line, size_t lines) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return false;
  return w >= 0 && h >= 0 && w <= kMaxTextSide &&
         static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * lines <= kMaxTextPixels;
}

// Renders the text's lines in the colour `ink` (its alpha aside) into one block, each line aligned
// in it, with `pad` pixels of room on every side; with `outline` the letters are drawn as their
// outline of that width.
SDL_Texture* RenderTextBlock(TTF_Font* font, const TextComp& t, int pad, int outline, SDL_Color ink,
                             int& w, int& h) {
  TTF_SetFontOutline(font, outline);
  std::vector<SDL_Surface*> lines;
  size_t start = 0;
  int width = 0;
  const int lineHeight = TTF_FontLineSkip(font);
  while (true) {
    size_t end = t.text.find('\n', start);
    std::string line =
        t.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    SDL_Surface* s =
        line.empty() || !TextFits(font, line, lines.size() + 1)
            ? nullptr
            : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{ink.r, ink.g, ink.b, 255});
    if (s) width = std::max(width, s->w - 2 * outline);
    lines.push_back(s);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  TTF_SetFontOutline(font, 0);
  SDL_Texture* tex = nullptr;
  const int64_t blockHeight = static_cast<int64_t>(lineHeight) * static_cast<int64_t>(lines.size());
  if (width > 0 && blockHeight > 0 &&
      static_cast<uint64_t>(width + 2 * pad) * static_cast<uint64_t>(blockHeight + 2 * pad) <=
          kMaxTextPixels) {
    const int height = static_cast<int>(blockHeight);
    w = width + 2 * pad;
    h = height + 2 * pad;
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
      SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, ink.r, ink.g, ink.b, 0));
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        // An outlined line is wider by the outline on both sides: it stays centred on its letters.
        const int lw = lines[i]->w - 2 * outline;
        int x = 0;
        if (t.alignment == TextAlignment::Center) x = (width - lw) / 2;
        if (t.alignment == TextAlignment::Right) x = width - lw;
        SDL_Rect dst{pad + x - outline, pad + static_cast<int>(i) * lineHeight - outline,
                     lines[i]->w, lines[i]->h};
        SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_NONE);
        SDL_BlitSurface(lines[i], nullptr, block, &dst);
      }
      if (SoftwareRenderer()) {
        // Streaming, so that the blends straight into the target can read its pixels.
        tex = SDL_CreateTexture(host::Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_STREAMING, w, h);
        if (tex && SDL_UpdateTexture(tex, nullptr, block->pixels, block->pitch) != 0) {
          SDL_DestroyTexture(tex);
          tex = nullptr;
        }
      } else {
        tex = SDL_CreateTextureFromSurface(host::Renderer(), block);
      }
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(block);
    }
  }
  for (SDL_Surface* s : lines)
    if (s) SDL_FreeSurface(s);
  return tex;
}

// Width of the text's outline at `px` pixels a line.
int OutlineWidth(const TextComp& t, int px) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(px) * t.outlineThickness)));
}

// The colour, alpha aside, that a text or its outline is rasterised in.
SDL_Color Ink(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), 255}; }
int Packed(SDL_Color c) { return c.r << 16 | c.g << 8 | c.b; }

// Rasterises the text in its final colour `ink` (its alpha aside) at `px` pixels (lines split at
// '\n', each aligned in the block) into the component's cache, with its outline beside it in
// its own colour when it has one; rebuilt only when the text, colours, size, style, font or
// outline change. In its final colour a text is copied with at most an alpha: SDL's
// colour-modulated copy is far slower with the software renderer.
SDL_Texture* TextTexture(TextComp& t, int px, SDL_Color ink) {
  const bool outlined = t.outline.a > 0;
  const SDL_Color ring = Ink(t.outline);
  const std::string key = t.text + '\x1f' + std::to_string(px) + '\x1f' +
                          std::to_string(Packed(ink)) + '\x1f' +
                          (outlined ? std::to_string(Packed(ring)) : "") + '\x1f' +
                          std::to_string(static_cast<int>(t.style)) + '\x1f' +
                          std::to_string(static_cast<int>(t.alignment)) + '\x1f' +
                          (t.font.Empty() ? "" : t.font.asset->file) + '\x1f' +
                          (outlined ? std::to_string(t.outlineThickness) : "") + '\x1f' +
                          std::to_string(host::RendererGeneration());
  // Also a text that could not be made: it is not tried again until something changes.
  if (t.cacheKey == key) return static_cast<SDL_Texture*>(t.cacheTexture);
  text_pool::Release(t, false);
  if (text_pool::Take(key, t)) return static_cast<SDL_Texture*>(t.cacheTexture);
  t.cacheGeneration = host::RendererGeneration();
  t.cacheKey = key;
  t.cacheW = t.cacheH = t.cachePad = 0;
  TTF_Font* font = FontAt(t.font, px, t.style);
  if (!font || t.text.empty()) return nullptr;
  const int pad = outlined ? OutlineWidth(t, px) : 0;
  int w = 0, h = 0;
  t.cacheTexture = RenderTextBlock(font, t, pad, 0, ink, w, h);
  if (outlined && t.cacheTexture)
    t.cacheOutlineTexture = RenderTextBlock(font, t, pad, pad, ring, w, h);
  t.cacheW = w;
  t.cacheH = h;
  t.cachePad = pad;
  return static_cast<SDL_Texture*>(t.cacheTexture);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Copies a text's w x h block, rasterised in its final colour, to `dst` at `alpha`: blended
// straight into the target where it can be written, else by SDL.
void CopyText(SDL_Texture* tex, int w, int h, const SDL_FRect& dst, float alpha) {
  if (shortcutsEnabled && SoftwareRenderer() && std::fabs(dst.x) < 1e7f &&
      std::fabs(dst.y) < 1e7f) {
    if (SDL_Surface* target = blend::Target()) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(tex);  // only read; the software renderer keeps them in place
        // Placed as SDL places a copy: each value truncated.
        blend::Over(target, static_cast<const Uint32*>(pixels), pitch,
                    {static_cast<int>(dst.x), static_cast<int>(dst.y), w, h}, Channel(alpha));
        return;
      }
    }
  }
  Tint tint(tex, {1, 1, 1, alpha});
  SDL_RenderCopyF(host::Renderer(), tex, nullptr, &dst);
}

void DrawTextAt(TextComp& t, Color color, int px, float x, float y, TextAnchor anchor) {
  if (px < 2 || px > 600) return;
  Color c = Multiply(color, t.material.GetColor());
  if (!(c.a > 0)) return;
  SDL_Texture* tex = TextTexture(t, px, Ink(c));
  if (!tex) return;
  // The anchor holds the letters, not the outline's room around them.
  const float pad = static_cast<float>(t.cachePad);
  const float w = static_cast<float>(t.cacheW) - 2 * pad,
              h = static_cast<float>(t.cacheH) - 2 * pad;
  const int a = static_cast<int>(anchor);
  const float ox = (a % 3) * 0.5f * w + pad, oy = (a / 3) * 0.5f * h + pad;
  SDL_FRect dst{x - ox, y - oy, w + 2 * pad, h + 2 * pad};
  if (auto* outline = static_cast<SDL_Texture*>(t.cacheOutlineTexture))
    CopyText(outline, t.cacheW, t.cacheH, dst, t.outline.a * c.a);
  CopyText(tex, t.cacheW, t.cacheH, dst, c.a);
}

void DrawWorldText(const View& v, const ObjectData& o) {
  TextComp& t = *o.text;
  if (t.text.empty()) return;
  const Matrix& m = interpolation::DrawnMatrix(o);
  const Vector3 up = m.TransformVector({0, 1, 0});
  const float scale = std::sqrt(up.x * up.x + up.y * up.y);
  const int size = t.fontSize > 0 ? t.fontSize : 13;
  // 0.1 world units per font pixel, times the world scale, rasterised at screen resolution.
  const int px = static_cast<int>(std::lround(size * 0.1f * scale * v.ppu));
  SDL_FPoint p = ToScreen(v, {m.m[0][3], m.m[1][3], m.m[2][3]});
  if (p.x < -4000 || p.x > v.width + 4000 || p.y < -4000 || p.y > v.height + 4000) return;
  DrawTextAt(t, interpolation::DrawnTextColor(o), px, p.x, p.y, t.anchor);
}

// Overlay ------------------------------------------------------------------------------------

void DrawOverlayTree(const View& v, const ObjectData& o, Vector2 origin, Vector2 scale) {
  // `origin` is this object's centre in pixels from the screen centre, `scale` its accumulated
  // scale below the canvas.
  if (!o.activeSelf) return;
  const float rw = 100 * scale.x, rh = 100 * scale.y;
  const float sx = v.width * 0.5f + origin.x, sy = v.height * 0.5f - origin.y;
  if (o.sprite && o.sprite->overlay && !o.sprite->sprite.Empty() && o.sprite->color.a > 0 &&
      rw > 0 && rh > 0) {
    const SpriteAsset& a = *o.sprite->sprite.asset;
    SDL_Texture* tex = OwnPixels(a) ? nullptr : TextureOf(a);
    if (tex || OwnPixels(a)) {
      SDL_FRect dst{sx - rw * 0.5f, sy - rh * 0.5f, rw, rh};
      Copy(tex, &a, nullptr, dst, SDL_FLIP_NONE, o.sprite->color);
    }
  }
  if (o.text && o.text->overlay) {
    const int size = o.text->fontSize > 0 ? o.text->fontSize : 14;
    const int px = static_cast<int>(std::lround(size * std::fabs(scale.y)));
    // Room between the box's edge (often a panel's) and the letters.
    const float marginX = 0.25f * static_cast<float>(px), marginY = 0.1f * static_cast<float>(px);
    DrawTextAt(*o.text, o.text->color, px, sx - std::fabs(rw) * 0.5f + marginX,
               sy - std::fabs(rh) * 0.5f + marginY, TextAnchor::UpperLeft);
  }
  for (uint32_t c : o.children) {
    const ObjectData* cd = scene::Get(c);
    if (!cd) continue;
    Vector2 childScale{scale.x * cd->localScale.x, scale.y * cd->localScale.y};
    Vector2 childOrigin{origin.x + cd->localPosition.x * scale.x,
                        origin.y + cd->localPosition.y * scale.y};
    DrawOverlayTree(v, *cd, childOrigin, childScale);
  }
}

void DrawCanvas(const View& v, const ObjectData& canvas) {
  for (uint32_t c : canvas.children) {
    const ObjectData* cd = scene::Get(c);
    if (!cd) continue;
    DrawOverlayTree(v, *cd, {cd->localPosition.x, cd->localPosition.y},
                    {cd->localScale.x, cd->localScale.y});
  }
}

// The speaker the host shows in the top right corner while the sound is muted, in front of
// everything, 48 pixels wide on a 640-pixel-high screen.
void DrawMutedIcon(const View& v) {
  const Sprite icon = Resources::LoadSprite("Gui/Muted");  // cached by the store
  if (icon.Empty()) return;
  const SpriteAsset& a = *icon.asset;
  SDL_Texture* tex = OwnPixels(a) ? nullptr : TextureOf(a);
  if (!tex && !OwnPixels(a)) return;
  const float k = static_cast<float>(v.height) / 640;
  const float w = 48 * k, h = w * static_cast<float>(icon.PixelHeight()) /
                              static_cast<float>(std::max(1, icon.PixelWidth()));
  const SDL_FRect dst{static_cast<float>(v.width) - 16 * k - w, 16 * k, w, h};
  Copy(tex, &a, nullptr, dst, SDL_FLIP_NONE, Color{});
}

// Shades --------------------------------------------------------------------------------------

struct ShadeItem {
  Rect area;
  float z;
  float opacity;
};

std::vector<ShadeItem>& ShadeList() {
  static std::vector<ShadeItem> shades;
  return shades;
}

// Soft edges: three nested bands of a third of the opacity each, the innermost darkest.
void DrawShade(const View& v, const ShadeItem& shade) {
  SDL_Renderer* r = host::Renderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, Channel(shade.opacity / 3));
  const Rect& a = shade.area;
  for (int band = 0; band < 3; ++band) {
    const float inset = 0.08f * static_cast<float>(band) * std::min(a.width, a.height);
    const SDL_FPoint lo = ToScreen(v, {a.x + inset, a.y + inset, 0});
    const SDL_FPoint hi = ToScreen(v, {a.x + a.width - inset, a.y + a.height - inset, 0});
    const SDL_FRect rect{lo.x, hi.y, hi.x - lo.x, lo.y - hi.y};
    if (rect.w > 0 && rect.h > 0) SDL_RenderFillRectF(r, &rect);
  }
}

// Depths compared in steps of 1e-5 units: a child flattened onto its parent's depth by a zero
// scale lands there only up to rounding noise of the parent's rotation, and must draw in creation
// order with it, as at exactly the same depth.
float DepthKey(float z) { return std::round(z * 1e5f) / 1e5f; }

enum class ItemKind { Sprite, Text, Plane, Fill, Canvas, Shade };
struct Item {
  float z;
  uint64_t order;
  ItemKind kind;
  ObjectData* object;
};

}  // namespace

namespace render {

void ForgetSprite(const SpriteAsset* a) {
  auto& list = Releasable();
  list.erase(std::remove(list.begin(), list.end(), a), list.end());
  // Another asset may later be made at the same address.
  ScaledCache& c = Cache();
  for (auto it = c.entries.begin(); it != c.entries.end();)
    it->first.asset == a ? DropEntry(c, it++) : void(++it);
  for (auto it = c.seen.begin(); it != c.seen.end();)
    it = it->first.asset == a ? c.seen.erase(it) : std::next(it);
  OpaqueRowsByImage().erase(a);
}

void DrawFrame() {
  SDL_Renderer* r = host::Renderer();
  if (!r) return;
  View v;
  SDL_GetRendererOutputSize(r, &v.width, &v.height);
  if (v.width < 1) v.width = 1;
  if (v.height < 1) v.height = 1;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  Cache().frame++;
  struct Trim {
    ~Trim() { TrimCache(); }
  } trim;
  Object cameraObject = scene::MainCamera();
  ObjectData* camera = scene::Get(cameraObject.Id());
  const float half = camera ? interpolation::DrawnHalfHeight(*camera) : 0;
  if (!(half > 1e-4f) || !std::isfinite(half)) {
    SDL_RenderClear(r);
    return;
  }
  v.ppu = v.height / (2 * half);
  const Matrix& cm = interpolation::DrawnMatrix(*camera);
  v.cx = cm.m[0][3];
  v.cy = cm.m[1][3];
  v.cz = cm.m[2][3];

  static std::vector<Item> items;
  items.clear();
  for (ObjectData* d : scene::All()) {
    if (!d->sprite && !d->text && !d->plane && !d->fill && !d->canvas) continue;
    if (!scene::ActiveInHierarchy(*d)) continue;
    const float z = DepthKey(scene::WorldMatrix(*d).m[2][3]);
    if (d->canvas)
      items.push_back({DepthKey(v.cz + d->canvas->planeDistance), d->order, ItemKind::Canvas, d});
    if (d->sprite && !d->sprite->overlay) items.push_back({z, d->order, ItemKind::Sprite, d});
    if (d->text && !d->text->overlay) items.push_back({z, d->order, ItemKind::Text, d});
    if (d->plane) items.push_back({z, d->order, ItemKind::Plane, d});
    if (d->fill) items.push_back({z, d->order, ItemKind::Fill, d});
  }
  // A shade carries its index in the list as its order.
  for (size_t i = 0; i < ShadeList().size(); ++i)
    items.push_back({ShadeList()[i].z, i, ItemKind::Shade, nullptr});
  // Far to near: a larger z first; ties in creation order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });
  // An opaque backdrop drawn first over the whole view leaves nothing of the clear to see.
  if (items.empty() || items[0].kind != ItemKind::Sprite || !CoversView(v, *items[0].object))
    SDL_RenderClear(r);
  for (const Item& it : items) {
    switch (it.kind) {
      case ItemKind::Sprite:
        DrawSprite(v, *it.object);
        break;
      case ItemKind::Text:
        DrawWorldText(v, *it.object);
        break;
      case ItemKind::Plane:
        DrawPlane(v, *it.object);
        break;
      case ItemKind::Fill:
        DrawFill(v, *it.object);
        break;
      case ItemKind::Canvas:
        DrawCanvas(v, *it.object);
        break;
      case ItemKind::Shade:
        DrawShade(v, ShadeList()[it.order]);
        break;
    }
  }
  if (host::Muted()) DrawMutedIcon(v);
}

}  // namespace render

void render::ClearShades() { ShadeList().clear(); }

void Shades::Add(Rect area, float z, float opacity) {
  if (!(area.width > 0) || !(area.height > 0) || !(opacity > 0)) return;
  if (!std::isfinite(area.x + area.y + area.width + area.height + z)) return;
  ShadeList().push_back({area, z, opacity < 1 ? opacity : 1});
}

void render::SetShortcuts(bool enabled) {
  shortcutsEnabled = enabled;
  ScaledCache& c = Cache();
  while (!c.entries.empty()) DropEntry(c, c.entries.begin());
}

void render::CloseFonts() {
  for (auto& [key, open] : OpenFonts())
    if (open.font) TTF_CloseFont(open.font);
  OpenFonts().clear();
  FaceFiles().clear();
}
