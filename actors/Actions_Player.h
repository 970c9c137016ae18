// Tavik the hero: animation, climbing, jumping, diving, throwing, contacts and health.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

// Boxes that share area; boxes that merely touch, or meet only in the physics' contact skin
// (which begins 0.02 units before the shapes do), do not.
bool Overlaps(Rect a, Rect b);

class Actions_Player : public Behaviour {
 public:
  const char* TypeName() const override { return "Actions_Player"; }
  void Start() override;
  void Update() override;
  void OnContactBegin(const Contact& contactReport) override;
  void OnContactStay(const Contact& contactReport) override;
  void WriteFields(FieldWriter& out) const override;

  // Sets the animation state (a name kept by Player_anim) and the stored frame index. An empty
  // name keeps the state and restarts the frame counter at `frame`; a negative frame keeps the
  // stored index.
  void SetAnimation(const std::string& animation, float frame);
  // Sets (or, relative, adds to) the velocity kept in the x and y of Player_anim's scale.
  void SetVelocity(Vector2 velocity, bool relative);
  // Jumps in Direction (only its direction counts) when a jump is allowed now.
  void ActionJump(Vector2 Direction);
  // Throws a shuriken in Direction (only its direction counts).
  void ActionAttack(Vector2 Direction);
  // What a hit shows and sounds, called right after his health was lowered: the hero flashes
  // red and the hurt sound plays, and `cause` ("crushed", "blast", "shot") is kept as what hurt
  // him last, for the death screen.
  void Hurt(const char* cause);

  Object mainCamera;
  Object animator;
  Object spriteRenderer;  // the hero's object, which carries his sprite
  Object thisCollider;    // the hero's object, which carries his box collider
  int frameRate = 0;
  float currentFrame = 0;
  std::vector<Sprite> sprite_standing;
  std::vector<Sprite> sprite_jumping;
  Sprite sprite_jumping_flip;
  Sprite sprite_jumping_smash;
  std::vector<Sprite> sprite_standing_attack;
  std::vector<Sprite> sprite_jumping_attack;
  Sprite sprite_climbing_front;
  std::vector<Sprite> sprite_climbing_side;
  Sprite sprite_climbing_top;
  std::vector<Sprite> sprite_climbing_under;
  std::vector<Sprite> sprite_hanging_front;
  int swipesCnt = 0;
  float attack_cooldown = 0;
  Vector2 iniPos;
  Object contact;
  AudioSource soundFX;
  // What hurt him last ("crushed", "blast", "shot"), empty before the first hit.
  std::string hurtCause;
  // Seconds left of the red flash of his last hit.
  float hurtFlash = 0;

 private:
  // Phases of the frame step; the support and input phases live in actors/player_support.cpp.
  void RecoverMarker();
  void SupportStep();
  void CrateSupport(Object support);
  void RideFallingCrate(Object support);
  void ClimbRestingCrate(Object support);
  void FloorSupport(Object support);
  // The crate resting on the tower above `from` (the second one up within this frame's reach)
  // takes over from `support`, and the hero's contact point goes with it; `support` where
  // there is none.
  Object CrateAbove(Vector2 from, Object support);
  void PointerInput();
  void AttackTimer();
  void FacingRotationFrame();
  void StateBranches();
  void StandingBranch();
  void JumpingBranch();
  void FlipBranch();
  void SmashBranch();
  void HoldingBranch();

  // Small helpers over the transform-held state.
  std::string State() const;
  bool StateHas(const char* part) const;
  // SetAnimation(name, 0) unless the state name already contains `name`.
  void SetState(const char* name);
  Vector2 Velocity() const;
  void MoveBy(float dx, float dy);
  void NegateFacing();
  bool FacingRight() const;
  // Gravity (playerFall / 10 x pull velocity units a second) and one frame of flight, which
  // ends in a landing where it meets a crate or the floor (actors/player_landing.cpp).
  void FallAndFly(float pull);
  // Catches `support`: velocity 0, the marker hangs on it; the next support step picks the pose.
  void Land(Object support);
  // True when moving his box by dx would take it into a crate it is not in already.
  bool RunsIntoCrate(float dx);
  // Standing on a crate with his body beside it: slides him onto its edge.
  void SlideOntoCrate(Object support);
  // True when moving his box by dx would take it into the floor's slab, below its top.
  bool RunsIntoSlab(Object floor, float dx);
  // Crushing by a crate that reaches him from above while he stands (a contact step's part).
  void Crush(const Contact& contactReport);
  void StandingSnap();
  void ShowImage(const std::vector<Sprite>& images, float index);
  void ShowImage(const Sprite& image);
  void WrapCounter(const std::vector<Sprite>& images);
  void Play(const char* clip);
  // The red flash after a hit, fading back to his own colours.
  void FlashStep();
  void NewMarker();

  std::vector<RayHit> hits;      // reused by the support step's ray queries
  std::vector<Object> supports;  // reused by the flight's sweep
  // The dive's velocity when it landed: a robot struck in the same physics step takes this.
  Vector2 diveVelocity;
  // His collider's bounds at the end of his last frame step: what he already overlapped then.
  Rect lastBounds;
  // The swipe scheme's press that he saw go down, and the frame of his last input phase: a press
  // made while the round stood paused (the tap on Resume) has no release for him to act on.
  bool swipeHeld = false;
  uint64_t lastInputFrame = 0;
};
