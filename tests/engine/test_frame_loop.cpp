// The window loop's clocks, input hand-out and interpolation: steps at 50 a second whatever the
// display, each event in exactly one step, pictures between the last two steps.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/Input_Queue.h"
#include "engine/host/Render_Scale.h"
#include "engine/host/Step_Clock.h"

namespace {

// Runs `refreshes` pictures of a display of `hz` through a StepClock; returns, for each
// picture, the steps run so far and the picture's position in steps (last steps - 1 + alpha).
struct Picture {
  long steps;
  double position;
};
std::vector<Picture> Display(double hz, int refreshes) {
  StepClock clock;
  std::vector<Picture> out;
  long steps = 0;
  for (int k = 0; k < refreshes; ++k) {
    const double elapsed = k == 0 ? 1 / hz : k / hz - (k - 1) / hz;
    steps += clock.Advance(elapsed);
    out.push_back({steps, static_cast<double>(steps) - 1 + clock.Alpha()});
  }
  return out;
}

TEST(StepClock, FiftyStepsASecondAndEvenPicturesAtEveryRate) {
  for (double hz : {30.0, 50.0, 60.0, 75.0, 120.0, 144.0, 165.0}) {
    SCOPED_TRACE(hz);
    const int refreshes = static_cast<int>(hz * 10);
    const std::vector<Picture> p = Display(hz, refreshes);
    // Ten seconds of pictures need 500 steps (the first picture runs the first step).
    EXPECT_NEAR(p.back().steps, 500, 1);
    for (size_t k = 1; k < p.size(); ++k) {
      // Every picture moves on by the same share of a step: 50 / hz.
      EXPECT_NEAR(p[k].position - p[k - 1].position, 50 / hz, 1e-6) << k;
      EXPECT_LE(p[k].steps - p[k - 1].steps, static_cast<long>(std::ceil(50 / hz))) << k;
    }
  }
}

TEST(StepClock, FiftyHertzDrawsEachStepAsItIs) {
  StepClock clock;
  for (int k = 0; k < 500; ++k) {
    ASSERT_EQ(clock.Advance(0.02), 1) << k;
    ASSERT_EQ(clock.Alpha(), 1.0f) << k;
  }
}

TEST(StepClock, AStallCatchesUpAFewStepsAndDropsTheRest) {
  StepClock clock;
  EXPECT_EQ(clock.Advance(0.02), 1);
  EXPECT_EQ(clock.Advance(1.0), clock.maxCatchUp);
  EXPECT_EQ(clock.Alpha(), 1.0f);
  EXPECT_EQ(clock.dropped, 45u);
  // Then the normal pace again, not a burst.
  EXPECT_EQ(clock.Advance(0.005), 1);
  EXPECT_EQ(clock.Advance(0.005), 0);
  // A clock that went backwards runs nothing.
  EXPECT_EQ(clock.Advance(-5), 0);
}

TEST(PictureClock, JitterKeepsWholePeriodsAndADriftResynchronises) {
  PictureClock clock;
  const double period = 1 / 60.0;
  EXPECT_DOUBLE_EQ(clock.Advance(100.0, period), period);
  // Wake-ups 3 ms late or 2 ms early still stand for one period each.
  EXPECT_NEAR(clock.Advance(100.0 + period + 0.003, period), period, 1e-9);
  EXPECT_NEAR(clock.Advance(100.0 + 2 * period - 0.002, period), period, 1e-9);
  // A missed refresh is real time: the picture stands for when it is drawn.
  EXPECT_NEAR(clock.Advance(100.0 + 4 * period, period), 2 * period, 1e-9);
  clock.Reset();
  EXPECT_DOUBLE_EQ(clock.Advance(500.0, period), period);
}

// The window loop paced by its own timer, on a simulated clock: each picture takes `draw(k)`
// seconds to draw, then waits for the pacer's moment and presents, which takes `present(k)`.
// Returns the moments the presents started and returned.
struct Shown {
  std::vector<double> starts, ends;
};
template <class Draw, class Present>
Shown PacedLoop(int pictures, double period, Draw draw, Present present) {
  PresentPacer pacer;
  Shown out;
  double now = 1000;
  for (int k = 0; k < pictures; ++k) {
    now += draw(k);
    now = std::max(now, pacer.Next(now, period));
    out.starts.push_back(now);
    now += present(k);
    out.ends.push_back(now);
  }
  return out;
}

TEST(PresentPacer, PicturesKeepTheDisplaysRateHoweverLongThePresentTakes) {
  const double period = 1 / 60.0;
  struct Case {
    const char* name;
    double drawSeconds;
    double (*present)(int);
  };
  const Case cases[] = {
      {"a 4 ms present", 0.0012, [](int) { return 0.004; }},
      {"a present of 0.2 ms", 0.0012, [](int) { return 0.0002; }},
      {"presents of 1.7 to 4.7 ms", 0.0012, [](int k) { return 0.0017 + 0.001 * (k % 4); }},
      {"a 14 ms picture and a 2.5 ms present", 0.014, [](int) { return 0.0025; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown shown = PacedLoop(
        601, period, [&](int) { return c.drawSeconds; }, c.present);
    // 600 intervals take ten seconds: sixty pictures a second, none lost to the present's time.
    EXPECT_NEAR(shown.starts.back() - shown.starts.front(), 10.0, 1e-6);
    for (size_t k = 1; k < shown.starts.size(); ++k) {
      ASSERT_NEAR(shown.starts[k] - shown.starts[k - 1], period, 1e-9) << "picture " << k;
      // Where presenting takes the same time each picture, so do the shown pictures' intervals.
      if (c.present(0) == c.present(1)) {
        ASSERT_NEAR(shown.ends[k] - shown.ends[k - 1], period, 1e-9) << "picture " << k;
      }
    }
  }
}

TEST(PresentPacer, ALatePictureIsCaughtUpWithoutAShortIntervalAndAStallSkipsWholePeriods) {
  const double period = 1 / 60.0;
  // Picture 100 takes 25 ms to draw; picture 300 stalls for 0.2 s.
  const Shown shown = PacedLoop(
      600, period, [](int k) { return k == 100   ? 0.025
                                      : k == 300 ? 0.2
                                                 : 0.001; },
      [](int) { return 0.004; });
  const double phase = shown.starts.front();
  for (size_t k = 1; k < shown.starts.size(); ++k) {
    const double interval = shown.starts[k] - shown.starts[k - 1];
    // Never shorter than the period less the catch-up; only the late pictures longer.
    ASSERT_GE(interval, period - 0.0015 - 1e-9) << "picture " << k;
    if (k != 100 && k != 300) {
      ASSERT_LE(interval, period + 1e-9) << "picture " << k;
    }
  }
  // Within a dozen pictures of each, the presents start on the first picture's deadlines again.
  for (size_t k : {size_t{120}, size_t{330}, size_t{599}}) {
    const double periods = (shown.starts[k] - phase) / period;
    EXPECT_NEAR(periods, std::round(periods), 1e-6) << "picture " << k;
  }
}

// ---- Input ----------------------------------------------------------------------------------

struct Taken {
  bool down, up, down2;
  std::vector<std::string> keys;
  float x;
};
std::vector<Taken> TakeSteps(InputQueue& q, int steps) {
  std::vector<Taken> out;
  InputFrame f;
  for (int i = 0; i < steps; ++i) {
    q.TakeStep(f);
    out.push_back({f.primaryPressed, f.primaryReleased, f.secondaryPressed, f.keys, f.pointer.x});
  }
  return out;
}

TEST(InputQueue, EachEventReachesExactlyOneStepInOrder) {
  InputQueue q;
  // Two refreshes' worth of taps before two steps run in one refresh: one tap each.
  q.Pointer({10, 0});
  q.PrimaryDown();
  q.PrimaryUp();
  q.Pointer({20, 0});
  q.PrimaryDown();
  q.PrimaryUp();
  q.Key("0");
  q.Key("0");
  q.SecondaryDown();
  q.SecondaryDown();
  const std::vector<Taken> t = TakeSteps(q, 5);
  EXPECT_TRUE(t[0].down && t[0].up && !t[0].down2);
  EXPECT_EQ(t[0].x, 10);  // where the pointer was at the press, not where it went next
  EXPECT_TRUE(t[0].keys.empty());
  // In order: the second "0" waits, and the right click behind it.
  EXPECT_TRUE(t[1].down && t[1].up && !t[1].down2);
  EXPECT_EQ(t[1].x, 20);
  EXPECT_EQ(t[1].keys, std::vector<std::string>{"0"});
  EXPECT_TRUE(!t[2].down && !t[2].up && t[2].down2);
  EXPECT_EQ(t[2].keys, std::vector<std::string>{"0"});
  EXPECT_TRUE(!t[3].down && t[3].down2 && t[3].keys.empty());
  // Nothing left: no step sees a press twice.
  EXPECT_TRUE(!t[4].down && !t[4].up && !t[4].down2 && t[4].keys.empty());
  EXPECT_EQ(t[4].x, 20);
}

TEST(InputQueue, AReleaseThenAPressGoToTwoSteps) {
  InputQueue q;
  q.PrimaryDown();
  InputFrame f;
  q.TakeStep(f);
  EXPECT_TRUE(f.primaryPressed);
  q.PrimaryUp();
  q.PrimaryDown();  // released and pressed again within one step's time
  q.TakeStep(f);
  EXPECT_TRUE(!f.primaryPressed && f.primaryReleased);
  q.TakeStep(f);
  EXPECT_TRUE(f.primaryPressed && !f.primaryReleased);
  // A lost focus reaches one step too.
  q.FocusLost();
  q.TakeStep(f);
  EXPECT_TRUE(f.focusLost && !f.primaryPressed);
  q.TakeStep(f);
  EXPECT_FALSE(f.focusLost);
}

// A storm of 10,000 clicks, and an Escape behind it, between two steps: the queue stays small,
// the Escape acts in the first step, and the storm's kept clicks go one a step.
TEST(InputQueue, AClickStormIsCutShortAndAnEscapeBehindItActsAtOnce) {
  InputQueue q;
  for (int i = 0; i < 10000; ++i) {
    q.Pointer({static_cast<float>(i), 0});
    q.PrimaryDown();
    q.PrimaryUp();
    EXPECT_LE(q.Size(), InputQueue::kMaxEvents);
  }
  q.Key("escape");
  const std::vector<Taken> t = TakeSteps(q, InputQueue::kMaxWaiting + 1);
  EXPECT_TRUE(t[0].down && t[0].up);
  EXPECT_EQ(t[0].keys, std::vector<std::string>{"escape"});
  for (size_t i = 1; i < InputQueue::kMaxWaiting; ++i) {
    EXPECT_TRUE(t[i].down && t[i].up) << i;
    EXPECT_TRUE(t[i].keys.empty()) << i;
  }
  // Nothing of the storm is left over past its bound.
  EXPECT_TRUE(!t.back().down && !t.back().up);
  EXPECT_TRUE(q.Empty());
  // A click after the storm is taken as usual.
  q.PrimaryDown();
  q.PrimaryUp();
  EXPECT_TRUE(TakeSteps(q, 1)[0].down);
}

// ---- Interpolation --------------------------------------------------------------------------

class InterpolationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::Clear();
    interpolation::SetEnabled(true);
  }
  void TearDown() override {
    interpolation::SetEnabled(false);
    scene::Clear();
  }
  static ObjectData& Data(Object o) { return *scene::Get(o.Id()); }
  static Vector3 Drawn(Object o) {
    const Matrix& m = interpolation::DrawnMatrix(Data(o));
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
  }
};

TEST_F(InterpolationTest, PicturesLieBetweenTheLastTwoSteps) {
  Object moving = Scene::Create("moving");
  moving.SetPosition({1, 2, -0.4f});
  Object child = Scene::Create("child");
  child.SetParent(moving);
  child.SetLocalPosition({0, 1, 0});
  Object turning = Scene::Create("turning");
  turning.SetLocalEuler({0, 0, 350});
  Object flipping = Scene::Create("flipping");
  flipping.SetLocalScale({1, 2, 100});
  Object teleported = Scene::Create("teleported");
  Object camera = Scene::Create("camera");
  camera.AddCamera(3.2f);
  interpolation::BeginStep();
  moving.SetPosition({1.5f, 1, -0.4f});
  turning.SetLocalEuler({0, 0, 10});
  flipping.SetLocalScale({-1, 3, 50});
  teleported.SetPosition({40, 0, 0});
  camera.SetOrthographicSize(3.0f);
  Object born = Scene::Create("born");
  born.SetPosition({3, 3, 0});

  interpolation::BeginPicture(0.25f);
  const Vector3 m = Drawn(moving);
  EXPECT_FLOAT_EQ(m.x, 1.125f);
  EXPECT_FLOAT_EQ(m.y, 1.75f);
  EXPECT_FLOAT_EQ(m.z, -0.4f);
  // A child follows its parent's drawn pose.
  EXPECT_FLOAT_EQ(Drawn(child).y, 2.75f);
  // 350 to 10 degrees turns the short way, through 0.
  const Matrix& r = interpolation::DrawnMatrix(Data(turning));
  EXPECT_NEAR(std::atan2(r.m[1][0], r.m[0][0]) / kDegToRad, -5, 1e-3);
  // A flipped facing is drawn flipped at once; y scales on; z (game state) is not interpolated.
  const Matrix& f = interpolation::DrawnMatrix(Data(flipping));
  EXPECT_FLOAT_EQ(f.m[0][0], -1);
  EXPECT_FLOAT_EQ(f.m[1][1], 2.25f);
  EXPECT_FLOAT_EQ(f.m[2][2], 50);
  // Jumps and new objects are drawn where they are.
  EXPECT_FLOAT_EQ(Drawn(teleported).x, 40);
  EXPECT_FLOAT_EQ(Drawn(born).x, 3);
  EXPECT_FLOAT_EQ(interpolation::DrawnHalfHeight(Data(camera)), 3.15f);

  // At the last step exactly, and with interpolation off, the state as it is.
  interpolation::BeginPicture(1);
  EXPECT_FLOAT_EQ(Drawn(moving).x, 1.5f);
  interpolation::BeginPicture(0);
  EXPECT_FLOAT_EQ(Drawn(moving).x, 1);
  interpolation::SetEnabled(false);
  EXPECT_FLOAT_EQ(Drawn(moving).x, 1.5f);
}

TEST_F(InterpolationTest, ReparentingFadesAndZoomCutsFollowTheRules) {
  Object a = Scene::Create("a");
  a.SetPosition({0, 0, 0});
  Object b = Scene::Create("b");
  b.SetPosition({1, 0, 0});
  Object rider = Scene::Create("rider");
  rider.SetPosition({0.5f, 0, 0});
  rider.SetParent(a);
  rider.AddSprite();
  rider.SetSpriteColor({1, 1, 1, 0.5f});
  Object shown = Scene::Create("shown");
  shown.AddSprite();
  shown.SetSpriteColor({1, 1, 1, 0});
  Object camera = Scene::Create("camera");
  camera.AddCamera(1.7f);
  interpolation::BeginStep();
  rider.SetParent(b);
  rider.SetPosition({0.7f, 0, 0});
  rider.SetSpriteColor({1, 1, 1, 0.3f});
  shown.SetSpriteColor({1, 1, 1, 1});
  camera.SetOrthographicSize(3.2f);
  interpolation::BeginPicture(0.5f);
  EXPECT_FLOAT_EQ(Drawn(rider).x, 0.7f);  // re-parented: where it is
  EXPECT_FLOAT_EQ(interpolation::DrawnSpriteColor(Data(rider)).a, 0.4f);
  EXPECT_FLOAT_EQ(interpolation::DrawnSpriteColor(Data(shown)).a, 1);
  EXPECT_FLOAT_EQ(interpolation::DrawnHalfHeight(Data(camera)), 3.2f);
}

}  // namespace

