// The draw pass: everything in the main camera's view, far to near, with the overlay, the shades
// and the host's own signs (muted, the touch controls).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/draw/Shared.h"
#include "engine/host/Devices.h"

namespace draw {
namespace {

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
    const float k = v.pixelScale;
    DrawOverlayTree(v, *cd, {cd->localPosition.x * k, cd->localPosition.y * k},
                    {cd->localScale.x * k, cd->localScale.y * k});
  }
}

// One of the host's own pictures (the muted speaker, the touch controls) at `dst`, in front of
// everything.
void DrawHostIcon(const char* path, const SDL_FRect& dst) {
  const Sprite icon = Resources::LoadSprite(path);  // cached by the store
  if (icon.Empty()) return;
  const SpriteAsset& a = *icon.asset;
  SDL_Texture* tex = OwnPixels(a) ? nullptr : TextureOf(a);
  if (!tex && !OwnPixels(a)) return;
  Copy(tex, &a, nullptr, dst, SDL_FLIP_NONE, Color{});
}

// A rectangle of screen pixels in the view's pixels (fewer when the scene is drawn smaller).
SDL_FRect InView(const View& v, const Rect& r) {
  const float f = static_cast<float>(v.width) / static_cast<float>(std::max(1, Screen::Width()));
  return {r.x * f, r.y * f, r.width * f, r.height * f};
}

// While touch is in use, the sound switch (the speaker, crossed out while muted) and the pause
// control the game offers, at the size a finger needs; otherwise the muted speaker alone while
// the sound is muted, 48 pixels wide on a 640-pixel-high screen, in the top right corner.
void DrawHostIcons(const View& v) {
  if (touchcontrols::SoundShown()) {
    const int w = Screen::Width(), h = Screen::Height();
    const float ppp = touchcontrols::PixelsPerPoint();
    DrawHostIcon(host::Muted() ? "Gui/Muted" : "Gui/Sound",
                 InView(v, touchcontrols::SoundRect(w, h, ppp)));
    if (touchcontrols::PauseShown())
      DrawHostIcon("Gui/Pause", InView(v, touchcontrols::PauseRect(w, h, ppp)));
    return;
  }
  if (!host::Muted()) return;
  const float k = static_cast<float>(v.height) / 640;
  const float w = 48 * k;
  DrawHostIcon("Gui/Muted", {static_cast<float>(v.width) - 16 * k - w, 16 * k, w, w});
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

// Draws items[i] (with the panel after it, for a veil drawn with its panel); the index of the
// last item drawn.
size_t DrawItem(const View& v, const std::vector<Item>& items, size_t i) {
  const Item& it = items[i];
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
      // A veil with its panel straight over it: one layer.
      if (i + 1 < items.size() && items[i + 1].kind == ItemKind::Sprite &&
          DrawVeiledPanel(v, *it.object, *items[i + 1].object))
        return i + 1;
      DrawFill(v, *it.object);
      break;
    case ItemKind::Canvas:
      DrawCanvas(v, *it.object);
      break;
    case ItemKind::Shade:
      DrawShade(v, ShadeList()[it.order]);
      break;
  }
  return i;
}

// The part of the sorted items a held picture covers: those at or behind its depth (the first
// `behind`), their signature, whether they were copied back, and whether to keep them once drawn.
struct HeldPart {
  size_t behind = 0;
  uint64_t signature = 0;
  bool restored = false;
  bool keep = false;
};
HeldPart TakeHeld(const View& v, const std::vector<Item>& items) {
  HeldPart part;
  if (!Holding() || !shortcutsEnabled) return part;
  const float depth = HeldDepth();
  part.signature = HeldSignature(v);
  for (; part.behind < items.size() && items[part.behind].z >= depth; ++part.behind) {
    const Item& it = items[part.behind];
    const ShadeItem* shade = it.kind == ItemKind::Shade ? &ShadeList()[it.order] : nullptr;
    AddToHeldSignature(part.signature, static_cast<int>(it.kind), it.z, it.object,
                       shade ? &shade->area : nullptr, shade ? shade->opacity : 0);
  }
  if (part.behind == 0) return part;
  part.restored = RestoreHeld(v, part.signature);
  part.keep = !part.restored;
  return part;
}

}  // namespace

void ForgetSprite(const SpriteAsset* a) {
  ForgetTexture(a);
  ForgetCopies(a);
  ForgetPanelRows(a);
}

void DrawFrame() {
  SDL_Renderer* r = host::Renderer();
  if (!r) return;
  View v;
  SDL_GetRendererOutputSize(r, &v.width, &v.height);
  if (v.width < 1) v.width = 1;
  if (v.height < 1) v.height = 1;
  if (const int screenH = host::CurrentInput().screenHeight; screenH > 0 && screenH != v.height)
    v.pixelScale = static_cast<float>(v.height) / static_cast<float>(screenH);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  FrameCount()++;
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
  const HeldPart held = TakeHeld(v, items);
  // An opaque backdrop drawn first over the whole view leaves nothing of the clear to see.
  if (!held.restored &&
      (items.empty() || items[0].kind != ItemKind::Sprite || !CoversView(v, *items[0].object)))
    SDL_RenderClear(r);
  for (size_t i = held.restored ? held.behind : 0; i < items.size(); ++i) {
    if (held.keep && i == held.behind) KeepHeld(v, held.signature);
    i = DrawItem(v, items, i);
  }
  if (held.keep && held.behind == items.size()) KeepHeld(v, held.signature);
  DrawHostIcons(v);
}

void ClearShades() { ShadeList().clear(); }

void SetShortcuts(bool enabled) {
  shortcutsEnabled = enabled;
  DropCopies();
}

}  // namespace draw

void Shades::Add(Rect area, float z, float opacity) {
  if (!(area.width > 0) || !(area.height > 0) || !(opacity > 0)) return;
  if (!std::isfinite(area.x + area.y + area.width + area.height + z)) return;
  draw::ShadeList().push_back({area, z, opacity < 1 ? opacity : 1});
}
