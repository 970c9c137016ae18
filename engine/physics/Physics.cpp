// Colliders mirrored into Box2D and their contacts: colliders follow the scene's transforms,
// physics never moves them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/World.h"

namespace physics {
namespace {

// world matrix: extents follow |scale| along the matrix columns, the offset follows the full
// transform (so a mirrored object mirrors its offset).
void ComputePose(const ObjectData& o, b2Vec2& position, float& angle, ShapeParams& shape) {
  const Matrix& w = scene::WorldMatrix(o);
  const float px = w.m[0][3], py = w.m[1][3];
  position = (Finite(px) && Finite(py)) ? b2Vec2(px, py) : b2Vec2(0, 0);
  const float sx = std::sqrt(w.m[0][0] * w.m[0][0] + w.m[1][0] * w.m[1][0] + w.m[2][0] * w.m[2][0]);
  const float sy = std::sqrt(w.m[0][1] * w.m[0][1] + w.m[1][1] * w.m[1][1] + w.m[2][1] * w.m[2][1]);
  // Rotation about z; fall back to the y column when the x scale is zero.
  if (std::fabs(w.m[0][0]) + std::fabs(w.m[1][0]) > 1e-12f)
    angle = std::atan2(w.m[1][0], w.m[0][0]);
  else if (std::fabs(w.m[0][1]) + std::fabs(w.m[1][1]) > 1e-12f)
    angle = std::atan2(-w.m[0][1], w.m[1][1]);
  else
    angle = 0;
  if (!Finite(angle)) angle = 0;

  const ColliderComp& c = *o.collider;
  shape.kind = c.kind;
  // The offset through the linear part only: no cancellation against the position, so a
  // moving collider keeps bit-identical shape parameters.
  b2Vec2 d(w.m[0][0] * c.offset.x + w.m[0][1] * c.offset.y,
           w.m[1][0] * c.offset.x + w.m[1][1] * c.offset.y);
  if (!Finite(d.x) || !Finite(d.y)) d.SetZero();
  shape.centre = b2MulT(b2Rot(angle), d);
  if (c.kind == ColliderKind::Circle) {
    shape.radius = SafeExtent(c.radius * std::max(Finite(sx) ? sx : 0, Finite(sy) ? sy : 0));
    shape.hx = shape.hy = 0;
  } else {
    shape.hx = SafeExtent(c.size.x * 0.5f * sx);
    shape.hy = SafeExtent(c.size.y * 0.5f * sy);
    shape.radius = 0;
  }
}

void ApplyShape(b2Shape* s, const ShapeParams& p) {
  if (p.kind == ColliderKind::Circle) {
    auto* circle = static_cast<b2CircleShape*>(s);
    circle->m_radius = p.radius;
    circle->m_p = p.centre;
  } else {
    static_cast<b2PolygonShape*>(s)->SetAsBox(p.hx, p.hy, p.centre, 0);
  }
}

// Builds or reshapes the fixture. Same kind: the shape is edited in place (the caller's
// SetTransform refreshes its bounds), so the body's contacts survive a resize.
void BuildFixture(Record& r, const ShapeParams& p) {
  const bool sameKind = r.fixture && r.shape.kind == p.kind;
  if (sameKind) {
    ApplyShape(r.fixture->GetShape(), p);
  } else {
    if (r.fixture) r.body->DestroyFixture(r.fixture);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    def.isSensor = true;  // contacts are reported, never resolved
    def.density = 0;
    if (p.kind == ColliderKind::Circle) {
      ApplyShape(&circle, p);
      def.shape = &circle;
    } else {
      ApplyShape(&box, p);
      def.shape = &box;
    }
    r.fixture = r.body->CreateFixture(&def);
  }
  r.shape = p;
  r.obj->collider->fixture = r.fixture;
}

void GrowBounds(State& s, const b2Fixture* f) {
  const b2AABB& a = f->GetAABB(0);
  if (!s.haveBounds) {
    s.bounds = a;
    s.haveBounds = true;
  } else {
    s.bounds.Combine(a);
  }
}

// Brings one record's body up to date with its object.
void SyncRecord(State& s, Record& r) {
  ObjectData& o = *r.obj;
  const bool hasShape = o.collider && o.collider->kind != ColliderKind::None;
  if (!hasShape) return;
  const bool colliderChanged =
      r.pushedCollider != o.collider->version || r.pushedRigid != o.rigidBody;
  if (!colliderChanged && r.pushedTransform == o.transformVersion && r.body) return;

  b2Vec2 position;
  float angle;
  ShapeParams shape;
  ComputePose(o, position, angle, shape);
  const bool active = scene::ActiveInHierarchy(o);

  if (!r.body) {
    b2BodyDef def;
    def.type = o.rigidBody ? b2_dynamicBody : b2_staticBody;
    def.position = position;
    def.angle = angle;
    def.fixedRotation = true;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.awake = true;
    def.enabled = active;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.body = s.world->CreateBody(&def);
    o.body = r.body;
  } else if (r.pushedRigid != o.rigidBody) {
    // Two static bodies never make contacts; a rigid body is dynamic so that its pairs are found.
    r.body->SetType(o.rigidBody ? b2_dynamicBody : b2_staticBody);
  }
  r.pushedRigid = o.rigidBody;
  if (colliderChanged || !r.fixture || !(shape == r.shape)) BuildFixture(r, shape);
  r.pushedCollider = o.collider->version;

  if (r.body->IsEnabled() != active) r.body->SetEnabled(active);
  if (active) {
    // Also refreshes the proxy after an in-place reshape and flags the pair search for the
    // next step, so a collider moved into another is reported in the very next step.
    r.body->SetTransform(position, angle);
    r.body->SetAwake(true);
    GrowBounds(s, r.fixture);
    PlaceInGrid(s, r);
  } else {
    RemoveFromGrid(s, r);
  }
  r.pushedTransform = o.transformVersion;
}

void Queue(State& s, Record& r) {
  if (r.queued) return;
  r.queued = true;
  s.dirty.push_back(r.id);
}

void DestroyRecord(State& s, Record& r) {
  RemoveFromGrid(s, r);
  if (r.body && s.world) s.world->DestroyBody(r.body);
  if (r.obj) {
    r.obj->body = nullptr;
    if (r.obj->collider) r.obj->collider->fixture = nullptr;
  }
  r.body = nullptr;
  r.fixture = nullptr;
}

void ResetState(State& s) {
  for (auto& [id, r] : s.records) DestroyRecord(s, *r);
  s.records.clear();
  s.cells.clear();
  s.bigOnes.clear();
  s.dirty.clear();
  s.previousPairs.clear();
  s.haveBounds = false;
  s.moveReportsSeen = false;
  s.world.reset();
}

void EnsureWorld(State& s) {
  if (!s.world) s.world = std::make_unique<b2World>(b2Vec2(0, 0));
}

Record& EnsureRecord(State& s, ObjectData& o) {
  auto it = s.records.find(o.id);
  if (it != s.records.end() && it->second->obj == &o) return *it->second;
  auto r = std::make_unique<Record>();
  r->id = o.id;
  r->obj = &o;
  Record& ref = *r;
  s.records[o.id] = std::move(r);
  return ref;
}

// World contact points of a touching pair, at most two; the midpoint of the two shape centres
// when the manifold has none (one shape deep inside the other).
int ContactPoints(const b2Fixture* fa, const b2Fixture* fb, Vector2 out[2]) {
  const b2Shape* sa = fa->GetShape();
  const b2Shape* sb = fb->GetShape();
  const b2Transform& xa = fa->GetBody()->GetTransform();
  const b2Transform& xb = fb->GetBody()->GetTransform();
  const bool polyA = sa->GetType() == b2Shape::e_polygon;
  const bool polyB = sb->GetType() == b2Shape::e_polygon;
  b2Manifold m;
  b2WorldManifold wm;
  if (polyA && polyB) {
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa,
                      static_cast<const b2PolygonShape*>(sb), xb);
    wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
  } else if (polyA) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa,
                              static_cast<const b2CircleShape*>(sb), xb);
    wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
  } else if (polyB) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sb), xb,
                              static_cast<const b2CircleShape*>(sa), xa);
    wm.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
  } else {
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), xa,
                     static_cast<const b2CircleShape*>(sb), xb);
    wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
  }
  const int n = std::min(m.pointCount, 2);
  for (int i = 0; i < n; ++i) out[i] = {wm.points[i].x, wm.points[i].y};
  if (n > 0) return n;
  auto centre = [](const b2Shape* s, const b2Transform& x) {
    return s->GetType() == b2Shape::e_polygon
               ? b2Mul(x, static_cast<const b2PolygonShape*>(s)->m_centroid)
               : b2Mul(x, static_cast<const b2CircleShape*>(s)->m_p);
  };
  const b2Vec2 mid = 0.5f * (centre(sa, xa) + centre(sb, xb));
  out[0] = {mid.x, mid.y};
  return 1;
}

}  // namespace

