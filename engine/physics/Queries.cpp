// Ray queries: colliders looked up in the engine's grid of small cells (or Box2D's own tree), each
// candidate then given Box2D's exact test.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/World.h"

namespace physics {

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

namespace {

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

// How far a ray from p1 with a direction of length dirLength looks: maxDistance, or when that is
// negative or infinite, far enough to leave every collider there is and short enough for
// precision; 0 when the direction or the distance is no number to go by.
float RayLength(const State& s, b2Vec2 p1, float dirLength, float maxDistance) {
  if (!(dirLength > 0 && Finite(dirLength))) return 0;
  if (maxDistance < 0 || std::isinf(maxDistance)) {
    if (!s.haveBounds) return 0;
    const b2Vec2 lo = s.bounds.lowerBound, hi = s.bounds.upperBound;
    const float fx = std::max(std::fabs(lo.x - p1.x), std::fabs(hi.x - p1.x));
    const float fy = std::max(std::fabs(lo.y - p1.y), std::fabs(hi.y - p1.y));
    return std::sqrt(fx * fx + fy * fy) + 1.0f;
  }
  return Finite(maxDistance) ? maxDistance : 0;
}

// The grid's candidates given the same tests as Box2D's queries: the point test for the colliders
// holding the origin (its ray cast passes over those), the shape's ray cast for the others, when
// the ray is a `segment` of `length` from p1 to p2.
void CandidateHits(State& s, b2Vec2 p1, b2Vec2 p2, bool segment, float length) {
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
}

// The same hits through Box2D's own tree, where the grid is not used.
void TreeHits(State& s, b2Vec2 p1, b2Vec2 p2, bool segment, float length) {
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

// The hits in `out`, nearest first: each object once, at its nearest hit (holding the origin beats
// any crossing).
void NearestHits(State& s, std::vector<RayHit>& out) {
  std::sort(s.inside.begin(), s.inside.end(),
            [](const Hit& a, const Hit& b) { return a.order < b.order; });
  std::sort(s.crossed.begin(), s.crossed.end(), [](const Hit& a, const Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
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

}  // namespace
}  // namespace physics

// ---------------------------------------------------------------------------------------------
// Ray queries
// ---------------------------------------------------------------------------------------------

void Physics::RayCastAll(Vector2 origin, Vector2 direction, float maxDistance,
                         std::vector<RayHit>& out) {
  using namespace physics;
  out.clear();
  State& s = P();
  if (!s.world) return;
  physics::Sync();
  if (!Finite(origin.x) || !Finite(origin.y)) return;
  const b2Vec2 p1(origin.x, origin.y);
  const float dirLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  const float length = RayLength(s, p1, dirLength, maxDistance);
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
  if (s.gridQueries && GridCandidates(s, p1, p2))
    CandidateHits(s, p1, p2, segment, length);
  else
    TreeHits(s, p1, p2, segment, length);
  NearestHits(s, out);
}

std::vector<RayHit> Physics::RayCastAll(Vector2 origin, Vector2 direction, float maxDistance) {
  std::vector<RayHit> out;
  RayCastAll(origin, direction, maxDistance, out);
  return out;
}
