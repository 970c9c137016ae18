// The components an object handle adds and reads: sprites, texts, planes, fills, materials, the
// camera and canvas, audio players, colliders and behaviours.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Internal.h"

namespace {
// Gives an object handle its optional parts. The methods look the id up through scene::Get, so a
// handle whose object is gone does nothing or yields a default value. Adding a part that already
// exists reuses the component and overwrites just the arguments given, while the plain setters
// leave an object without that part alone. Collider edits raise a version and then notify physics,
// which compares versions to learn that a fixture is out of date. Behaviours are owned by their
// object, and the scene schedules them through raw pointers.
const std::string kEmpty;
}  // namespace

// Sprites ------------------------------------------------------------------------------------

void Object::AddSprite(Sprite sprite) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  // A second call keeps the component, so a colour or slice border set earlier survives; the image
  // and the overlay flag are replaced.
  if (!d->sprite) d->sprite = std::make_unique<SpriteComp>();
  d->sprite->sprite = std::move(sprite);
  d->sprite->overlay = false;
}

// There is one SpriteComp per object, so calling this after AddSprite turns that same component
// into an overlay instead of adding a second image.
void Object::AddOverlayImage(Sprite sprite) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  if (!d->sprite) d->sprite = std::make_unique<SpriteComp>();
  d->sprite->sprite = std::move(sprite);
  d->sprite->overlay = true;
}

bool Object::HasSprite() const {
  ObjectData* d = scene::Get(id);
  return d && d->sprite;
}

Sprite Object::GetSprite() const {
  ObjectData* d = scene::Get(id);
  return d && d->sprite ? d->sprite->sprite : Sprite();
}

void Object::SetSprite(Sprite sprite) const {
  ObjectData* d = scene::Get(id);
  if (d && d->sprite) d->sprite->sprite = std::move(sprite);
}

Color Object::SpriteColor() const {
  ObjectData* d = scene::Get(id);
  return d && d->sprite ? d->sprite->color : Color{};
}

void Object::SetSpriteColor(Color c) const {
  ObjectData* d = scene::Get(id);
  if (d && d->sprite) d->sprite->color = c;
}

void Object::SetSpriteSlices(int border) const {
  ObjectData* d = scene::Get(id);
  // Negative borders become 0, so the stored value is never below zero.
  if (d && d->sprite) d->sprite->slices = std::max(0, border);
}

// Texts --------------------------------------------------------------------------------------

namespace {
// Font and material are set up just once, when the component is new. A repeated AddText therefore
// keeps what SetFont or SetRendererMaterial put there and changes the string and the overlay flag.
void MakeText(ObjectData* d, const std::string& text, bool overlay) {
  if (!d->text) {
    d->text = std::make_unique<TextComp>();
    d->text->font = Resources::LoadFont("Fonts/Arimo_Regular");
    d->text->material = Material::Create("Font Material");
  }
  d->text->text = text;
  d->text->overlay = overlay;
}
}  // namespace

void Object::AddText(const std::string& text) const {
  if (ObjectData* d = scene::Get(id)) MakeText(d, text, false);
}

void Object::AddOverlayText(const std::string& text) const {
  if (ObjectData* d = scene::Get(id)) MakeText(d, text, true);
}

bool Object::HasText() const {
  ObjectData* d = scene::Get(id);
  return d && d->text;
}

// The reference points into the component, or at kEmpty when there is none, because a temporary
// would die on return. A later SetText changes what it shows, and it dangles once the object is
// destroyed.
const std::string& Object::Text() const {
  ObjectData* d = scene::Get(id);
  return d && d->text ? d->text->text : kEmpty;
}

void Object::SetText(const std::string& text) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->text = text;
}

Color Object::TextColor() const {
  ObjectData* d = scene::Get(id);
  return d && d->text ? d->text->color : Color{};
}

void Object::SetTextColor(Color c) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->color = c;
}

int Object::FontSize() const {
  ObjectData* d = scene::Get(id);
  return d && d->text ? d->text->fontSize : 0;
}

void Object::SetFontSize(int size) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->fontSize = size;
}

