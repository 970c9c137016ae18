// Tavik's landing: catching a crate or the floor, from a contact step or from his own flight.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <limits>

#include "actors/Actions_Player.h"
#include "settings/Menu_Statics.h"

namespace {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The hero's box for the sweep, a hair smaller than his collider, so that the rounding left by a
// landing or a standing snap (his feet 3e-8 inside the floor) never reads as already overlapping.
constexpr float kSlack = 1e-4f;

Box BoxOf(Rect r, float inset = 0) {
  return {r.x + inset, r.y + inset, r.x + r.width - inset, r.y + r.height - inset};
}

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

bool Overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Where along the motion m the box `a` (the hero's, kSlack inside his collider) runs into `b`:
// the fraction in [0, 1], and `shift`, what to add to put his collider right against b there:
// back by the slack, or up onto b's top when he has just come to sink into it from above.
//
// A box that already overlaps `b` touches it now when `before` (the box a frame ago) did not.
// When it did, he is climbing in front of that crate (`crate`) or leaving it, and he catches it
// only by jumping into it: sideways towards its middle from beside its centre band (0.2 either
// side, the climbing poses' own band), or upwards from below its bottom.
bool HitTime(const Box& a, Vector2 m, const Box& b, bool crate, const Box& before, float& time,
             Vector2& shift) {
  float ex = 0, lx = 0, ey = 0, ly = 0;
  if (!AxisWindow(a.x0, a.x1, b.x0, b.x1, m.x, ex, lx)) return false;
  if (!AxisWindow(a.y0, a.y1, b.y0, b.y1, m.y, ey, ly)) return false;
  const float enter = std::max(ex, ey);
  const float leave = std::min(lx, ly);
  if (enter >= leave || enter > 1 || leave <= 0) return false;
  shift = {};
  time = std::max(enter, 0.0f);
  if (enter >= 0) {
    if (ex >= ey)
      shift.x = m.x > 0 ? -kSlack : kSlack;
    else
      shift.y = m.y > 0 ? -kSlack : kSlack;
    return true;
  }

  if (!Overlap(before, b)) {
    const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (oy < ox && a.y0 + a.y1 > b.y0 + b.y1) shift.y = b.y1 - a.y0 + kSlack;  // onto its top
    return true;
  }
  if (!crate) return false;
  const float dx = (a.x0 + a.x1 - b.x0 - b.x1) / 2;
  const float dy = (a.y0 + a.y1 - b.y0 - b.y1) / 2;
  return (dx <= -0.2f && m.x > 0) || (dx >= 0.2f && m.x < 0) || (dy < -0.5f && m.y > 0);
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
  SetVelocity({0, -MenuStatics::playerFall / 10 * pull * dt}, true);
  const Vector2 v = Velocity();
  const Vector2 m{45 * dt * v.x, 45 * dt * v.y};

  // The flight is swept against every crate and the floor: however long the frame, he stops
  // where his box first meets one and catches it, instead of passing through or sinking into
  // what he already touches (contacts only begin, and so only land him, once per touch).
  Object self = GetObject();
  const Box hero = BoxOf(self.ColliderBounds(), kSlack);
  const Box before = BoxOf(lastBounds, kSlack);
  Object first;
  float firstTime = 2;
  Vector2 firstShift;
  auto consider = [&](Object o) {
    if (!o || o.DestroyPending() || !o.HasCollider()) return;
    float time = 0;
    Vector2 shift;
    const Box other = BoxOf(o.ColliderBounds());
    if (HitTime(hero, m, other, o.Tag() == "Box", before, time, shift) && time < firstTime) {
      first = o;
      firstTime = time;
      firstShift = shift;
    }
  };
  Scene::FindAllWithTag("Box", supports);
  for (Object crate : supports) consider(crate);
  consider(Scene::Find("Ground"));

  if (!first || !contact.Exists()) {
    MoveBy(m.x, m.y);
    return;
  }
  MoveBy(m.x * firstTime + firstShift.x, m.y * firstTime + firstShift.y);
  Land(first);

  // He lands upright: a somersault's turn ends here rather than in the next frame, where his box
  // turning back could sink it into what he landed on. Come down onto its top, he stays on top.
  self.SetLocalEuler({0, 0, 0});
  const Rect upright = self.ColliderBounds();
  const Rect onto = first.ColliderBounds();
  const float top = onto.y + onto.height;
  if (upright.y < top && upright.y + upright.height / 2 > top) {
    MoveBy(0, top - upright.y);
  } else if (first.Name() == "Ground" && upright.y < top) {
    // Caught by the floor's end face: standing up out of a somersault swings his box about
    // its offset, and it must not swing into the slab.
    const float inLeft = upright.x + upright.width - onto.x;
    const float inRight = onto.x + onto.width - upright.x;
    if (inLeft > 0 && inRight > 0)
      MoveBy(inLeft < inRight ? -inLeft - kSlack : inRight + kSlack, 0);
  }
}