void Init() {
  State& s = P();
  ResetState(s);
  EnsureWorld(s);
  // Objects that already carry colliders (created before the world) are picked up again.
  for (ObjectData* o : scene::All())
    if (o->collider && o->collider->kind != ColliderKind::None) OnColliderChanged(*o);
}

void Shutdown() { ResetState(P()); }

void SetQueryGrid(bool enabled) { P().gridQueries = enabled; }

void OnColliderChanged(ObjectData& o) {
  State& s = P();
  EnsureWorld(s);
  Queue(s, EnsureRecord(s, o));
}

void OnTransformChanged(ObjectData& o) {
  State& s = P();
  s.moveReportsSeen = true;
  if (Record* r = RecordOf(static_cast<b2Body*>(o.body))) Queue(s, *r);
}

void OnObjectDestroyed(ObjectData& o) {
  State& s = P();
  auto it = s.records.find(o.id);
  if (it == s.records.end() || it->second->obj != &o) return;
  DestroyRecord(s, *it->second);
  s.records.erase(it);
  // Ids come back after a scene clear: forget this one's pairs so a newcomer starts afresh.
  std::erase_if(s.previousPairs,
                [&](uint64_t k) { return uint32_t(k >> 32) == o.id || uint32_t(k) == o.id; });
  // The last collider gone (a scene cleared): the grid and the bounds start afresh, so that a
  // small arena after a vast one is not searched through the vast one's empty cells.
  if (s.records.empty()) {
    s.cells = {};
    s.bigOnes.clear();
    s.haveBounds = false;
  }
}

