// Scene graph semantics the game relies on: destruction, finding, creation steps, transforms.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Internal.h"

namespace {

// Records the steps it receives.
struct Probe : Behaviour {
  const char* TypeName() const override { return "Probe"; }
  // The frame number is part of each entry, so comparing one list checks both the order of the
  // steps and the frame they fell in.
  void Start() override { log->push_back(tag + ".start@" + std::to_string(host::FrameCount())); }
  void Update() override {
    log->push_back(tag + ".update@" + std::to_string(host::FrameCount()));
    if (spawnOnUpdate) {
      // Cleared before the spawn, so a probe makes one child only. The child's own flag keeps its
      // default of false, which stops the chain there.
      spawnOnUpdate = false;
      Probe* child = Scene::Create("late").AddBehaviour<Probe>();
      // The child's creation step has not run yet when AddBehaviour returns, so the log can still
      // be set here.
      child->log = log;
      child->tag = "late";
    }
  }
  // Not owned, and null until a test sets it. Start and Update use it without a check, so it must
  // be set before the first frame that runs the probe.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  bool spawnOnUpdate = false;
};

// The scene and the frame counter are shared by the whole program. Both are reset before each
// test, so the first Frame() is frame 1 and no object is left over from an earlier test.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::Clear();
    host::FrameCount() = 0;
  }
  void TearDown() override { scene::Clear(); }
  // One frame of the scene's own phases (no physics, no drawing).
  void Frame() {
    // The counter goes up first, so steps log the new frame's number. Starts run before updates,
    // which lets a behaviour start and update in the same frame. Destroyed objects go last, so
    // they stay findable during the updates.
    host::FrameCount()++;
    scene::RunPendingStarts();
    scene::RunUpdates();
    scene::FlushDestroyed();
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrameWithTheChildren) {
  Object parent = Scene::Create("crate");
  parent.SetTag("Box");
  Object child = Scene::Create("Player_contact");
  child.SetParent(parent);
  // Only the parent is named here; the child goes with it at the flush.
  Scene::Destroy(parent);
  // Still there, still found, until the frame ends.
  EXPECT_TRUE(parent.Exists());
  EXPECT_EQ(Scene::Find("Player_contact"), child);
  EXPECT_EQ(Scene::FindAllWithTag("Box").size(), 1u);
  scene::FlushDestroyed();
  EXPECT_FALSE(parent.Exists());
  EXPECT_FALSE(child.Exists());
  // Stale handles are harmless.
  child.SetPosition({1, 2, 3});
  // Reads through a stale handle give empty values: the position is zero, not the {1, 2, 3} just
  // written.
  EXPECT_EQ(child.Name(), "");
  EXPECT_EQ(child.Position(), (Vector3{}));
  EXPECT_FALSE(Scene::Find("Player_contact").Exists());
}

TEST_F(SceneTest, FindSeesOnlyObjectsActiveInHierarchyInCreationOrder) {
  Object menu = Scene::Create("Menu");
  Object a = Scene::Create("Box");
  a.SetTag("Box");
  Object b = Scene::Create("Box");
  b.SetTag("Box");
  b.SetParent(menu);
  EXPECT_EQ(Scene::Find("Box"), a);
  // b itself stays active, but its parent does not, so it drops out of both searches and only a is
  // left.
  menu.SetActive(false);
  EXPECT_FALSE(Scene::Find("Menu").Exists());
  EXPECT_EQ(Scene::FindAllWithTag("Box"), std::vector<Object>{a});
  a.SetActive(false);
  EXPECT_FALSE(Scene::Find("Box").Exists());
  menu.SetActive(true);
  EXPECT_EQ(Scene::Find("Box"), b);
  // Renaming and re-tagging an older object keeps creation order.
  Object c = Scene::Create("Glass");
  c.SetTag("Box");
  a.SetActive(true);
  // c gets the name last and a was switched back on after c was created, yet the order stays a, b,
  // c: neither step moves an object in the results.
  c.SetName("Box");
  EXPECT_EQ(Scene::Find("Box"), a);
  EXPECT_EQ(Scene::FindAllWithTag("Box"), (std::vector<Object>{a, b, c}));
}

