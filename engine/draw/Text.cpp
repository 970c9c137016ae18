// Texts: fonts opened by size and face, text blocks rasterised with their outline and copied.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/Blend.h"
#include "engine/draw/Shared.h"
#include "engine/draw/Text_Pool.h"
#include "engine/host/Devices.h"

namespace draw {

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
  // The family's bold face is read with the regular one, at the first text: its one copy in
  // memory is then there from the start, not taken on in the middle of play.
  if (FaceFiles().count(font.asset->file) == 0) {
    FaceFile(font.asset->file);
    if (const std::string bold = BoldFaceFile(font.asset->file); !bold.empty()) FaceFile(bold);
  }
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

void CloseFonts() {
  for (auto& [key, open] : OpenFonts())
    if (open.font) TTF_CloseFont(open.font);
  OpenFonts().clear();
  FaceFiles().clear();
}

}  // namespace draw