void Sync() {
  State& s = P();
  if (!s.world) return;
  if (!s.moveReportsSeen) {
    // The scene does not report moves: compare every collider's versions.
    for (auto& [id, r] : s.records) SyncRecord(s, *r);
  }
  for (uint32_t id : s.dirty) {
    auto it = s.records.find(id);
    if (it == s.records.end() || !it->second->queued) continue;
    it->second->queued = false;
    SyncRecord(s, *it->second);
  }
  s.dirty.clear();
}

Rect ColliderBounds(const ObjectData& o) {
  b2Vec2 position;
  float angle = 0;
  ShapeParams shape;
  ComputePose(o, position, angle, shape);
  const b2Rot rot(angle);
  const b2Vec2 centre = position + b2Mul(rot, shape.centre);
  float ex = shape.radius, ey = shape.radius;
  if (shape.kind == ColliderKind::Box) {
    ex = std::fabs(rot.c) * shape.hx + std::fabs(rot.s) * shape.hy;
    ey = std::fabs(rot.s) * shape.hx + std::fabs(rot.c) * shape.hy;
  }
  return {centre.x - ex, centre.y - ey, 2 * ex, 2 * ey};
}

void Step(float dt) {
  State& s = P();
  EnsureWorld(s);
  Sync();
  s.world->Step(Finite(dt) && dt > 0 ? dt : 0.0f, 1, 1);

  // Collect every touching pair first: the contact steps may move, add or remove colliders.
  s.pairs.clear();
  for (b2Contact* c = s.world->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Record* ra = RecordOf(fa);
    Record* rb = RecordOf(fb);
    if (!ra || !rb || ra == rb) continue;
    if (ra->id > rb->id) {
      std::swap(ra, rb);
      std::swap(fa, fb);
    }
    Pair p;
    p.key = PairKey(ra->id, rb->id);
    p.a = ra->id;
    p.b = rb->id;
    p.forA.other = Object(rb->id);
    p.forA.pointCount = ContactPoints(fa, fb, p.forA.points);
    p.begin = !std::binary_search(s.previousPairs.begin(), s.previousPairs.end(), p.key);
    s.pairs.push_back(p);
  }
  std::sort(s.pairs.begin(), s.pairs.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
  s.currentKeys.clear();
  for (const Pair& p : s.pairs) s.currentKeys.push_back(p.key);
  std::swap(s.previousPairs, s.currentKeys);

  // Contact steps see the physics step as their frame time.
  float& frameDt = host::DeltaTime();
  const float savedDt = frameDt;
  frameDt = dt;
  for (const Pair& p : s.pairs) {
    scene::DeliverContact(p.a, p.forA, p.begin);
    Contact forB = p.forA;
    forB.other = Object(p.a);
    scene::DeliverContact(p.b, forB, p.begin);
  }
  frameDt = savedDt;
}

}  // namespace physics
