// Tavik's landing: catching a crate or the floor, from a contact step or from his own flight.
#include <algorithm>
#include <limits>

#include "actors/Actions_Player.h"
#include "screens/Script_Menu.h"

namespace {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box BoxOf(Rect r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// When, as a fraction of the motion `m`, the interval [a0, a1] moving by m first overlaps
// [b0, b1], and when it stops overlapping; false when it never does. Intervals that merely
// touch do not overlap.
bool AxisWindow(float a0, float a1, float b0, float b1, float m, float& enter, float& leave) {
  constexpr float kAlways = std::numeric_limits<float>::infinity();
  if (m > 0) {
    enter = (b0 - a1) / m;
    leave = (b1 - a0) / m;
  } else if (m < 0) {
    enter = (b1 - a0) / m;
    leave = (b0 - a1) / m;
  } else {
    enter = -kAlways;
    leave = kAlways;
    return a1 > b0 && a0 < b1;
  }
  return true;
}

// How the overlap of [a0, a1] with [b0, b1] grows as the first moves by m.
float OverlapGrowth(float a0, float a1, float b0, float b1, float m) {
  return (a1 < b1 ? m : 0) - (a0 > b0 ? m : 0);
}

// Where along the motion m the box `a` runs into `b`: the fraction in [0, 1], and `lift`, how
// far to raise `a` onto b's top when it already sinks into it from above. A box that already
// overlaps `b` counts as running into it only while the motion deepens the shallower of the two
// overlaps: a hero in front of a crate jumps away freely, one pushing into its side catches it.
bool HitTime(const Box& a, Vector2 m, const Box& b, float& time, float& lift) {
  float ex = 0, lx = 0, ey = 0, ly = 0;
  if (!AxisWindow(a.x0, a.x1, b.x0, b.x1, m.x, ex, lx)) return false;
  if (!AxisWindow(a.y0, a.y1, b.y0, b.y1, m.y, ey, ly)) return false;
  const float enter = std::max(ex, ey);
  const float leave = std::min(lx, ly);
  if (enter >= leave || enter > 1 || leave <= 0) return false;
  lift = 0;
  if (enter >= 0) {
    time = enter;
    return true;
  }
  const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  if (ox <= oy) {
    if (!(OverlapGrowth(a.x0, a.x1, b.x0, b.x1, m.x) > 0)) return false;
  } else {
    if (!(OverlapGrowth(a.y0, a.y1, b.y0, b.y1, m.y) > 0)) return false;
    if (a.y0 + a.y1 > b.y0 + b.y1) lift = b.y1 - a.y0;  // coming down onto its top
  }
  time = 0;
  return true;
}

}  // namespace

void Actions_Player::Land(Object support) {
  if (State() == "jumping_smash") {
    Play("Sounds/SwipeAttackLand");
    // A robot struck in the same physics step still feels the dive's full speed.
    diveVelocity = Velocity();
  }
  SetVelocity({0, 0}, false);
  contact.SetParent(support);
}

void Actions_Player::FallAndFly(float pull) {
  const float dt = Time::DeltaTime();
  SetVelocity({0, -Script_Menu::playerFall / 10 * pull * dt}, true);
  const Vector2 v = Velocity();
  const Vector2 m{45 * dt * v.x, 45 * dt * v.y};

  // The flight is swept against every crate and the floor: however long the frame, he stops
  // where his box first meets one and catches it, instead of passing through or sinking into
  // what he already touches (contacts only begin, and so only land him, once per touch).
  Object self = GetObject();
  const Box hero = BoxOf(self.ColliderBounds());
  Object first;
  float firstTime = 2, firstLift = 0;
  auto consider = [&](Object o) {
    if (!o || o.DestroyPending() || !o.HasCollider()) return;
    float time = 0, lift = 0;
    if (HitTime(hero, m, BoxOf(o.ColliderBounds()), time, lift) && time < firstTime) {
      first = o;
      firstTime = time;
      firstLift = lift;
    }
  };
  Scene::FindAllWithTag("Box", supports);
  for (Object crate : supports) consider(crate);
  consider(Scene::Find("Ground"));

  if (!first || !contact.Exists()) {
    MoveBy(m.x, m.y);
    return;
  }
  MoveBy(m.x * firstTime, m.y * firstTime + firstLift);
  Land(first);
}