void Object::SetFontStyle(FontStyle style) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->style = style;
}

void Object::SetTextAlignment(TextAlignment alignment) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->alignment = alignment;
}

void Object::SetTextAnchor(TextAnchor anchor) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->anchor = anchor;
}

void Object::SetTextOutline(Color c, float thickness) const {
  ObjectData* d = scene::Get(id);
  if (!d || !d->text) return;
  d->text->outline = c;
  d->text->outlineThickness = thickness;
}

void Object::SetFont(Font font) const {
  ObjectData* d = scene::Get(id);
  if (d && d->text) d->text->font = std::move(font);
}

// Planes, fills, materials -------------------------------------------------------------------

void Object::AddPlane(Material material) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  if (!d->plane) d->plane = std::make_unique<PlaneComp>();
  d->plane->material = std::move(material);
}

void Object::AddScreenFill(Material material) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  if (!d->fill) d->fill = std::make_unique<FillComp>();
  d->fill->material = std::move(material);
}

// Text wins over plane, and plane over screen fill. An object with only a sprite yields an empty
// Material.
Material Object::RendererMaterial() const {
  ObjectData* d = scene::Get(id);
  if (!d) return Material();
  if (d->text) return d->text->material;
  if (d->plane) return d->plane->material;
  if (d->fill) return d->fill->material;
  return Material();
}

void Object::SetRendererMaterial(Material m) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  // Keep this order equal to the one in RendererMaterial, or a material set here could not be read
  // back on an object with two of these parts.
  if (d->text)
    d->text->material = std::move(m);
  else if (d->plane)
    d->plane->material = std::move(m);
  else if (d->fill)
    d->fill->material = std::move(m);
}

// Camera and canvas --------------------------------------------------------------------------

void Object::AddCamera(float halfHeight) const {
  // Nothing is registered here: scene::MainCamera finds cameras by looking for this component.
  ObjectData* d = scene::Get(id);
  if (!d) return;
  if (!d->camera) d->camera = std::make_unique<CameraComp>();
  d->camera->halfHeight = halfHeight;
}

bool Object::HasCamera() const {
  ObjectData* d = scene::Get(id);
  return d && d->camera;
}

float Object::OrthographicSize() const {
  ObjectData* d = scene::Get(id);
  return d && d->camera ? d->camera->halfHeight : 0;
}

void Object::SetOrthographicSize(float halfHeight) const {
  ObjectData* d = scene::Get(id);
  if (d && d->camera) d->camera->halfHeight = halfHeight;
}

void Object::AddCanvas(float planeDistance) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  if (!d->canvas) d->canvas = std::make_unique<CanvasComp>();
  d->canvas->planeDistance = planeDistance;
}

bool Object::HasCanvas() const {
  ObjectData* d = scene::Get(id);
  return d && d->canvas;
}

// Audio --------------------------------------------------------------------------------------

AudioSource Object::AddAudioSource() const {
  ObjectData* d = scene::Get(id);
  if (!d) return AudioSource();
  if (!d->audio) d->audio = std::make_unique<AudioComp>();
  // The handle is built from the object, so a repeated call returns one for the same AudioComp,
  // with its state kept.
  return AudioSource(*this);
}

AudioSource Object::GetAudioSource() const {
  ObjectData* d = scene::Get(id);
  return d && d->audio ? AudioSource(*this) : AudioSource();
}

// Colliders ----------------------------------------------------------------------------------

namespace {
// Gets or creates the collider and raises its version in advance. Callers must then fill in the
// fields and finish with physics::OnColliderChanged.
ColliderComp& Collider(ObjectData* d) {
  if (!d->collider) d->collider = std::make_unique<ColliderComp>();
  d->collider->version++;
  return *d->collider;
}
}  // namespace

void Object::AddBoxCollider(Vector2 size, Vector2 offset) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  ColliderComp& c = Collider(d);
  // An object has one collider, so this turns an earlier circle into a box. The old radius stays
  // stored, and kind decides which fields count.
  c.kind = ColliderKind::Box;
  c.size = size;
  c.offset = offset;
  // Comes last, so that physics finds the finished shape even if it reads the collider at once.
  physics::OnColliderChanged(*d);
}

