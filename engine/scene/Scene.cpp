// The scene graph: the object store, names, tags, transforms and hierarchy, and the scheduling of
// behaviours.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/Internal.h"

namespace {

// Owns the objects by id and resolves handles through scene::Get, which gives null once an object
// is gone. Raw pointers to the same objects sit in a creation-ordered list and in the name and tag
// indexes, so creation, renaming and destruction must keep them all in step. Transforms are stored
// locally; MarkMoved flags a subtree and WorldMatrix recomputes on demand. Scene::Destroy only
// queues, and FlushDestroyed does the removal. Behaviours must be started, by RunPendingStarts or
// Scene::StartNow, before updates and contacts reach them.
struct SceneState {
  std::unordered_map<uint32_t, std::unique_ptr<ObjectData>> objects;
  std::vector<ObjectData*> all;  // creation order
  std::unordered_map<std::string, std::vector<ObjectData*>> byName;
  std::unordered_map<std::string, std::vector<ObjectData*>> byTag;
  std::vector<Behaviour*> behaviours;  // attach order
  std::vector<uint32_t> pendingDestroy;
  uint32_t nextId = 1;
  uint64_t nextOrder = 1;
  uint64_t nextBehaviourOrder = 1;
  bool behavioursDirty = false;  // null entries to compact
  uint32_t mainCamera = 0;
};

// Built on first use, so it does not depend on the order in which globals of different files are
// initialised.
SceneState& S() {
  static SceneState state;
  return state;
}

// Name and Tag return references, so a missing object needs a string that outlives the call.
const std::string kEmpty;

// NaN or infinity in a transform is always a game bug: checked builds stop at once, shipped
// builds keep the last good value so the picture never breaks.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool CheckFinite(Vector3 v, const char* what) {
  if (Finite(v)) return true;
#ifdef TAVIK_CHECKS
  std::fprintf(stderr, "non-finite %s (%g, %g, %g)\n", what, v.x, v.y, v.z);
  std::abort();
#else
  (void)what;
  // The setters return on false before writing anything, which is how the last good value is kept.
  return false;
#endif
}

// Inserts keeping creation order (renames and re-tags may insert an older object).
void IndexInsert(std::vector<ObjectData*>& list, ObjectData* d) {
  // A newly created object has the highest order so far, so creation takes this append and skips
  // the search.
  if (list.empty() || list.back()->order < d->order) {
    list.push_back(d);
    return;
  }
  // In a list with orders 2, 5, 9 an object with order 4 lands between 2 and 5, so Scene::Find
  // still meets older objects first.
  auto it = std::lower_bound(list.begin(), list.end(), d,
                             [](ObjectData* a, ObjectData* b) { return a->order < b->order; });
  list.insert(it, d);
}

void IndexErase(std::unordered_map<std::string, std::vector<ObjectData*>>& index,
                const std::string& key, ObjectData* d) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), d), list.end());
  // Drops keys without objects, so names used once do not pile up in the index.
  if (list.empty()) index.erase(it);
}

// Marks an object and its descendants as moved: world matrices and physics poses are stale.
void MarkMoved(ObjectData& d) {
  // WorldMatrix trusts a clean flag without looking at the ancestors, so the whole subtree has to
  // be flagged. An object that is already dirty is not skipped, because its version must still
  // rise and physics must still hear of it.
  d.worldDirty = true;
  d.transformVersion++;
  physics::OnTransformChanged(d);
  for (uint32_t c : d.children)
    if (ObjectData* cd = scene::Get(c)) MarkMoved(*cd);
}

Matrix LocalMatrix(const ObjectData& d) {
  return Matrix::TRS(d.localPosition, d.localEuler, d.localScale);
}

// Multiplies the rotations from the root down and leaves scale out, so that SetParent can invert
// the result by transposing it.
Matrix WorldRotation(const ObjectData* d) {
  if (!d) return Matrix{};
  Matrix r = Matrix::Rotation(d->localEuler);
  return WorldRotation(scene::Get(d->parent)) * r;
}

