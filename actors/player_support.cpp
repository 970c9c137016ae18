// Tavik holding on: marker recovery, climbing and riding crates, the floor, and pointer input.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdlib>

#include "actors/Actions_Player.h"
#include "settings/Controls.h"
#include "settings/Menu_Statics.h"
#include "settings/Settings.h"

namespace {

constexpr Vector2 kUp{0, 1};
constexpr Vector2 kDown{0, -1};

// Half a crate beyond this frame's crate fall: the same probe the crate pass uses.
float ProbeLength() { return Time::DeltaTime() * 0.1f * 60 * MenuStatics::movementSpeed + 0.5f; }

// The transfer up a tower reaches a crate resting on his support (or just arriving on it), as
// at the game's own 50 frames a second, however long the frame: a long frame's probe would
// reach crates still falling far above and hand him over to them.
float TransferReach() {
  const float dt = std::min(Time::DeltaTime(), static_cast<float>(Time::kStep));
  return dt * 0.1f * 60 * MenuStatics::movementSpeed + 0.5f;
}

// The frame index of a climbing image picked from an offset; halves round to even.
float PoseFrame(float base, float offset, float perUnit) {
  return base - static_cast<float>(std::abs(RoundToInt(offset * perUnit)));
}

bool IsSupport(Object o) { return o.Tag() == "Box" || o.Name() == "Ground"; }

}  // namespace

void Actions_Player::RecoverMarker() {
  if (contact.Exists()) return;
  // His crate was destroyed and took the marker with it: he falls from rest.
  NewMarker();
  SetAnimation("jumping", 0);
  SetVelocity({0, 0}, false);
}

void Actions_Player::SupportStep() {
  Object support = contact.Parent();
  contact.SetPosition(support.Position());
  swipesCnt = 0;
  if (support.Tag() == "Box")
    CrateSupport(support);
  else if (support.Name() == "Ground")
    FloorSupport(support);
}

void Actions_Player::CrateSupport(Object support) {
  const Vector3 c = support.Position();
  Physics::RayCastAll({c.x, c.y}, kDown, ProbeLength(), hits);
  int below = 0;  // the crate itself counts
  for (const RayHit& hit : hits)
    if (IsSupport(hit.object)) ++below;
  if (below < 2)
    RideFallingCrate(support);
  else
    ClimbRestingCrate(support);
}

void Actions_Player::RideFallingCrate(Object support) {
  const float c = MenuStatics::movementSpeed / 10;
  Object self = GetObject();
  auto dx = [&] { return self.Position().x - support.Position().x; };
  auto dy = [&] { return self.Position().y - support.Position().y; };

  if (dy() > 0.9f) {
    SetState("standing");
    SlideOntoCrate(support);
  } else {
    if ((dx() < -0.2f && !FacingRight()) || (dx() > 0.2f && FacingRight())) NegateFacing();
    if (dy() < 0)
      SetAnimation("climbing_under", PoseFrame(4, dy(), 4));
    else if (dy() > 0.2f)
      SetState("climbing_top");
    else if (dx() > 0.2f || dx() < -0.2f)
      SetAnimation("climbing_side", PoseFrame(3, dx(), 3));
    else
      SetState("hanging_front");
  }

  // From below he climbs straight up; above the centre he shuffles to the middle, then up.
  if (dy() > 0) {
    if (dx() <= -0.2f) MoveBy(c, 0);
    if (dx() >= 0.2f) MoveBy(-c, 0);
    if (dy() > 0.2f) MoveBy(0, c);
  } else {
    MoveBy(0, c);
  }
}

Object Actions_Player::CrateAbove(Vector2 from, Object support) {
  Physics::RayCastAll(from, kUp, TransferReach(), hits);
  int boxes = 0;
  for (const RayHit& hit : hits) {
    if (hit.object.Tag() != "Box") continue;
    if (++boxes == 2) {
      contact.SetParent(hit.object);
      return hit.object;
    }
  }
  return support;
}

void Actions_Player::ClimbRestingCrate(Object support) {
  const float c = MenuStatics::movementSpeed / 10;
  Object self = GetObject();

  // A crate resting on this one takes over, so he climbs the whole tower to its top.
  const Vector3 sc = support.Position();
  support = CrateAbove({sc.x, sc.y}, support);

  auto dx = [&] { return self.Position().x - support.Position().x; };
  auto dy = [&] { return self.Position().y - support.Position().y; };

  if (dy() > 0.9f) {
    SetState("standing");
    SlideOntoCrate(support);
  } else if (dy() <= 0.2f) {
    if (dx() <= -0.2f) {
      if (!FacingRight()) NegateFacing();
      SetAnimation("climbing_side", PoseFrame(3, dx(), 3));
    } else if (dx() >= 0.2f) {
      if (FacingRight()) NegateFacing();
      SetAnimation("climbing_side", PoseFrame(3, dx(), 3));
    } else {
      SetState("climbing_front");
    }
  } else {
    SetState("climbing_top");
    if ((dx() <= -0.2f && !FacingRight()) || (dx() >= 0.2f && FacingRight())) NegateFacing();
  }

  MoveBy(0, c);
  if (dx() <= -0.2f) MoveBy(c, 0);
  if (dx() >= 0.2f) MoveBy(-c, 0);
}