// ---- The internal picture's scale ----------------------------------------------------------

namespace {
// Feeds `pictures` pictures whose drawing costs `msAtOne` ms at scale 1, falling with the
// internal picture's pixels; returns the scale the chooser settles on.
float Settle(RenderScaleChooser& c, double msAtOne, int pictures) {
  for (int i = 0; i < pictures; ++i) {
    const double s = c.Scale();
    c.Note(msAtOne * s * s / 1000, 1 / 60.0);
  }
  return c.Scale();
}
}  // namespace

TEST(RenderScale, WithoutAGpuTheScaleFallsToWhatTheFrameBudgetAffordsAndRisesAgain) {
  const double budgetMs = RenderScaleChooser::kBudgetShare * 1000 / 60;
  RenderScaleChooser c;
  c.softwareOnly = true;
  c.Start(3840.0 * 2160);
  EXPECT_FLOAT_EQ(c.Scale(), 0.5f);  // at first at most a 1920 x 1080 picture
  // A 4K picture costing 22 ms: settles where the drawing fits its budget, not far below.
  const float s = Settle(c, 22, 600);
  EXPECT_LE(22 * s * s, budgetMs);
  EXPECT_GE(22 * s * s, 0.45 * budgetMs);
  // Cheap pictures (a quiet scene, a faster machine) bring it back to 1, a sixteenth at a time.
  EXPECT_FLOAT_EQ(Settle(c, 2, 600), 1.0f);
  // However slow, never a picture of fewer pixels than the design size (the player may fix it
  // lower), to a pixel's rounding: at 4K that is 1137 x 639, well below half.
  const float lowest = Settle(c, 5000, 600);
  int w = 0, h = 0;
  InternalPictureSize(3840, 2160, lowest, &w, &h);
  EXPECT_LT(lowest, 0.35f);
  EXPECT_GE(w, 1136);
  EXPECT_GE(h, 639);
  EXPECT_LE(w * h, 1140 * 642);
  // A window of the game's design size stays native however slow (the machine's load).
  RenderScaleChooser design;
  design.softwareOnly = true;
  design.Start(1136.0 * 640);
  EXPECT_FLOAT_EQ(Settle(design, 40, 600), 1.0f);
  // At 1920 x 1080 it goes no lower than the design size's pixels.
  design.Start(1920.0 * 1080);
  EXPECT_GE(Settle(design, 400, 600) * 1080, 640 - 40);
  // A small window that is cheap from the start stays native.
  RenderScaleChooser small;
  small.softwareOnly = true;
  small.Start(1136.0 * 640);
  EXPECT_FLOAT_EQ(Settle(small, 3, 300), 1.0f);
}

TEST(RenderScale, AGpuStaysNativeAndAFixedScaleHolds) {
  RenderScaleChooser gpu;
  gpu.Start(3840.0 * 2160);
  EXPECT_FLOAT_EQ(Settle(gpu, 40, 300), 1.0f);
  RenderScaleChooser fixed;
  fixed.softwareOnly = true;
  fixed.fixed = 0.75f;
  EXPECT_FLOAT_EQ(Settle(fixed, 80, 300), 0.75f);
  fixed.fixed = 0.1f;  // out of range: the lowest
  EXPECT_FLOAT_EQ(fixed.Scale(), RenderScaleChooser::kLowest);
  int w = 0, h = 0;
  InternalPictureSize(3840, 2160, 0.5f, &w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  InternalPictureSize(1, 1, 0.25f, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}