TEST_F(SceneTest, CreationStepComesInALaterFrameThanTheAttach) {
  std::vector<std::string> log;
  Probe* first = Scene::Create("first").AddBehaviour<Probe>();
  first->log = &log;
  first->tag = "first";
  first->spawnOnUpdate = true;
  // Attached disabled, so its creation step stays pending through frames 1 and 2.
  Probe* disabled = Scene::Create("hero").AddBehaviour<Probe>(false);
  disabled->log = &log;
  disabled->tag = "hero";
  Frame();  // 1: first starts and updates, attaches "late"
  Frame();  // 2: late starts and updates
  disabled->SetEnabled(true);
  Frame();  // 3: hero's creation step waits until it is enabled
  // In frame 2 late starts before first updates, because all pending starts run ahead of the
  // updates. In frame 3 hero updates before late although it started later: updates follow the
  // order of attaching, not of starting.
  EXPECT_EQ(log, (std::vector<std::string>{"first.start@1", "first.update@1", "late.start@2",
                                           "first.update@2", "late.update@2", "hero.start@3",
                                           "first.update@3", "hero.update@3", "late.update@3"}));
}

TEST_F(SceneTest, InactiveObjectsGetNoFrameSteps) {
  std::vector<std::string> log;
  Object o = Scene::Create("o");
  Probe* p = o.AddBehaviour<Probe>();
  p->log = &log;
  p->tag = "o";
  // Switched off before any frame has run, so the creation step is still owed. It comes in frame
  // 2, just before the first update, and nothing is logged for frame 1.
  o.SetActive(false);
  Frame();
  EXPECT_TRUE(log.empty());
  o.SetActive(true);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"o.start@2", "o.update@2"}));
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPosition) {
  Object crate = Scene::Create("crate");
  crate.SetPosition({2, 3, -0.4f});
  crate.SetLocalScale({0.4f, 0.4f, 0});  // a strength-0 crate: zero z scale
  Object marker = Scene::Create("marker");
  marker.SetPosition({2.5f, 4, -0.5f});
  // The local position is worked out from the world one: (2.5 - 2) / 0.4 = 1.25 and (4 - 3) / 0.4
  // = 2.5. The zero z scale cannot be divided by, so local z becomes 0 and the marker takes the
  // crate's z of -0.4.
  marker.SetParent(crate);
  ExpectNear(marker.Position(), {2.5f, 4, -0.4f});  // z collapses onto the flat crate
  ExpectNear(marker.LocalPosition(), {1.25f, 2.5f, 0});
  crate.SetPosition({2, 2, -0.4f});
  ExpectNear(marker.Position(), {2.5f, 3, -0.4f});
  // An empty handle detaches the marker, which stays where the crate had carried it.
  marker.SetParent(Object());
  ExpectNear(marker.Position(), {2.5f, 3, -0.4f});
  EXPECT_FALSE(marker.Parent().Exists());
  // No cycles.
  crate.SetParent(marker);
  // This would close a loop, so it is refused and both parents stay as they were.
  marker.SetParent(crate);
  EXPECT_EQ(crate.Parent(), marker);
  EXPECT_FALSE(marker.Parent().Exists());
}