void Object::AddBoxColliderFitted() const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  Sprite s = GetSprite();
  // 100 pixels make one unit: a 64 by 32 sprite gives 0.64 by 0.32. Without a sprite the box is 1
  // by 1.
  Vector2 size =
      s.Empty() ? Vector2{1, 1} : Vector2{s.PixelWidth() / 100.0f, s.PixelHeight() / 100.0f};
  AddBoxCollider(size, {});
}

void Object::AddCircleCollider(float radius, Vector2 offset) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  ColliderComp& c = Collider(d);
  c.kind = ColliderKind::Circle;
  c.radius = radius;
  c.offset = offset;
  physics::OnColliderChanged(*d);
}

void Object::AddCircleColliderFitted() const {
  Sprite s = GetSprite();
  // Half the longer side at 100 pixels per unit: 64 by 32 gives 64 / 200 = 0.32. The fallback 0.5
  // is the circle that fits in the 1 by 1 fallback box. A missing object needs no check here,
  // since GetSprite and AddCircleCollider both handle it.
  float radius = s.Empty() ? 0.5f : std::max(s.PixelWidth(), s.PixelHeight()) / 200.0f;
  AddCircleCollider(radius, {});
}

bool Object::HasCollider() const {
  ObjectData* d = scene::Get(id);
  // A component whose kind is None counts as no collider.
  return d && d->collider && d->collider->kind != ColliderKind::None;
}

// The kind is not checked, so a circle answers with its stored size field, which AddCircleCollider
// leaves untouched.
Vector2 Object::BoxColliderSize() const {
  ObjectData* d = scene::Get(id);
  return d && d->collider ? d->collider->size : Vector2{};
}

Rect Object::ColliderBounds() const {
  ObjectData* d = scene::Get(id);
  if (!d || !d->collider || d->collider->kind == ColliderKind::None) return {};
  return physics::ColliderBounds(*d);
}

void Object::SetBoxColliderSize(Vector2 size) const {
  ObjectData* d = scene::Get(id);
  if (!d || !d->collider || d->collider->kind != ColliderKind::Box) return;
  // Setting the same size again must not raise the version, or physics would see a changed
  // collider where nothing changed.
  if (d->collider->size == size) return;
  d->collider->size = size;
  d->collider->version++;
  physics::OnColliderChanged(*d);
}

void Object::AddRigidBody() const {
  ObjectData* d = scene::Get(id);
  if (!d || d->rigidBody) return;
  d->rigidBody = true;
  // The fixture depends on the rigid flag too, so an existing collider counts as changed. Without
  // one the flag simply waits for a later collider.
  if (d->collider) d->collider->version++;
  physics::OnColliderChanged(*d);
}

bool Object::HasRigidBody() const {
  ObjectData* d = scene::Get(id);
  return d && d->rigidBody;
}

// Behaviours ---------------------------------------------------------------------------------

std::vector<Behaviour*> Object::Behaviours() const {
  // The list is a copy, so attaching a behaviour while walking it does not disturb the loop. The
  // pointers still belong to the object and die with it.
  std::vector<Behaviour*> out;
  ObjectData* d = scene::Get(id);
  if (!d) return out;
  for (auto& b : d->behaviours) out.push_back(b.get());
  return out;
}

// Takes ownership even on failure: if the object is gone, the behaviour is destroyed and null is
// returned.
Behaviour* Object::AttachBehaviour(std::unique_ptr<Behaviour> behaviour, bool enabled) const {
  ObjectData* d = scene::Get(id);
  if (!d || !behaviour) return nullptr;
  Behaviour* b = behaviour.get();
  SceneAccess::Owner(*b) = *this;
  b->SetEnabled(enabled);
  scene::Schedule(b);
  // RunPendingStarts skips behaviours attached in the running frame, so one attached in frame 10
  // starts in frame 11 at the earliest, unless Scene::StartNow is used.
  SceneAccess::AttachFrame(*b) = host::FrameCount();
  d->behaviours.push_back(std::move(behaviour));
  return b;
}
