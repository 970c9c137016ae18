// Contacts and ray queries as the game relies on them: begin/stay, activity, moves, ordering.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Internal.h"

namespace {

// Records the contact steps it receives.
struct ContactLog : Behaviour {
  struct Entry {
    bool begin;
    uint32_t other;
    Contact contact;
  };
  const char* TypeName() const override { return "ContactLog"; }
  void OnContactBegin(const Contact& c) override { entries.push_back({true, c.other.Id(), c}); }
  void OnContactStay(const Contact& c) override { entries.push_back({false, c.other.Id(), c}); }
  std::vector<Entry> entries;
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::Clear();
    physics::Init();
    host::FrameCount() = 0;
  }
  void TearDown() override { scene::Clear(); }

  Object Box(const char* name, Vector3 at, Vector2 size = {1, 1}) {
    Object o = Scene::Create(name);
    o.SetPosition(at);
    o.AddBoxCollider(size);
    return o;
  }
  // Attaches a started contact log (contact steps go to started behaviours only).
  ContactLog* Log(Object o) {
    ContactLog* log = o.AddBehaviour<ContactLog>();
    host::FrameCount()++;
    scene::RunPendingStarts();
    return log;
  }
  static std::vector<uint32_t> Ids(const std::vector<RayHit>& hits) {
    std::vector<uint32_t> ids;
    for (const RayHit& h : hits) ids.push_back(h.object.Id());
    return ids;
  }
};

TEST_F(PhysicsTest, FrozenBodyOnStaticBoxBeginsThenStaysWithWorldPoints) {
  Object ground = Box("Ground", {0, 0, 0}, {10, 1});
  Object hero = Box("Player", {0, 0.9f, 0}, {1, 1});  // overlaps the ground's top by 0.1
  hero.AddRigidBody();
  ContactLog* heroLog = Log(hero);
  ContactLog* groundLog = Log(ground);

  physics::Step(0.02f);
  physics::Step(0.02f);
  ASSERT_EQ(heroLog->entries.size(), 2u);
  ASSERT_EQ(groundLog->entries.size(), 2u);
  EXPECT_TRUE(heroLog->entries[0].begin);
  EXPECT_FALSE(heroLog->entries[1].begin);
  EXPECT_TRUE(groundLog->entries[0].begin);
  EXPECT_FALSE(groundLog->entries[1].begin);
  EXPECT_EQ(heroLog->entries[0].other, ground.Id());
  EXPECT_EQ(groundLog->entries[0].other, hero.Id());

  // The hero's bottom edge meets the ground's top: two points across his width, y near 0.45.
  const Contact& c = heroLog->entries[0].contact;
  ASSERT_EQ(c.pointCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(c.points[i].y, 0.45f, 0.06f);
    EXPECT_NEAR(std::abs(c.points[i].x), 0.5f, 0.02f);
  }
  EXPECT_NE(c.points[0].x > 0, c.points[1].x > 0);
  // Physics only reports: the hero was not pushed out.
  EXPECT_FLOAT_EQ(hero.Position().y, 0.9f);
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverTouch) {
  Object a = Box("a", {0, 0, 0});
  Box("b", {0.2f, 0, 0});
  ContactLog* log = Log(a);
  physics::Step(0.02f);
  physics::Step(0.02f);
  EXPECT_TRUE(log->entries.empty());
}

TEST_F(PhysicsTest, TwoFrozenBodiesTouch) {
  // The hero and a robot both carry rigid bodies.
  Object hero = Box("Player", {0, 0, 0});
  hero.AddRigidBody();
  Object robot = Scene::Create("Enemy");
  robot.SetPosition({0.6f, 0.3f, 0});
  robot.AddCircleCollider(0.25f);
  robot.AddRigidBody();
  ContactLog* log = Log(robot);
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_EQ(log->entries[0].other, hero.Id());
}