void Actions_Player::FloorSupport(Object support) {
  const float c = MenuStatics::movementSpeed / 10;
  Object self = GetObject();

  support = CrateAbove({self.Position().x, support.Position().y}, support);

  if (self.Position().y - support.Position().y > 0.9f) {
    SetState("standing");
  } else {
    SetState("climbing_front");
    MoveBy(0, c);
  }

  // Keep him within the support's width (half the floor less half a unit; 0 on a crate).
  const float w = support.LocalScale().x * 1.25f - 0.5f;
  const float sx = support.Position().x;
  // Not into a crate, though: one that came down at the floor's end stops the push. Nor into
  // the floor itself: caught by its end face below its top, he climbs up in front of the face
  // and is pushed in only once he is above it.
  if (self.Position().x <= sx - 0.2f - w && !RunsIntoCrate(c) && !RunsIntoSlab(support, c))
    MoveBy(c, 0);
  if (self.Position().x >= sx + 0.2f + w && !RunsIntoCrate(-c) && !RunsIntoSlab(support, -c))
    MoveBy(-c, 0);
}

void Actions_Player::SlideOntoCrate(Object support) {
  // Standing with no part of his body over the crate (a dive's wide sword box caught its
  // corner), he slides at once onto its edge, half his body over it; the shuffle then takes him
  // on to its middle as from any landing at its edge.
  constexpr float kBeside = 0.5f + 0.2f;  // half a crate and half his body
  const float dx = GetObject().Position().x - support.Position().x;
  if (dx > kBeside) MoveBy(0.5f - dx, 0);
  if (dx < -kBeside) MoveBy(-0.5f - dx, 0);
}

bool Actions_Player::RunsIntoSlab(Object floor, float dx) {
  // The standing snap leaves his feet a rounding error inside the top: that is not inside.
  constexpr float kSkin = 1e-3f;
  Rect moved = GetObject().ColliderBounds();
  moved.x += dx;
  const Rect f = floor.ColliderBounds();
  const float across = std::min(moved.x + moved.width, f.x + f.width) - std::max(moved.x, f.x);
  const float down = std::min(moved.y + moved.height, f.y + f.height) - std::max(moved.y, f.y);
  return across > 0 && down > kSkin;
}

bool Actions_Player::RunsIntoCrate(float dx) {
  const Rect now = GetObject().ColliderBounds();
  Rect moved = now;
  moved.x += dx;
  Scene::FindAllWithTag("Box", supports);
  for (Object crate : supports) {
    const Rect b = crate.ColliderBounds();
    if (!crate.DestroyPending() && Overlaps(moved, b) && !Overlaps(now, b)) return true;
  }
  return false;
}

void Actions_Player::PointerInput() {
  const Vector3 hero = GetObject().Position();
  // The keys and a controller's buttons jump and throw towards the aim (the stick or the arrow
  // keys around the hero), whatever the pointer's scheme.
  const Vector2 towardsAim =
      Screen::ToWorld(AimPixel(Screen::ToPixel({hero.x, hero.y}))) - Vector2{hero.x, hero.y};
  if (ActionPressed(Action::Jump)) ActionJump(towardsAim);
  if (ActionPressed(Action::Throw)) ActionAttack(towardsAim);

  const InputScheme scheme = HeroInputScheme();
  if (scheme == InputScheme::None) return;

  // Directions from where the hero is drawn to the pointer, through the same mapping from screen
  // to world as every press: right whatever the screen size and the camera's zoom.
  const Vector2 p = Input::PointerPosition();
  const Vector2 towardsPointer = Screen::ToWorld(p) - Vector2{hero.x, hero.y};

  if (scheme == InputScheme::Pointer) {
    if (Input::PrimaryPressed()) ActionJump(towardsPointer);
    if (Input::SecondaryPressed()) ActionAttack(towardsPointer);
    return;
  }

  // A step he missed (the round stood paused) ends the press he held.
  if (Time::Frame() != lastInputFrame + 1) swipeHeld = false;
  lastInputFrame = Time::Frame();
  if (Input::PrimaryPressed()) {
    iniPos = p;
    swipeHeld = true;
  }
  if (Input::PrimaryReleased() && swipeHeld) {
    swipeHeld = false;
    // A drag of at least (1136 + 640) / 50 design pixels is a swipe, anything shorter a tap; the
    // round's view is 640 design pixels high, so a design pixel is H / 640 screen pixels.
    const float designPixel = static_cast<float>(Screen::Height()) / 640;
    if (Length(p - iniPos) >= (1136.0f + 640) / 50 * designPixel)
      ActionJump(p - iniPos);
    else
      ActionAttack(towardsPointer);
  }
}
