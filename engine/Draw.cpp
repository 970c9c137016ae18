// Drawing the scene with SDL_Renderer: sprites, texts, planes, screen fills and the overlay.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/Host_State.h"
#include "engine/Internal.h"

namespace {

// Draws one frame back to front. DrawFrame builds a View from the main camera, gathers what is
// active into items, sorts them by depth and passes each to the function for its kind. World
// sprites and planes become four screen points that DrawQuad paints, while a canvas is laid out in
// pixels from the screen centre by DrawOverlayTree. Textures outlive a draw and are shared between
// objects, so Tint undoes its changes after use. Cached text textures are tied to the renderer's
// generation, and opened fonts stay in OpenFonts until CloseFonts.
struct View {
  int width = 1, height = 1;
  float ppu = 100;  // pixels per world unit
  float cx = 0, cy = 0, cz = -10;
};

// Depth plays no part: the projection is orthographic and z matters only for sorting. World y
// points up and screen y down, hence the subtraction. With an 800 by 600 view, 100 pixels a unit
// and the camera at 0, the point (1, 2) lands at (500, 100).
SDL_FPoint ToScreen(const View& v, Vector3 w) {
  return {(w.x - v.cx) * v.ppu + v.width * 0.5f, v.height * 0.5f - (w.y - v.cy) * v.ppu};
}

// The negated test sends NaN to 0 along with negative values; converting NaN to an integer would
// be undefined. 0.5 gives 127.5 + 0.5, so 128.
Uint8 Channel(float c) {
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  return static_cast<Uint8>(c * 255 + 0.5f);
}

// Values above 1 count as white because Channel clamps them to 255 as well.
bool IsWhite(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1; }

SDL_Texture* TextureOf(const SpriteAsset& a) {
  static std::map<const SpriteAsset*, uint32_t> generations;
  uint32_t& gen = generations[&a];
  if (!a.texture || gen != host::RendererGeneration()) {
    a.texture =
        SDL_CreateTextureFromSurface(host::Renderer(), static_cast<SDL_Surface*>(a.surface));
    if (a.texture)
      SDL_SetTextureBlendMode(static_cast<SDL_Texture*>(a.texture),
                              a.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    gen = host::RendererGeneration();
  }
  return static_cast<SDL_Texture*>(a.texture);
}

// Colour and alpha modulation only where they are not the identity: plain copies are far cheaper
// in the software renderer.
struct Tint {
  SDL_Texture* texture;
  bool set = false;
  bool blendSet = false;
  // Holds for one draw: the modulation is texture state, so without the destructor the next object
  // sharing the texture would inherit this colour. The object must therefore stay in scope until
  // the render call is done.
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
    // Put back only if this tint switched blending on; a texture that blended before keeps its
    // mode.
    if (blendSet) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
};

// Tests the bounding box, so a rotated quad near a corner may be kept though nothing of it shows.
// The last two tests are negated so that an extent of NaN is rejected together with one of a
// million pixels or more.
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
void DrawQuad(SDL_Texture* tex, const SDL_Rect* src, int texW, int texH, const SDL_FPoint q[4],
              Color c) {
  SDL_Renderer* r = host::Renderer();
  const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;  // image of the local x axis
  const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;  // image of the local -y axis
  const float w = std::sqrt(ex * ex + ey * ey), h = std::sqrt(fx * fx + fy * fy);
  // A quad seen edge-on has no area to paint, and its direction would be meaningless to atan2.
  if (w < 0.01f || h < 0.01f) return;
  Tint tint(tex, c);
  const float dot = ex * fx + ey * fy;
  // The dot product is compared with the product of the side lengths, so the test is on the angle
  // and not the size: the sides may be about 0.06 degrees off square and still count as a
  // rectangle.
  if (std::fabs(dot) <= 1e-3f * w * h) {
    // A rectangle: possibly rotated and mirrored.
    const float cross = ex * fy - ey * fx;  // > 0: not mirrored (screen y points down)
    // The middle of the diagonal. SDL turns the copy about the centre of dst when no pivot is
    // given, so an unrotated rectangle around this point ends up in the right place for whatever
    // angle.
    const float centreX = (q[0].x + q[2].x) * 0.5f, centreY = (q[0].y + q[2].y) * 0.5f;
    SDL_FRect dst{centreX - w * 0.5f, centreY - h * 0.5f, w, h};
    int flip = SDL_FLIP_NONE;
    double angle;
    if (cross >= 0) {
      // Screen y points down, so this angle runs clockwise, which is also how SDL counts. The
      // factor turns radians into degrees.
      angle = std::atan2(ey, ex) * 57.29577951308232;
    } else {
      flip = SDL_FLIP_HORIZONTAL;
      // SDL flips before it rotates, so the angle is that of the reversed x axis. A plain mirror
      // image has ex = -w and ey = 0, which gives an angle of 0 and just the flip.
      angle = std::atan2(-ey, -ex) * 57.29577951308232;
    }
    // An upright, unmirrored sprite takes the plain copy, which needs no rotation at all.
    if (std::fabs(angle) < 1e-3) {
      if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, tex, src, &dst);
      else
        SDL_RenderCopyExF(r, tex, src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else if (std::fabs(std::fabs(angle) - 180) < 1e-3) {
      // Half a turn equals flipping both ways, which spares a rotation. The XOR merges it with a
      // mirror already asked for: horizontal combined with both leaves vertical.
      flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
      SDL_RenderCopyExF(r, tex, src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
      SDL_RenderCopyExF(r, tex, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  // A general parallelogram (a plane seen through a 3D rotation): two textured triangles.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // RenderGeometry wants texture coordinates from 0 to 1 instead of pixels. A 32-pixel wide src at
  // x = 0 in a 64-pixel texture gives u1 = 0.5; without src the whole texture is used.
  if (src && texW > 0 && texH > 0) {
    u0 = static_cast<float>(src->x) / texW;
    v0 = static_cast<float>(src->y) / texH;
    u1 = static_cast<float>(src->x + src->w) / texW;
    v1 = static_cast<float>(src->y + src->h) / texH;
  }
  SDL_Color col{255, 255, 255, 255};
  SDL_Vertex vert[4] = {
      {q[0], col, {u0, v0}}, {q[1], col, {u1, v0}}, {q[2], col, {u1, v1}}, {q[3], col, {u0, v1}}};
  // The two triangles share the diagonal from corner 0 to corner 2.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, vert, 4, idx, 6);
}

void DrawSprite(const View& v, const ObjectData& o) {
  const SpriteComp& s = *o.sprite;
  if (s.sprite.Empty() || !(s.color.a > 0)) return;
  SDL_Texture* tex = TextureOf(*s.sprite.asset);
  if (!tex) return;
  const Matrix& m = scene::WorldMatrix(o);
  // Half the size in world units at 100 pixels a unit: a 64-pixel wide sprite reaches 0.32 to
  // either side of its origin.
  const float hw = s.sprite.PixelWidth() / 200.0f, hh = s.sprite.PixelHeight() / 200.0f;
  // The order of the corners has to match what DrawQuad expects, as it reads the x axis from the
  // first two and the downward axis from the first and last.
  SDL_FPoint q[4] = {
      ToScreen(v, m.TransformPoint({-hw, hh, 0})), ToScreen(v, m.TransformPoint({hw, hh, 0})),
      ToScreen(v, m.TransformPoint({hw, -hh, 0})), ToScreen(v, m.TransformPoint({-hw, -hh, 0}))};
  if (OffScreen(v, q, 4)) return;
  DrawQuad(tex, nullptr, 0, 0, q, s.color);
}

void DrawPlane(const View& v, const ObjectData& o) {
  const Material& mat = o.plane->material;
  Sprite texture = mat.MainTexture();
  Color c = mat.GetColor();
  if (texture.Empty() || !(c.a > 0)) return;
  SDL_Texture* tex = TextureOf(*texture.asset);
  if (!tex) return;
  const Matrix& m = scene::WorldMatrix(o);
  const int tw = texture.PixelWidth(), th = texture.PixelHeight();
  float tiles = mat.MainTextureScale().x;
  // Zero, negative, NaN and very large repeats fall back to one. The loop below runs once per
  // repeat, so the cap also bounds its work.
  if (!(tiles > 0) || tiles > 10000) tiles = 1;
  // One quad per repeat of the texture along the plane's local x.
  for (int i = 0; i < static_cast<int>(std::ceil(tiles)); ++i) {
    // The last repeat may be partial. With tiles = 2.5 the spans of u are 0 to 1, 1 to 2 and 2 to
    // 2.5, and the plane's x runs 5 to 1, 1 to -3 and -3 to -5.
    const float u0 = static_cast<float>(i), u1 = std::min(static_cast<float>(i + 1), tiles);
    // The texture runs from the plane's +x edge towards -x, so that a plane turned by
    // (90, 180, 0) to face the camera shows it upright and unmirrored.
    const float x0 = 5 - 10 * u0 / tiles, x1 = 5 - 10 * u1 / tiles;
    // A partial repeat shows the same fraction of the texture, half its width in the last step of
    // 2.5 repeats. At least one pixel is kept so that a thin remainder is not an empty rectangle.
    SDL_Rect src{0, 0, std::max(1, static_cast<int>(tw * (u1 - u0) + 0.5f)), th};
    SDL_FPoint q[4] = {
        ToScreen(v, m.TransformPoint({x0, 0, -5})), ToScreen(v, m.TransformPoint({x1, 0, -5})),
        ToScreen(v, m.TransformPoint({x1, 0, 5})), ToScreen(v, m.TransformPoint({x0, 0, 5}))};
    // Goes on rather than stopping, since a later repeat may be on screen.
    if (OffScreen(v, q, 4)) continue;
    DrawQuad(tex, &src, tw, th, q, c);
  }
}

// Covers the whole output whatever the object's position or scale. Its z still counts in the sort,
// so it tints what lies farther away and leaves nearer items as they are.
void DrawFill(const View& v, const ObjectData& o) {
  Color c = o.fill->material.GetColor();
  if (!(c.a > 0)) return;
  SDL_Renderer* r = host::Renderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  SDL_Rect all{0, 0, v.width, v.height};
  SDL_RenderFillRect(r, &all);
}

// Text ---------------------------------------------------------------------------------------

// Opened fonts by file and pixel size, kept until the host shuts down. Never destroyed, so a
// process that ends without Shutdown still holds its fonts instead of leaking them.
std::map<std::pair<std::string, int>, TTF_Font*>& OpenFonts() {
  static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>;
  return *fonts;
}

TTF_Font* FontAt(const Font& font, int px, FontStyle style) {
  auto& fonts = OpenFonts();
  if (font.Empty()) return nullptr;
  auto key = std::make_pair(font.asset->file, px);
  auto it = fonts.find(key);
  TTF_Font* f = nullptr;
  if (it != fonts.end()) {
    f = it->second;
  } else {
    f = TTF_OpenFont(font.asset->file.c_str(), px);
    // A failed open is stored as null, so a bad font is not opened again for each text and frame.
    fonts.emplace(key, f);
  }
  // Set on each call because one opened font serves both styles: the key holds file and size but
  // not style.
  if (f) TTF_SetFontStyle(f, style == FontStyle::Bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return f;
}

// Rasterises the text white at `px` pixels (lines split at '\n', each aligned in the block) into
// the component's cache; rebuilt only when the text, size, style or font change.
SDL_Texture* TextTexture(TextComp& t, int px) {
  // The separators keep neighbouring fields apart; without them text "a1" at size 2 and text "a"
  // at size 12 would begin with the same characters. Alignment and renderer generation are in the
  // key too, as either makes the old texture wrong.
  const std::string key = t.text + '\x1f' + std::to_string(px) + '\x1f' +
                          std::to_string(static_cast<int>(t.style)) + '\x1f' +
                          std::to_string(static_cast<int>(t.alignment)) + '\x1f' +
                          (t.font.Empty() ? "" : t.font.asset->file) + '\x1f' +
                          std::to_string(host::RendererGeneration());
  if (t.cacheTexture && t.cacheKey == key) return static_cast<SDL_Texture*>(t.cacheTexture);
  // A texture of an earlier generation went with its renderer, so then the pointer is just
  // dropped.
  if (t.cacheTexture && t.cacheGeneration == host::RendererGeneration())
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t.cacheTexture));
  t.cacheTexture = nullptr;
  t.cacheGeneration = host::RendererGeneration();
  t.cacheKey = key;
  t.cacheW = t.cacheH = 0;
  TTF_Font* font = FontAt(t.font, px, t.style);
  if (!font || t.text.empty()) return nullptr;
  std::vector<SDL_Surface*> lines;
  size_t start = 0;
  int width = 0, lineHeight = TTF_FontLineSkip(font);
  while (true) {
    size_t end = t.text.find('\n', start);
    std::string line =
        t.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty line keeps its place as a null entry, since SDL_ttf refuses to render an empty
    // string. "a\n\nb" thus gives three entries and a block three line heights tall.
    SDL_Surface* s =
        line.empty() ? nullptr
                     : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) width = std::max(width, s->w);
    lines.push_back(s);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int height = lineHeight * static_cast<int>(lines.size());
  if (width > 0 && height > 0) {
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
      // Transparent, yet white and not black, so that filtering at the edges of the letters cannot
      // mix in a dark fringe.
      SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        int x = 0;
        if (t.alignment == TextAlignment::Center) x = (width - lines[i]->w) / 2;
        if (t.alignment == TextAlignment::Right) x = width - lines[i]->w;
        SDL_Rect dst{x, static_cast<int>(i) * lineHeight, lines[i]->w, lines[i]->h};
        // Copies the letters with their alpha as it stands; they are blended later, when the
        // finished texture meets the scene.
        SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_NONE);
        SDL_BlitSurface(lines[i], nullptr, block, &dst);
      }
      SDL_Texture* tex = SDL_CreateTextureFromSurface(host::Renderer(), block);
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      t.cacheTexture = tex;
      t.cacheW = width;
      t.cacheH = height;
      SDL_FreeSurface(block);
    }
  }
  for (SDL_Surface* s : lines)
    if (s) SDL_FreeSurface(s);
  return static_cast<SDL_Texture*>(t.cacheTexture);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void DrawTextAt(TextComp& t, int px, float x, float y, TextAnchor anchor) {
  // The range bounds the size of the texture, which grows with the size of the font. Text outside
  // it is not drawn.
  if (px < 2 || px > 600) return;
  Color c = Multiply(t.color, t.material.GetColor());
  if (!(c.a > 0)) return;
  SDL_Texture* tex = TextTexture(t, px);
  if (!tex) return;
  // Read after TextTexture, which sets both when it rebuilds the cache.
  const float w = static_cast<float>(t.cacheW), h = static_cast<float>(t.cacheH);
  const int a = static_cast<int>(anchor);
  // The anchor's value counts through a three by three grid row by row, so the remainder is the
  // column and the quotient the row. A value of 4 gives half the width and half the height, which
  // centres the text on the point.
  const float ox = (a % 3) * 0.5f * w, oy = (a / 3) * 0.5f * h;
  SDL_FRect dst{x - ox, y - oy, w, h};
  Tint tint(tex, c);
  SDL_RenderCopyF(host::Renderer(), tex, nullptr, &dst);
}

void DrawWorldText(const View& v, const ObjectData& o) {
  TextComp& t = *o.text;
  if (t.text.empty()) return;
  const Matrix& m = scene::WorldMatrix(o);
  // Only the scale is taken from the transform: the length of the up vector as seen on screen. The
  // text itself is drawn unrotated.
  const Vector3 up = m.TransformVector({0, 1, 0});
  const float scale = std::sqrt(up.x * up.x + up.y * up.y);
  // With the fallback size of 13, a scale of 0.5 and 60 pixels a unit, the text is rasterised at
  // 13 * 0.1 * 0.5 * 60 = 39 pixels.
  const int size = t.fontSize > 0 ? t.fontSize : 13;
  // 0.1 world units per font pixel, times the world scale, rasterised at screen resolution.
  const int px = static_cast<int>(std::lround(size * 0.1f * scale * v.ppu));
  SDL_FPoint p = ToScreen(v, {m.m[0][3], m.m[1][3], m.m[2][3]});
  // The block's size is unknown until it is rasterised, so a wide margin decides here and spares
  // far-off text that work.
  if (p.x < -4000 || p.x > v.width + 4000 || p.y < -4000 || p.y > v.height + 4000) return;
  DrawTextAt(t, px, p.x, p.y, t.anchor);
}

// Overlay ------------------------------------------------------------------------------------

void DrawOverlayTree(const View& v, const ObjectData& o, Vector2 origin, Vector2 scale) {
  // `origin` is this object's centre in pixels from the screen centre, `scale` its accumulated
  // scale below the canvas.
  if (!o.activeSelf) return;
  // An overlay element is 100 pixels square before scaling, so a scale of (2, 0.5) makes it 200 by
  // 50. A negative scale fails the size test and hides the sprite.
  const float rw = 100 * scale.x, rh = 100 * scale.y;
  const float sx = v.width * 0.5f + origin.x, sy = v.height * 0.5f - origin.y;
  if (o.sprite && o.sprite->overlay && !o.sprite->sprite.Empty() && o.sprite->color.a > 0 &&
      rw > 0 && rh > 0) {
    if (SDL_Texture* tex = TextureOf(*o.sprite->sprite.asset)) {
      SDL_FRect dst{sx - rw * 0.5f, sy - rh * 0.5f, rw, rh};
      Tint tint(tex, o.sprite->color);
      SDL_RenderCopyF(host::Renderer(), tex, nullptr, &dst);
    }
  }
  if (o.text && o.text->overlay) {
    const int size = o.text->fontSize > 0 ? o.text->fontSize : 14;
    const int px = static_cast<int>(std::lround(size * std::fabs(scale.y)));
    // The text starts at the rectangle's top left corner. The absolute values keep it there when
    // the scale is negative.
    DrawTextAt(*o.text, px, sx - std::fabs(rw) * 0.5f, sy - std::fabs(rh) * 0.5f,
               TextAnchor::UpperLeft);
  }
  // Children are drawn after their parent and so on top of it, in list order. An inactive object
  // returns at the start and takes its whole subtree with it.
  for (uint32_t c : o.children) {
    const ObjectData* cd = scene::Get(c);
    if (!cd) continue;
    Vector2 childScale{scale.x * cd->localScale.x, scale.y * cd->localScale.y};
    // The child's position is measured in its parent's scale, its size in both: under a parent
    // scale of 2, a child at x = 10 with scale 0.5 sits 20 pixels to the right at scale 1.
    Vector2 childOrigin{origin.x + cd->localPosition.x * scale.x,
                        origin.y + cd->localPosition.y * scale.y};
    DrawOverlayTree(v, *cd, childOrigin, childScale);
  }
}

// The canvas's own position and scale are left out: its direct children are placed from the screen
// centre by their local values alone.
void DrawCanvas(const View& v, const ObjectData& canvas) {
  for (uint32_t c : canvas.children) {
    const ObjectData* cd = scene::Get(c);
    if (!cd) continue;
    DrawOverlayTree(v, *cd, {cd->localPosition.x, cd->localPosition.y},
                    {cd->localScale.x, cd->localScale.y});
  }
}

enum class ItemKind { Sprite, Text, Plane, Fill, Canvas };
// One object may yield several items, for instance a sprite and a text. The object pointer is
// meant for the frame being drawn; the list is emptied at the start of the next one.
struct Item {
  float z;
  uint64_t order;
  ItemKind kind;
  ObjectData* object;
};

}  // namespace

namespace render {

void DrawFrame() {
  SDL_Renderer* r = host::Renderer();
  if (!r) return;
  View v;
  SDL_GetRendererOutputSize(r, &v.width, &v.height);
  if (v.width < 1) v.width = 1;
  if (v.height < 1) v.height = 1;
  // Cleared before the camera is looked up, so a scene without a usable camera gives a black
  // frame.
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  Object cameraObject = scene::MainCamera();
  ObjectData* camera = scene::Get(cameraObject.Id());
  if (!camera) return;
  const float half = camera->camera->halfHeight;
  // Guards the division below against zero, negative, NaN and infinite heights.
  if (!(half > 1e-4f) || !std::isfinite(half)) return;
  // The camera sees twice halfHeight from top to bottom: a half height of 3 on 600 pixels gives
  // 100 pixels a unit.
  v.ppu = v.height / (2 * half);
  const Matrix& cm = scene::WorldMatrix(*camera);
  v.cx = cm.m[0][3];
  v.cy = cm.m[1][3];
  v.cz = cm.m[2][3];

  // Static so that the vector keeps its capacity from frame to frame.
  static std::vector<Item> items;
  items.clear();
  for (ObjectData* d : scene::All()) {
    if (!d->sprite && !d->text && !d->plane && !d->fill && !d->canvas) continue;
    if (!scene::ActiveInHierarchy(*d)) continue;
    const float z = scene::WorldMatrix(*d).m[2][3];
    // A canvas is sorted by its distance from the camera and not by its own z: with the camera at
    // -10 and a distance of 5 it sits at -5.
    if (d->canvas)
      items.push_back({v.cz + d->canvas->planeDistance, d->order, ItemKind::Canvas, d});
    if (d->sprite && !d->sprite->overlay) items.push_back({z, d->order, ItemKind::Sprite, d});
    if (d->text && !d->text->overlay) items.push_back({z, d->order, ItemKind::Text, d});
    if (d->plane) items.push_back({z, d->order, ItemKind::Plane, d});
    if (d->fill) items.push_back({z, d->order, ItemKind::Fill, d});
  }
  // Far to near: a larger z first; ties in creation order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.z != b.z) return a.z > b.z;
    // Items of one object can tie on both z and order. The stable sort then keeps the order they
    // were added in, so its text comes out over its sprite.
    return a.order < b.order;
  });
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
    }
  }
}

}  // namespace render

// Must run while SDL_ttf is still initialised. The map is emptied as well, so that FontAt opens a
// font anew instead of finding a closed one.
void render::CloseFonts() {
  for (auto& [key, font] : OpenFonts())
    if (font) TTF_CloseFont(font);
  OpenFonts().clear();
}