TEST_F(PhysicsTest, InactiveObjectsTakeNoPartUntilActiveAgain) {
  Object crate = Box("Box", {0, 0, 0});
  Object hero = Box("Player", {0, 0.5f, 0});
  hero.AddRigidBody();
  ContactLog* log = Log(hero);
  crate.SetActive(false);
  physics::Step(0.02f);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_TRUE(Physics::RayCastAll({0, 3}, {0, -1}, Physics::kUnlimited).size() == 1);

  crate.SetActive(true);
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_TRUE(log->entries[0].begin);
}

TEST_F(PhysicsTest, ColliderMovedIntoAnotherIsReportedInTheNextStep) {
  Object crate = Box("Box", {0, 0, 0});
  Object hero = Box("Player", {5, 0, 0});
  hero.AddRigidBody();
  ContactLog* log = Log(hero);
  physics::Step(0.02f);
  EXPECT_TRUE(log->entries.empty());

  hero.SetPosition({0.3f, 0, 0});
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_TRUE(log->entries[0].begin);
  EXPECT_EQ(log->entries[0].other, crate.Id());

  // Apart again, then back: a fresh begin.
  hero.SetPosition({5, 0, 0});
  physics::Step(0.02f);
  crate.SetPosition({5, 0.2f, 0});
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 2u);
  EXPECT_TRUE(log->entries[1].begin);
}

TEST_F(PhysicsTest, HeroExactlyOnACrateKeepsTouchingThroughAResize) {
  // The round's geometry: a crate of strength 15 at height 2, the hero standing on it facing
  // left, his collider's bottom exactly on the crate's top.
  Object crate = Box("Box", {0.2f, 2, -0.4f}, {2.5f, 2.5f});
  crate.SetLocalScale({0.4f, 0.4f, 15});
  Object hero = Scene::Create("Player");
  hero.SetPosition({0.3f, 3, 0});
  hero.SetLocalScale({-0.4f, 0.4f, 100});
  hero.AddBoxCollider({1, 2.3f}, {0.03f, -0.1f});
  hero.AddRigidBody();
  ContactLog* log = Log(hero);
  physics::Step(0.02f);
  hero.SetBoxColliderSize({2.3f, 2.3f});  // same bottom edge, wider
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 2u);
  EXPECT_TRUE(log->entries[0].begin);
  EXPECT_FALSE(log->entries[1].begin);
  for (const auto& e : log->entries)
    for (int i = 0; i < e.contact.pointCount; ++i) EXPECT_NEAR(e.contact.points[i].y, 2.5f, 0.02f);
}

TEST_F(PhysicsTest, ColliderInsideAnotherStillGetsAPointInside) {
  Box("Box", {0, 0, 0}, {4, 4});
  Object shot = Scene::Create("shot");
  shot.SetPosition({0.4f, 0.2f, 0});
  shot.AddCircleCollider(0.1f);
  shot.AddRigidBody();
  ContactLog* log = Log(shot);
  physics::Step(0.02f);
  ASSERT_EQ(log->entries.size(), 1u);
  const Contact& c = log->entries[0].contact;
  ASSERT_GE(c.pointCount, 1);
  EXPECT_LE(std::abs(c.points[0].x), 2.0f);
  EXPECT_LE(std::abs(c.points[0].y), 2.0f);
}

TEST_F(PhysicsTest, RayFromInsideReportsTheHolderFirstAtZero) {
  Object big = Box("big", {0, 0, 0}, {3, 3});
  Object below = Box("below", {0, -3, 0});
  std::vector<RayHit> hits;
  Physics::RayCastAll({0.5f, 0.5f}, {0, -1}, Physics::kUnlimited, hits);
  ASSERT_EQ(Ids(hits), (std::vector<uint32_t>{big.Id(), below.Id()}));
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_NEAR(hits[1].distance, 3.0f, 1e-3f);  // from y 0.5 to the top of "below" at -2.5
  EXPECT_NEAR(hits[1].point.y, -2.5f, 1e-3f);

  // No direction: only the colliders holding the origin.
  Physics::RayCastAll({0.5f, 0.5f}, {0, 0}, 10, hits);
  EXPECT_EQ(Ids(hits), (std::vector<uint32_t>{big.Id()}));
}