// World point to the local space of `parent` (null: the root). Inverts translation, rotation
// and scale one level at a time, so a zero scale maps to 0 instead of dividing by it.
Vector3 ToLocal(const ObjectData* parent, Vector3 p) {
  if (!parent) return p;
  // The outer levels are undone first, which brings p into the space that the parent's own
  // position is given in.
  Vector3 q = ToLocal(scene::Get(parent->parent), p) - parent->localPosition;
  Matrix r = Matrix::Rotation(parent->localEuler);
  // R^T q
  Vector3 u{r.m[0][0] * q.x + r.m[1][0] * q.y + r.m[2][0] * q.z,
            r.m[0][1] * q.x + r.m[1][1] * q.y + r.m[2][1] * q.z,
            r.m[0][2] * q.x + r.m[1][2] * q.y + r.m[2][2] * q.z};
  const Vector3 s = parent->localScale;
  // With an unrotated root parent at x 10 and scale 2, world x 14 gives u.x = 4 and local x = 2.
  return {s.x != 0 ? u.x / s.x : 0, s.y != 0 ? u.y / s.y : 0, s.z != 0 ? u.z / s.z : 0};
}

// Euler angles (degrees, z then x then y) of a pure rotation matrix.
Vector3 EulerOf(const Matrix& r) {
  const float rad = 57.2957795f;
  float sx = -r.m[1][2];
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sx = std::max(-1.0f, std::min(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  // Within about 0.26 degrees of x = +90 or -90, y and z turn about the same axis and cannot be
  // told apart. The other branch then sets z to 0 and lets y carry the whole turn.
  if (std::fabs(sx) < 0.99999f) {
    z = std::atan2(r.m[1][0], r.m[1][1]);
    y = std::atan2(r.m[0][2], r.m[2][2]);
  } else {
    z = 0;
    y = std::atan2(-r.m[2][0], r.m[0][0]);
  }
  // Brings angles into 0 to 360, so -90 becomes 270. Tiny values snap to exactly 0 first, or noise
  // just below zero would come out as nearly 360.
  auto wrap = [](float deg) {
    if (std::fabs(deg) < 1e-4f) return 0.0f;
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
  };
  return {wrap(x * rad), wrap(y * rad), wrap(z * rad)};
}

// The walk starts at d itself, so an object counts as its own ancestor and SetParent also refuses
// to parent it to itself.
bool IsAncestor(const ObjectData* maybeAncestor, const ObjectData* d) {
  for (const ObjectData* p = d; p; p = scene::Get(p->parent))
    if (p == maybeAncestor) return true;
  return false;
}

void DestroyNow(ObjectData* d) {
  // Children first, so hooks see a consistent parent.
  std::vector<uint32_t> children = d->children;
  // Walks a copy, because each child removes itself from d->children while it is destroyed.
  for (uint32_t c : children)
    if (ObjectData* cd = scene::Get(c)) DestroyNow(cd);
  SceneState& s = S();
  // Physics and audio are told while the object is still complete and can still be found by id.
  physics::OnObjectDestroyed(*d);
  audio::OnObjectDestroyed(*d);
  if (ObjectData* p = scene::Get(d->parent)) {
    p->children.erase(std::remove(p->children.begin(), p->children.end(), d->id),
                      p->children.end());
  }
  IndexErase(s.byName, d->name, d);
  IndexErase(s.byTag, d->tag, d);
  // Slots are set to null instead of erased, so the positions of other behaviours stay put until
  // FlushDestroyed compacts the list.
  for (auto& b : d->behaviours) {
    auto it = std::find(s.behaviours.begin(), s.behaviours.end(), b.get());
    if (it != s.behaviours.end()) {
      *it = nullptr;
      s.behavioursDirty = true;
    }
  }
  if (s.mainCamera == d->id) s.mainCamera = 0;
  auto it = std::find(s.all.begin(), s.all.end(), d);
  if (it != s.all.end()) s.all.erase(it);
  // Must stay last: it frees d together with the behaviours it owns.
  s.objects.erase(d->id);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// scene:: (engine internal)
// ---------------------------------------------------------------------------------------------

namespace scene {

// Id 0 means no object, which is why nextId starts at 1. The pointer stays valid until the object
// is destroyed, since the map holds objects by unique_ptr and growing it does not move them.
ObjectData* Get(uint32_t id) {
  if (id == 0) return nullptr;
  auto& objects = S().objects;
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : it->second.get();
}

// This is the live list, so creating or destroying objects while iterating over it invalidates the
// iterators.
const std::vector<ObjectData*>& All() { return S().all; }

bool ActiveInHierarchy(const ObjectData& o) {
  for (const ObjectData* p = &o; p; p = Get(p->parent))
    if (!p->activeSelf) return false;
  return true;
}

// Refreshes dirty ancestors through the recursion, then caches the result, so several moves
// between two reads cost one computation. The reference is to that cache and shows later values
// after the next refresh.
const Matrix& WorldMatrix(const ObjectData& o) {
  if (o.worldDirty) {
    const ObjectData* parent = Get(o.parent);
    o.world = parent ? WorldMatrix(*parent) * LocalMatrix(o) : LocalMatrix(o);
    o.worldDirty = false;
  }
  return o.world;
}

// The remembered camera is kept as long as it is active, even if an older one becomes active
// meanwhile. Otherwise the first active camera in creation order takes over.
Object MainCamera() {
  SceneState& s = S();
  if (ObjectData* d = Get(s.mainCamera))
    if (d->camera && ActiveInHierarchy(*d)) return Object(d->id);
  for (ObjectData* d : s.all) {
    if (d->camera && ActiveInHierarchy(*d)) {
      s.mainCamera = d->id;
      return Object(d->id);
    }
  }
  return Object();
}

void RunPendingStarts() {
  SceneState& s = S();
  const uint64_t frame = host::FrameCount();
  // Index loop: a creation step may attach further behaviours (they wait for a later frame).
  for (size_t i = 0; i < s.behaviours.size(); ++i) {
    Behaviour* b = s.behaviours[i];
    if (!b || SceneAccess::Started(*b) || !b->Enabled()) continue;
    // Behaviours attached during this frame, including those attached by a Start in this very
    // loop, wait for the next one.
    if (SceneAccess::AttachFrame(*b) >= frame) continue;
    ObjectData* d = Get(SceneAccess::Owner(*b).Id());
    if (!d || !ActiveInHierarchy(*d)) continue;
    // Set before the call, so a StartNow from inside Start cannot run it a second time.
    SceneAccess::Started(*b) = true;
    b->Start();
  }
}

void RunUpdates() {
  SceneState& s = S();
  // The count is fixed up front, so a behaviour attached and started by an Update gets its first
  // Update in the next pass. The second loop condition covers a list that shrinks meanwhile, as
  // Clear would cause.
  const size_t count = s.behaviours.size();
  for (size_t i = 0; i < count && i < s.behaviours.size(); ++i) {
    Behaviour* b = s.behaviours[i];
    if (!b || !SceneAccess::Started(*b) || !b->Enabled()) continue;
    ObjectData* d = Get(SceneAccess::Owner(*b).Id());
    if (!d || !ActiveInHierarchy(*d)) continue;
    if (profiling::hooks.update) {
      profiling::hooks.update(*b, true);
      b->Update();
      profiling::hooks.update(*b, false);
    } else {
      b->Update();
    }
  }
}

void FlushDestroyed() {
  SceneState& s = S();
  // Destruction may be requested again while flushing (none of our hooks do), so loop.
  while (!s.pendingDestroy.empty()) {
    // The batch is swapped out, so new requests go to a fresh list and do not disturb the loop
    // over ids.
    std::vector<uint32_t> ids;
    ids.swap(s.pendingDestroy);
    // An id may already be gone: if a parent was queued ahead of its child, destroying the parent
    // took the child with it.
    for (uint32_t id : ids)
      if (ObjectData* d = Get(id)) DestroyNow(d);
  }
  if (s.behavioursDirty) {
    s.behaviours.erase(std::remove(s.behaviours.begin(), s.behaviours.end(), nullptr),
                       s.behaviours.end());
    s.behavioursDirty = false;
  }
}

void DeliverContact(uint32_t self, const Contact& c, bool begin) {
  ObjectData* d = Get(self);
  if (!d || !ActiveInHierarchy(*d)) return;
  // Index loop over a snapshot count: a contact step may attach behaviours.
  const size_t count = d->behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    // Looked up again each round, because the previous contact step ran game code that may have
    // changed or removed the object.
    d = Get(self);
    if (!d || i >= d->behaviours.size()) return;
    Behaviour* b = d->behaviours[i].get();
    if (!SceneAccess::Started(*b) || !b->Enabled() || !ActiveInHierarchy(*d)) continue;
    if (begin)
      b->OnContactBegin(c);
    else
      b->OnContactStay(c);
  }
}

void Clear() {
  SceneState& s = S();
  // Roots are enough, as DestroyNow takes the descendants along. They are collected first because
  // it also erases from s.all.
  std::vector<ObjectData*> roots;
  for (ObjectData* d : s.all)
    if (!d->parent) roots.push_back(d);
  for (ObjectData* d : roots)
    if (Get(d->id)) DestroyNow(d);
  s.objects.clear();
  s.all.clear();
  s.byName.clear();
  s.byTag.clear();
  s.behaviours.clear();
  s.pendingDestroy.clear();
  // Ids begin at 1 again, so a handle kept from before Clear can name a new, unrelated object and
  // must be dropped.
  s.nextId = 1;
  s.nextOrder = 1;
  s.nextBehaviourOrder = 1;
  s.behavioursDirty = false;
  s.mainCamera = 0;
}

// Stores a raw pointer only; the object's own list holds the behaviour. Appending makes starts and
// updates run in attach order.
void Schedule(Behaviour* b) {
  SceneState& s = S();
  SceneAccess::Order(*b) = s.nextBehaviourOrder++;
  s.behaviours.push_back(b);
}

}  // namespace scene

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

Object Scene::Create(const std::string& name) {
  SceneState& s = S();
  auto d = std::make_unique<ObjectData>();
  d->id = s.nextId++;
  d->order = s.nextOrder++;
  d->name = name;
  ObjectData* raw = d.get();
  s.objects.emplace(raw->id, std::move(d));
  s.all.push_back(raw);
  // Names need not be unique: objects sharing one are kept in a list, oldest first.
  IndexInsert(s.byName[raw->name], raw);
  IndexInsert(s.byTag[raw->tag], raw);
  return Object(raw->id);
}

// Returns the oldest active object of that name. Inactive ones are passed over, so an empty handle
// does not prove that the name is unused.
Object Scene::Find(const std::string& name) {
  auto& byName = S().byName;
  auto it = byName.find(name);
  if (it == byName.end()) return Object();
  for (ObjectData* d : it->second)
    if (scene::ActiveInHierarchy(*d)) return Object(d->id);
  return Object();
}

// Starts a behaviour without waiting for the next frame. If it is disabled or its object inactive,
// nothing is marked, and RunPendingStarts can still start it later.
void Scene::StartNow(Behaviour* behaviour) {
  if (!behaviour || SceneAccess::Started(*behaviour) || !behaviour->Enabled()) return;
  ObjectData* d = scene::Get(SceneAccess::Owner(*behaviour).Id());
  if (!d || !scene::ActiveInHierarchy(*d)) return;
  SceneAccess::Started(*behaviour) = true;
  behaviour->Start();
}

// Clears out even when the tag is unknown. Passing the same vector each time reuses its memory.
void Scene::FindAllWithTag(const std::string& tag, std::vector<Object>& out) {
  out.clear();
  auto& byTag = S().byTag;
  auto it = byTag.find(tag);
  if (it == byTag.end()) return;
  for (ObjectData* d : it->second)
    if (scene::ActiveInHierarchy(*d)) out.push_back(Object(d->id));
}

std::vector<Object> Scene::FindAllWithTag(const std::string& tag) {
  std::vector<Object> out;
  FindAllWithTag(tag, out);
  return out;
}

// The object stays findable and active until FlushDestroyed runs; DestroyPending tells the
// difference. Its children are not marked, though they go with it.
void Scene::Destroy(Object o) {
  ObjectData* d = scene::Get(o.Id());
  if (!d || d->pendingDestroy) return;
  d->pendingDestroy = true;
  S().pendingDestroy.push_back(d->id);
}

std::vector<Object> Scene::AllObjects() {
  std::vector<Object> out;
  out.reserve(S().all.size());
  for (ObjectData* d : S().all) out.push_back(Object(d->id));
  return out;
}

size_t Scene::ObjectCount() { return S().all.size(); }

// ---------------------------------------------------------------------------------------------
// Object
// ---------------------------------------------------------------------------------------------

bool Object::Exists() const { return scene::Get(id) != nullptr; }

const std::string& Object::Name() const {
  ObjectData* d = scene::Get(id);
  return d ? d->name : kEmpty;
}

void Object::SetName(const std::string& name) const {
  ObjectData* d = scene::Get(id);
  if (!d || d->name == name) return;
  // Has to run while d->name still holds the old name, or a stale pointer would stay in the old
  // list.
  IndexErase(S().byName, d->name, d);
  d->name = name;
  IndexInsert(S().byName[name], d);
}

const std::string& Object::Tag() const {
  ObjectData* d = scene::Get(id);
  return d ? d->tag : kEmpty;
}

void Object::SetTag(const std::string& tag) const {
  ObjectData* d = scene::Get(id);
  if (!d || d->tag == tag) return;
  IndexErase(S().byTag, d->tag, d);
  d->tag = tag;
  IndexInsert(S().byTag[tag], d);
}

bool Object::DestroyPending() const {
  ObjectData* d = scene::Get(id);
  return d && d->pendingDestroy;
}

bool Object::ActiveSelf() const {
  ObjectData* d = scene::Get(id);
  return d && d->activeSelf;
}

bool Object::ActiveInHierarchy() const {
  ObjectData* d = scene::Get(id);
  return d && scene::ActiveInHierarchy(*d);
}

void Object::SetActive(bool active) const {
  ObjectData* d = scene::Get(id);
  if (!d || d->activeSelf == active) return;
  d->activeSelf = active;
  MarkMoved(*d);  // physics must enable or disable the bodies below
}

Vector3 Object::Position() const {
  ObjectData* d = scene::Get(id);
  if (!d) return {};
  const Matrix& w = scene::WorldMatrix(*d);
  return {w.m[0][3], w.m[1][3], w.m[2][3]};
}

void Object::SetPosition(Vector3 p) const {
  ObjectData* d = scene::Get(id);
  if (!d || !CheckFinite(p, "SetPosition")) return;
  // If an ancestor has scale 0 on an axis, that coordinate becomes 0 and Position will not read
  // back p.
  d->localPosition = ToLocal(scene::Get(d->parent), p);
  MarkMoved(*d);
}

Vector3 Object::LocalPosition() const {
  ObjectData* d = scene::Get(id);
  return d ? d->localPosition : Vector3{};
}

void Object::SetLocalPosition(Vector3 p) const {
  ObjectData* d = scene::Get(id);
  if (!d || !CheckFinite(p, "SetLocalPosition")) return;
  d->localPosition = p;
  MarkMoved(*d);
}

Vector3 Object::LocalEuler() const {
  ObjectData* d = scene::Get(id);
  return d ? d->localEuler : Vector3{};
}

void Object::SetLocalEuler(Vector3 degrees) const {
  ObjectData* d = scene::Get(id);
  if (!d || !CheckFinite(degrees, "SetLocalEuler")) return;
  d->localEuler = degrees;
  MarkMoved(*d);
}

Vector3 Object::LocalScale() const {
  ObjectData* d = scene::Get(id);
  return d ? d->localScale : Vector3{};
}

void Object::SetLocalScale(Vector3 s) const {
  ObjectData* d = scene::Get(id);
  if (!d || !CheckFinite(s, "SetLocalScale")) return;
  d->localScale = s;
  MarkMoved(*d);
}

Object Object::Parent() const {
  ObjectData* d = scene::Get(id);
  return d && scene::Get(d->parent) ? Object(d->parent) : Object();
}

void Object::SetParent(Object parent) const {
  ObjectData* d = scene::Get(id);
  if (!d) return;
  ObjectData* np = scene::Get(parent.Id());
  ObjectData* op = scene::Get(d->parent);
  if (np == op) return;
  if (np && IsAncestor(d, np)) return;  // would make a cycle
  // World position and rotation are taken before relinking, because both are worked out through
  // the old parent chain.
  const Vector3 world = Position();
  const Matrix worldRot = WorldRotation(d);
  if (op)
    op->children.erase(std::remove(op->children.begin(), op->children.end(), d->id),
                       op->children.end());
  d->parent = np ? np->id : 0;
  if (np) np->children.push_back(d->id);
  // Keep the world rotation: local = parentWorld^T * world.
  Matrix pr = WorldRotation(np);
  Matrix prT;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) prT.m[i][j] = pr.m[j][i];
  // Under a parent turned 30 degrees about z, an object with a world turn of 90 gets a local 60.
  // Scale is not converted, so a parent scaled by 2 doubles the object's visible size.
  d->localEuler = np ? EulerOf(prT * worldRot) : EulerOf(worldRot);
  if (!np && d->localEuler == Vector3{}) d->localEuler = {};
  d->localPosition = ToLocal(np, world);
  MarkMoved(*d);
}

std::vector<Object> Object::Children() const {
  std::vector<Object> out;
  ObjectData* d = scene::Get(id);
  if (!d) return out;
  for (uint32_t c : d->children)
    if (scene::Get(c)) out.push_back(Object(c));
  return out;
}
