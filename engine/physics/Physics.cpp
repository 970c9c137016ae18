// Contacts and ray queries over Box2D: colliders follow the scene's transforms, physics never moves
// them.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Internal.h"

namespace {

// Half-extents and radii never go below this, so a zero scale cannot trip Box2D's asserts.
constexpr float kMinExtent = 0.001f;

// The shape a collider currently has in its body's frame (world units).
struct ShapeParams {
  ColliderKind kind = ColliderKind::None;
  float hx = 0, hy = 0, radius = 0;
  b2Vec2 centre{0, 0};
  bool operator==(const ShapeParams& o) const {
    return kind == o.kind && hx == o.hx && hy == o.hy && radius == o.radius &&
           centre.x == o.centre.x && centre.y == o.centre.y;
  }
};

// What physics remembers about one object with a collider.
struct Record {
  uint32_t id = 0;
  ObjectData* obj = nullptr;  // valid until OnObjectDestroyed
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;
  ShapeParams shape;
  uint32_t pushedTransform = 0;  // transformVersion last pushed (0: never)
  uint32_t pushedCollider = 0;   // collider version the fixture was built from
  bool pushedRigid = false;
  bool queued = false;  // on the dirty list
  // Where the collider stands in the query grid (see Grid); only while its body is enabled.
  bool inGrid = false;
  bool big = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive cell range
  uint32_t visit = 0;                  // the last query that took it as a candidate
  b2AABB box;  // the fixture's own bounds (not Box2D's fattened ones): a cheap test first
};

struct Hit {
  uint64_t order;
  float distance;
  b2Vec2 point;
  uint32_t id;
};

// One touching pair of the current step, lower id first.
struct Pair {
  uint64_t key;
  uint32_t a, b;
  Contact forA;  // other = b
  bool begin;
};

struct State {
  std::unique_ptr<b2World> world;
  std::unordered_map<uint32_t, std::unique_ptr<Record>> records;
  std::vector<uint32_t> dirty;
  // Set once the scene reports moves itself; before that every Sync compares all versions.
  bool moveReportsSeen = false;
  // Grow-only bounds of every collider ever pushed: how far an unlimited ray has to reach.
  bool haveBounds = false;
  b2AABB bounds;
  std::vector<uint64_t> previousPairs;  // sorted keys touching after the previous step
  std::vector<uint64_t> currentKeys;
  std::vector<Pair> pairs;
  std::vector<Hit> inside, crossed;  // ray query scratch
  // Ray queries look up colliders in a grid of small cells instead of Box2D's tree, whose
  // depth, and with it the cost of every query, grows with the number of colliders. Colliders
  // spanning more than kBigCells cells (the floor, the lava) are kept apart and tried by every
  // query. Each candidate then gets Box2D's own exact test, so the hits are the same.
  std::unordered_map<uint64_t, std::vector<Record*>> cells;
  std::vector<Record*> bigOnes;
  std::vector<Record*> candidates;
  uint32_t visit = 0;
  bool gridQueries = true;
};

constexpr int kBigCells = 16;
// A query whose walk would visit more cells than this (a ray across a vast arena) asks Box2D's
// tree instead; the answer is the same.
constexpr int64_t kMaxWalkCells = 4096;

State& P() {
  static State state;
  return state;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

Record* RecordOf(b2Body* body) {
  return body ? reinterpret_cast<Record*>(body->GetUserData().pointer) : nullptr;
}
Record* RecordOf(b2Fixture* f) { return f ? RecordOf(f->GetBody()) : nullptr; }

bool Finite(float v) { return std::isfinite(v); }
float SafeExtent(float v) { return Finite(v) ? std::max(std::fabs(v), kMinExtent) : kMinExtent; }

// The body's pose (position and angle) and the collider's shape in the body frame, from the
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

// How the cells divide an axis: cell c spans [(c - shift) / scale, (c + 1 - shift) / scale).
struct Axis {
  float scale, shift;
};
// Half a unit across: the crate pass casts down the middle of a unit-wide crate, which, whether
// the lanes are centred on whole units (an odd floor) or on half units (an even one, the
// default), is then an edge between two cells holding that crate alone. A unit upwards, shifted
// so that a crate standing on the floor (its top at 0.5) fills one cell.
constexpr Axis kAxisX{2.0f, 0.0f}, kAxisY{1.0f, 0.5f};

int CellOf(float v, Axis a) {
  const float c = std::floor(v * a.scale + a.shift);
  return c < -1e9f ? -1000000000 : (c > 1e9f ? 1000000000 : static_cast<int>(c));
}

// Where cell c of an axis begins.
float CellStart(int c, Axis a) { return (static_cast<float>(c) - a.shift) / a.scale; }

uint64_t CellKey(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }

void RemoveFromGrid(State& s, Record& r) {
  if (!r.inGrid) return;
  r.inGrid = false;
  auto drop = [&](std::vector<Record*>& list) {
    auto it = std::find(list.begin(), list.end(), &r);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (r.big) {
    drop(s.bigOnes);
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) {
      auto it = s.cells.find(CellKey(x, y));
      if (it != s.cells.end()) drop(it->second);
    }
}

// The last cell of a shape ending at v: one ending exactly on a cell's edge is not filed in the
// cell beyond (every query looks a little past the edges it reaches, see GridCandidates).
int LastCellOf(float v, Axis a) {
  const int c = CellOf(v, a);
  return CellStart(c, a) == v ? c - 1 : c;
}

// Files the record under the cells its shape covers; nothing to do when they are the ones it
// already has (a resting crate, or a falling one within its cells). The shape's own extent, not
// Box2D's fattened bounds nor its polygon skin (which its exact tests ignore): a crate standing
// in its lane is filed in one cell, not nine.
void PlaceInGrid(State& s, Record& r) {
  const b2Shape* shape = r.fixture->GetShape();
  shape->ComputeAABB(&r.box, r.body->GetTransform(), 0);
  const float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0;
  const b2Vec2 lo = r.box.lowerBound + b2Vec2(skin, skin);
  const b2Vec2 hi = r.box.upperBound - b2Vec2(skin, skin);
  const int x0 = CellOf(lo.x, kAxisX), y0 = CellOf(lo.y, kAxisY);
  const int x1 = std::max(x0, LastCellOf(hi.x, kAxisX));
  const int y1 = std::max(y0, LastCellOf(hi.y, kAxisY));
  const bool big = int64_t(x1) - x0 >= kBigCells || int64_t(y1) - y0 >= kBigCells;
  if (r.inGrid && r.big == big && (big || (r.x0 == x0 && r.y0 == y0 && r.x1 == x1 && r.y1 == y1)))
    return;
  RemoveFromGrid(s, r);
  r.inGrid = true;
  r.big = big;
  r.x0 = x0;
  r.y0 = y0;
  r.x1 = x1;
  r.y1 = y1;
  if (big) {
    s.bigOnes.push_back(&r);
    return;
  }
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) s.cells[CellKey(x, y)].push_back(&r);
}

// Clips the segment p1 + t d, t in [0, 1], to the box [lo, hi] (the slab test): false when it
// misses the box, else the part within it is t in [*t0, *t1].
bool ClipToBox(b2Vec2 p1, b2Vec2 d, b2Vec2 lo, b2Vec2 hi, float* t0, float* t1) {
  *t0 = 0;
  *t1 = 1;
  for (int axis = 0; axis < 2; ++axis) {
    const float from = axis == 0 ? p1.x : p1.y, step = axis == 0 ? d.x : d.y;
    const float low = axis == 0 ? lo.x : lo.y, high = axis == 0 ? hi.x : hi.y;
    if (step == 0) {
      if (from < low || from > high) return false;
      continue;
    }
    float ta = (low - from) / step, tb = (high - from) / step;
    if (ta > tb) std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
    if (*t0 > *t1) return false;
  }
  return true;
}

bool SegmentMeetsBox(b2Vec2 p1, b2Vec2 d, b2Vec2 lo, b2Vec2 hi) {
  float t0, t1;
  return ClipToBox(p1, d, lo, hi, &t0, &t1);
}

void AddCandidates(State& s, const std::vector<Record*>& list) {
  for (Record* r : list)
    if (r->visit != s.visit) {
      r->visit = s.visit;
      s.candidates.push_back(r);
    }
}

// Every collider filed in a cell that the segment p1-p2 passes through, each once, and the big
// ones. The cells are taken generously (a little margin on every side): extra candidates only
// cost an exact test. False when the walk would be too long.
bool GridCandidates(State& s, b2Vec2 p1, b2Vec2 p2) {
  constexpr float kMargin = 1e-3f;
  s.candidates.clear();
  if (++s.visit == 0) {
    for (auto& [id, r] : s.records) r->visit = 0;
    s.visit = 1;
  }
  // Only the part of the segment within the colliders' bounds can meet any of them.
  if (!s.haveBounds) return true;
  const b2Vec2 lo = s.bounds.lowerBound - b2Vec2(1, 1), hi = s.bounds.upperBound + b2Vec2(1, 1);
  const b2Vec2 d = p2 - p1;
  float t0, t1;
  if (!ClipToBox(p1, d, lo, hi, &t0, &t1)) return true;
  const b2Vec2 q1 = p1 + t0 * d, q2 = p1 + t1 * d;
  const float minX = std::min(q1.x, q2.x), maxX = std::max(q1.x, q2.x);
  const int cx0 = CellOf(minX - kMargin, kAxisX), cx1 = CellOf(maxX + kMargin, kAxisX);
  if (int64_t(cx1) - cx0 + 1 > kMaxWalkCells) return false;
  const float dx = q2.x - q1.x, dy = q2.y - q1.y;
  int64_t walked = 0;
  for (int cx = cx0; cx <= cx1; ++cx) {
    // The segment's y extent within this column.
    float ya = q1.y, yb = q2.y;
    if (dx != 0) {
      const float xa = std::max(minX, CellStart(cx, kAxisX));
      const float xb = std::min(maxX, CellStart(cx + 1, kAxisX));
      const float ta = std::clamp((xa - q1.x) / dx, 0.0f, 1.0f);
      const float tb = std::clamp((xb - q1.x) / dx, 0.0f, 1.0f);
      ya = q1.y + ta * dy;
      yb = q1.y + tb * dy;
    }
    const int cy0 = CellOf(std::min(ya, yb) - kMargin, kAxisY);
    const int cy1 = CellOf(std::max(ya, yb) + kMargin, kAxisY);
    walked += int64_t(cy1) - cy0 + 1;
    if (walked > kMaxWalkCells) return false;
    for (int cy = cy0; cy <= cy1; ++cy) {
      auto it = s.cells.find(CellKey(cx, cy));
      if (it != s.cells.end()) AddCandidates(s, it->second);
    }
  }
  AddCandidates(s, s.bigOnes);
  return true;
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

class InsideQuery : public b2QueryCallback {
 public:
  InsideQuery(std::vector<Hit>& h, b2Vec2 p) : hits(h), point(p) {}
  bool ReportFixture(b2Fixture* f) override {
    if (f->TestPoint(point))
      if (Record* r = RecordOf(f)) hits.push_back({r->obj->order, 0, point, r->id});
    return true;
  }
  std::vector<Hit>& hits;
  b2Vec2 point;
};

class CrossQuery : public b2RayCastCallback {
 public:
  CrossQuery(std::vector<Hit>& h, float len) : hits(h), length(len) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override {
    if (Record* r = RecordOf(f)) hits.push_back({r->obj->order, fraction * length, p, r->id});
    return 1;  // keep the whole ray: every collider crossed is wanted
  }
  std::vector<Hit>& hits;
  float length;
};

}  // namespace

namespace physics {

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

// ---------------------------------------------------------------------------------------------
// Ray queries
// ---------------------------------------------------------------------------------------------

void Physics::RayCastAll(Vector2 origin, Vector2 direction, float maxDistance,
                         std::vector<RayHit>& out) {
  out.clear();
  State& s = P();
  if (!s.world) return;
  physics::Sync();
  if (!Finite(origin.x) || !Finite(origin.y)) return;
  const b2Vec2 p1(origin.x, origin.y);

  const float dirLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  float length = 0;
  if (dirLength > 0 && Finite(dirLength)) {
    if (maxDistance < 0 || std::isinf(maxDistance)) {
      // Unlimited: far enough to leave every collider there is, short enough for precision.
      if (s.haveBounds) {
        const b2Vec2 lo = s.bounds.lowerBound, hi = s.bounds.upperBound;
        const float fx = std::max(std::fabs(lo.x - p1.x), std::fabs(hi.x - p1.x));
        const float fy = std::max(std::fabs(lo.y - p1.y), std::fabs(hi.y - p1.y));
        length = std::sqrt(fx * fx + fy * fy) + 1.0f;
      }
    } else if (Finite(maxDistance)) {
      length = maxDistance;
    }
  }
  b2Vec2 p2 = p1;
  bool segment = false;
  if (length > 0 && Finite(length)) {
    const b2Vec2 unit(direction.x / dirLength, direction.y / dirLength);
    p2 = p1 + length * unit;
    // Far from the origin a short ray can round to no length at all (Box2D asserts on that).
    segment = Finite(p2.x) && Finite(p2.y) && (p2 - p1).LengthSquared() > 0;
    if (!segment) p2 = p1;
  }

  s.inside.clear();
  s.crossed.clear();
  if (s.gridQueries && GridCandidates(s, p1, p2)) {
    // The same tests as Box2D's queries: the point test for the colliders holding the origin
    // (its ray cast passes over those), the shape's ray cast for the others.
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1;
    // Box2D's exact tests ignore the polygon skin its bounds include, so a miss of the
    // (slightly widened) bounds is a miss of the shape.
    constexpr float kSlack = 1e-4f;
    const b2Vec2 d = p2 - p1;
    const b2Vec2 segLo = b2Min(p1, p2), segHi = b2Max(p1, p2);
    for (Record* r : s.candidates) {
      const b2Fixture* f = r->fixture;
      if (!f) continue;
      const b2Vec2 lo = r->box.lowerBound - b2Vec2(kSlack, kSlack);
      const b2Vec2 hi = r->box.upperBound + b2Vec2(kSlack, kSlack);
      if (segHi.x < lo.x || segLo.x > hi.x || segHi.y < lo.y || segLo.y > hi.y) continue;
      if (p1.x >= lo.x && p1.x <= hi.x && p1.y >= lo.y && p1.y <= hi.y && f->TestPoint(p1))
        s.inside.push_back({r->obj->order, 0, p1, r->id});
      if (!segment || !SegmentMeetsBox(p1, d, lo, hi)) continue;
      b2RayCastOutput output;
      if (f->RayCast(&output, input, 0)) {
        const float fraction = output.fraction;
        s.crossed.push_back(
            {r->obj->order, fraction * length, (1.0f - fraction) * p1 + fraction * p2, r->id});
      }
    }
  } else {
    InsideQuery inside(s.inside, p1);
    b2AABB at;
    at.lowerBound = p1;
    at.upperBound = p1;
    s.world->QueryAABB(&inside, at);
    if (segment) {
      CrossQuery crossed(s.crossed, length);
      s.world->RayCast(&crossed, p1, p2);
    }
  }
  std::sort(s.inside.begin(), s.inside.end(),
            [](const Hit& a, const Hit& b) { return a.order < b.order; });
  std::sort(s.crossed.begin(), s.crossed.end(), [](const Hit& a, const Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });

  // Each object once, at its nearest hit (holding the origin beats any crossing).
  auto seen = [&](uint32_t id, size_t upTo) {
    for (size_t i = 0; i < upTo; ++i)
      if (out[i].object.Id() == id) return true;
    return false;
  };
  for (const Hit& h : s.inside)
    if (!seen(h.id, out.size())) out.push_back({Object(h.id), 0, {h.point.x, h.point.y}});
  const size_t insideCount = out.size();
  for (const Hit& h : s.crossed)
    if (!seen(h.id, insideCount)) out.push_back({Object(h.id), h.distance, {h.point.x, h.point.y}});
}

std::vector<RayHit> Physics::RayCastAll(Vector2 origin, Vector2 direction, float maxDistance) {
  std::vector<RayHit> out;
  RayCastAll(origin, direction, maxDistance, out);
  return out;
}