TEST_F(PhysicsTest, ColumnOfBoxesNearestFirstWithinTheLimit) {
  // Created top-down in a scrambled order so creation order cannot pass for distance.
  std::vector<Object> column(6);
  for (int i : {3, 0, 5, 1, 4, 2}) column[i] = Box("Box", {0, float(-i), 0}, {0.9f, 0.9f});
  struct Case {
    float maxDistance, directionScale;
    size_t expected;
  } cases[] = {
      {Physics::kUnlimited, 1, 6},
      {Physics::kUnlimited, 25, 6},  // direction need not be unit
      {0.5f, 1, 0},                  // stops short of the first top, 0.55 away
      {0.56f, 7, 1},
      {2.6f, 1, 3},
      {1000, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxDistance);
    std::vector<RayHit> hits = Physics::RayCastAll({0, 1}, {0, -c.directionScale}, c.maxDistance);
    ASSERT_EQ(hits.size(), c.expected);
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].object, column[i]);
      EXPECT_NEAR(hits[i].distance, 0.55f + i, 1e-4f);
    }
  }
}

TEST_F(PhysicsTest, EqualDistancesFollowCreationOrder) {
  Object first = Box("first", {0, 0, 0});
  Object second = Box("second", {0, 0, 0});
  EXPECT_EQ(Ids(Physics::RayCastAll({-3, 0}, {1, 0}, Physics::kUnlimited)),
            (std::vector<uint32_t>{first.Id(), second.Id()}));
  EXPECT_EQ(Ids(Physics::RayCastAll({0, 0}, {1, 0}, Physics::kUnlimited)),
            (std::vector<uint32_t>{first.Id(), second.Id()}));
}

TEST_F(PhysicsTest, ColliderFollowsScaleSizeAndParents) {
  Object crate = Box("Box", {0, 0, 0}, {2.5f, 2.5f});
  auto topAt = [&] {
    std::vector<RayHit> hits = Physics::RayCastAll({0.1f, 10}, {0, -1}, Physics::kUnlimited);
    return hits.empty() ? -100.0f : hits[0].point.y;
  };
  EXPECT_NEAR(topAt(), 1.25f, 1e-4f);
  crate.SetLocalScale({0.4f, 0.4f, 15});  // strength in z leaves the box alone
  EXPECT_NEAR(topAt(), 0.5f, 1e-4f);
  crate.SetBoxColliderSize({2.5f, 5});
  EXPECT_NEAR(topAt(), 1.0f, 1e-4f);
  crate.SetLocalScale({0, 0, 0});  // degenerate, but must not upset Box2D
  physics::Step(0.02f);
  EXPECT_NEAR(topAt(), -100.0f, 1e-4f);

  // A child collider follows its parent's move and scale, offset mirrored by a negative x.
  crate.SetLocalScale({1, 1, 1});
  Object hero = Scene::Create("Player");
  hero.AddBoxCollider({1, 1}, {1, 0});
  hero.SetParent(crate);
  crate.SetPosition({3, 0, 0});
  crate.SetLocalScale({-2, 1, 1});
  // The hero's box: centre x = 3 - 2 = 1, width 2.
  std::vector<RayHit> hits = Physics::RayCastAll({-5, 0.1f}, {1, 0}, Physics::kUnlimited);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object, hero);
  EXPECT_NEAR(hits[0].point.x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, RayQueriesSeeAMoveAtOnceAndForgetDestroyedObjects) {
  Object crate = Box("Box", {0, 0, 0});
  crate.SetPosition({0, -4, 0});  // no step in between: the query syncs itself
  std::vector<RayHit> hits = Physics::RayCastAll({0, 0}, {0, -1}, 10);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);

  Scene::Destroy(crate);
  scene::FlushDestroyed();
  EXPECT_TRUE(Physics::RayCastAll({0, 0}, {0, -1}, 10).empty());
  physics::Step(0.02f);
}

