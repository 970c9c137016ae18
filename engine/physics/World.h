// What the physics files share: the record kept per collider and the state of the mirror, its
// grid and its queries. Engine-internal, for engine/physics/ only.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Internal.h"

namespace physics {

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

inline State& P() {
  static State state;
  return state;
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

inline Record* RecordOf(b2Body* body) {
  return body ? reinterpret_cast<Record*>(body->GetUserData().pointer) : nullptr;
}
inline Record* RecordOf(b2Fixture* f) { return f ? RecordOf(f->GetBody()) : nullptr; }

inline bool Finite(float v) { return std::isfinite(v); }
inline float SafeExtent(float v) {
  return Finite(v) ? std::max(std::fabs(v), kMinExtent) : kMinExtent;
}

// The body's pose (position and angle) and the collider's shape in the body frame, from the

// The query grid (engine/physics/Queries.cpp): where a collider stands in it.
void PlaceInGrid(State& s, Record& r);
void RemoveFromGrid(State& s, Record& r);

}  // namespace physics