TEST_F(SceneTest, TransformsComposeRotationAndScaleOfTheParents) {
  // The round's dropper: a plane turned to (90, 180, 0), scaled (w, 0, 0.14), with a child given
  // a local scale that only comes out right through the composition.
  const float w = 1;
  Object dropper = Scene::Create("Dropper");
  dropper.SetPosition({0, 10, -0.3f});
  dropper.SetLocalEuler({90, 180, 0});
  dropper.SetLocalScale({w, 0, 0.14f});
  Object cables = Scene::Create("Cables");
  cables.SetParent(dropper);
  cables.SetPosition({5 * w - 1.5f, 25.7f, -0.2f});
  // The child's y axis lies along the dropper's z axis, so 6 / 0.14 times the parent's 0.14 gives
  // a world length of 6. The x axis gives 0.4 / w times w, which is 0.4.
  cables.SetLocalScale({0.4f / w, 6 / 0.14f, 0});
  const Matrix& m = scene::WorldMatrix(*scene::Get(cables.Id()));
  Vector3 ax = m.TransformVector({1, 0, 0});
  Vector3 ay = m.TransformVector({0, 1, 0});
  ExpectNear(ax, {0.4f, 0, 0}, 1e-3f);
  ExpectNear(ay, {0, 6, 0}, 1e-3f);
  EXPECT_NEAR(cables.Position().x, 3.5f, 1e-4f);
  EXPECT_NEAR(cables.Position().y, 25.7f, 1e-4f);
  dropper.SetPosition({0, 12, -0.3f});
  EXPECT_NEAR(cables.Position().y, 27.7f, 1e-4f);
  // The dropper's zero y scale has no inverse; a plain division by it would leave infinities or
  // NaN in the child's matrix.
  for (float v : {m.m[0][0], m.m[1][1], m.m[2][2], m.m[0][3]}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(SceneTest, NegativeScaleMirrorsAndEulerRotatesAboutZ) {
  Object o = Scene::Create("o");
  o.SetLocalScale({-0.4f, 0.4f, 1});
  o.SetLocalEuler({0, 0, 90});
  const Matrix& m = scene::WorldMatrix(*scene::Get(o.Id()));
  // Scale applies before rotation: x becomes -0.4 along x, then the quarter turn takes it to -0.4
  // along y. The other order would give +0.4.
  ExpectNear(m.TransformVector({1, 0, 0}), {0, -0.4f, 0});
  ExpectNear(m.TransformVector({0, 1, 0}), {-0.4f, 0, 0});
}

TEST(MathTest, RoundingHalvesToEven) {
  const struct {
    float in;
    int out;
  } cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},   {-2.5f, -2},
               {-1.5f, -2}, {2.4f, 2}, {-2.4f, -2}, {119.5f, 120}};
  for (auto c : cases) {
    EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Round(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(MathTest, AnglesAreUnsignedDegrees) {
  EXPECT_FLOAT_EQ(Angle(Vector2{1, 0}, Vector2{0, -1}), 90);
  EXPECT_FLOAT_EQ(Angle(Vector2{1, 0}, Vector2{-1, 0}), 180);
  EXPECT_FLOAT_EQ(Angle(Vector2{1, 0}, Vector2{100, -100}), 45);
  EXPECT_FLOAT_EQ(Angle(Vector2{1, 0}, Vector2{-100, -100}), 135);
  // A zero vector has no direction; the result is 0 rather than the NaN of a division by its
  // length.
  EXPECT_EQ(Angle(Vector2{1, 0}, Vector2{0, 0}), 0);
  // The angle is atan(0.2 / 8), about 1.4321 degrees.
  EXPECT_NEAR(Angle(Vector3{8, 0, 0.2f}, Vector3{1, 0, 0}), 1.4321f, 1e-3f);
}

TEST(MathTest, RandomIsSeededAndInRange) {
  Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Int(0, 8));
  Random::Seed(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Int(0, 8), first[i]);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is exclusive for integers: 0, 1 and 2 can come up, 3 cannot. The float check
    // below allows both ends.
    int v = Random::Int(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = Random::Float(-10, 10);
    ASSERT_GE(f, -10);
    ASSERT_LE(f, 10);
    sawLow |= v == 0;
    sawHigh |= v == 2;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Int(5, 5), 5);
}

}  // namespace