// The grid the queries use must answer exactly as Box2D's own tree: the same objects in the same
// order, the same distances and points, through moves, resizes, deactivation and destruction.
TEST_F(PhysicsTest, GridQueriesAnswerExactlyAsBox2DsTree) {
  uint64_t seed = 12345;
  auto rnd = [&](float lo, float hi) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<float>(seed >> 40) / static_cast<float>(1u << 24);
  };
  std::vector<Object> all;
  // A tower field on integer positions (touching edges, exact ties), a wide floor and a tall
  // wall (kept apart from the grid), turned boxes, circles and a few far away.
  for (int lane = 0; lane < 6; ++lane)
    for (int level = 1; level <= 5; ++level)
      all.push_back(Box("Box", {lane * 2.0f, static_cast<float>(level), 0}));
  all.push_back(Box("Ground", {5, 0, 0}, {40, 1}));
  all.push_back(Box("Wall", {-3, 20, 0}, {0.5f, 60}));
  for (int i = 0; i < 25; ++i) {
    Object o = Scene::Create("Thing");
    o.SetPosition({rnd(-6, 16), rnd(-3, 12), 0});
    o.SetLocalEuler({0, 0, rnd(0, 360)});
    if (i % 3 == 0)
      o.AddCircleCollider(rnd(0.1f, 1.5f));
    else
      o.AddBoxCollider({rnd(0.1f, 3), rnd(0.1f, 3)});
    all.push_back(o);
  }
  all.push_back(Box("Far", {5000, -3000, 0}));

  auto compare = [&](const char* when) {
    for (int q = 0; q < 300; ++q) {
      Vector2 from{rnd(-8, 18), rnd(-4, 14)};
      if (q % 5 == 0) from = {std::round(from.x), std::round(from.y) + 0.5f};  // on cell edges
      if (q % 11 == 0) from.x = std::round(from.x / 2) * 2 + 0.5f;  // along the crates' sides
      Vector2 dir{rnd(-1, 1), rnd(-1, 1)};
      if (q % 4 == 0) dir = {0, -1};
      if (q % 7 == 0) dir = {1, 0};
      const float reach = q % 3 == 0 ? Physics::kUnlimited : rnd(0, 6);
      physics::SetQueryGrid(true);
      std::vector<RayHit> grid = Physics::RayCastAll(from, dir, reach);
      physics::SetQueryGrid(false);
      std::vector<RayHit> tree = Physics::RayCastAll(from, dir, reach);
      physics::SetQueryGrid(true);
      ASSERT_EQ(Ids(grid), Ids(tree)) << when << " query " << q;
      for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(grid[i].distance, tree[i].distance) << when << " query " << q;
        EXPECT_EQ(grid[i].point, tree[i].point) << when << " query " << q;
      }
    }
  };
  compare("built");
  for (size_t i = 0; i < all.size(); i += 3) {
    const Vector3 p = all[i].Position();
    all[i].SetPosition({p.x + rnd(-2, 2), p.y - rnd(0, 3), 0});
  }
  all[1].SetLocalScale({3, 0.2f, 1});
  for (size_t i = 2; i < all.size(); i += 5) all[i].SetActive(false);
  compare("moved, resized, deactivated");
  for (size_t i = 2; i < all.size(); i += 10) all[i].SetActive(true);
  for (size_t i = 4; i < all.size(); i += 4) Scene::Destroy(all[i]);
  scene::FlushDestroyed();
  physics::Step(0.02f);
  compare("reactivated, destroyed");
  // A slanted ray across the far box's vast bounds walks too many cells and is answered by the
  // tree: the wall, crates and floor it crosses, nearest first.
  std::vector<RayHit> across = Physics::RayCastAll({-6000, 2.6f}, {1, 0.0001f}, 20000);
  ASSERT_GE(across.size(), 3u);
  EXPECT_EQ(across[0].object.Name(), "Wall");
  for (size_t i = 1; i < across.size(); ++i) EXPECT_LE(across[i - 1].distance, across[i].distance);
}

}  // namespace
