// Tavik's set-up, state setters, frame step order, images, jump and throw.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Player.h"

#include <string>

#include "actors/Actions_Projectile.h"
#include "settings/Menu_Statics.h"

namespace {

const std::string kHeroArt = "Characters/Tavik_the_Ninja/Character - ";

// A numbered image set: base0, base1, ... up to the first missing number.
void LoadNumbered(std::vector<Sprite>& out, const std::string& base) {
  out.clear();
  for (int n = 0;; ++n) {
    Sprite s = Resources::LoadSprite(base + std::to_string(n));
    if (s.Empty()) break;
    out.push_back(s);
  }
}

}  // namespace

void Actions_Player::Start() {
  Object self = GetObject();
  soundFX = Scene::Find("SoundFX").GetAudioSource();

  // The hero starts on the floor: his marker hangs on "Ground".
  contact = Scene::Create(self.Name() + "_contact");
  contact.SetTag("contact");
  contact.SetParent(Scene::Find("Ground"));

  mainCamera = Scene::Find("Main Camera");
  spriteRenderer = self;
  thisCollider = self;

  const std::string animName = self.Name() + "_anim";
  for (Object o : Scene::FindAllWithTag("animation"))
    if (o.Name() == animName) animator = o;
  if (animator) {
    animator.SetName("standing");
    animator.SetLocalScale({0, 0, 0});
    frameRate = 5;
  }

  LoadNumbered(sprite_standing, kHeroArt + "Standing/Standing");
  LoadNumbered(sprite_jumping, kHeroArt + "Jumping/Jumping");
  sprite_jumping_flip = Resources::LoadSprite(kHeroArt + "Jumping_flip/Jumping_flip0");
  sprite_jumping_smash = Resources::LoadSprite(kHeroArt + "Jumping_smash/Jumping_smash0");
  LoadNumbered(sprite_standing_attack, kHeroArt + "Standing_attack/Standing_attack");
  LoadNumbered(sprite_jumping_attack, kHeroArt + "Jumping_attack/Jumping_attack");
  sprite_climbing_front = Resources::LoadSprite(kHeroArt + "Climbing_front/Climbing_front0");
  LoadNumbered(sprite_climbing_side, kHeroArt + "Climbing_side/Climbing_side");
  // Its own image: the standing one put his feet inside the crate he was climbing over.
  sprite_climbing_top = Resources::LoadSprite(kHeroArt + "Climbing_top/Climbing_top0");
  LoadNumbered(sprite_climbing_under, kHeroArt + "Climbing_under/Climbing_under");
  LoadNumbered(sprite_hanging_front, kHeroArt + "Hanging_front/Hanging_front");
}

void Actions_Player::SetAnimation(const std::string& animation, float frame) {
  Vector3 s = animator.LocalScale();
  if (frame < 0) frame = Floor(s.z);
  if (!animation.empty())
    animator.SetName(animation);
  else
    currentFrame = Floor(frame);
  s.z = Floor(frame);
  animator.SetLocalScale(s);
}

void Actions_Player::SetVelocity(Vector2 velocity, bool relative) {
  Vector3 s = animator.LocalScale();
  if (relative) {
    s.x += velocity.x;
    s.y += velocity.y;
  } else {
    s.x = velocity.x;
    s.y = velocity.y;
  }
  animator.SetLocalScale(s);
}

void Actions_Player::Update() {
  RecoverMarker();
  if (contact.Parent()) SupportStep();
  PointerInput();
  AttackTimer();
  if (!animator) return;
  FacingRotationFrame();
  StateBranches();
  FlashStep();
  lastBounds = GetObject().ColliderBounds();
}

// ---------------------------------------------------------------------------------------------
// Hurt cues
// ---------------------------------------------------------------------------------------------

namespace {

constexpr float kFlashSeconds = 0.3f;
constexpr const char* kHurtClip = "Sounds/Hurt";

}  // namespace

void Actions_Player::Hurt(const char* cause) {
  hurtCause = cause;
  hurtFlash = kFlashSeconds;
  // Every hit sounds; a blast's burn, a hit in every physics step, sounds as one long hit
  // rather than restarting the sound fifty times a second.
  bool sounding = false;
  for (const Audio::Voice& v : Audio::Sounding())
    sounding = sounding || (v.source == SoundSource::Hero && v.clip == kHurtClip);
  if (!sounding) Play(kHurtClip);
  spriteRenderer.SetSpriteColor({1, 0.25f, 0.25f, 1});
}

void Actions_Player::FlashStep() {
  if (hurtFlash <= 0) return;
  hurtFlash -= Time::DeltaTime();
  if (hurtFlash < 0) hurtFlash = 0;
  // Red at the hit, back to his own colours as the flash runs out; his dark clothes take a red
  // tint only faintly, so he also blinks, every twentieth of a second.
  const float red = hurtFlash / kFlashSeconds;
  const bool faint = hurtFlash > 0 && FloorToInt(hurtFlash / 0.05f) % 2 == 1;
  spriteRenderer.SetSpriteColor({1, 1 - 0.75f * red, 1 - 0.75f * red, faint ? 0.4f : 1});
}

// ---------------------------------------------------------------------------------------------
// Jump and throw
// ---------------------------------------------------------------------------------------------

void Actions_Player::ActionJump(Vector2 Direction) {
  const std::string state = State();
  // Holding on, he can only jump upwards, except from hanging in front of a crate.
  if (contact.Parent() && !(Direction.y > 0) && state != "hanging_front") return;
  if (swipesCnt >= MenuStatics::swipeMax) return;
  if (state == "jumping_smash") return;  // a dive ends only by landing
  // A click exactly on the hero gives no direction to jump in.
  const float length = Length(Direction);
  if (!(length > 0)) return;

  Play("Sounds/SwipeAttack");
  ++swipesCnt;

  const float a = Angle(Vector2{1, 0}, Direction);
  const char* next = swipesCnt == 1 ? "jumping" : "jumping_flip";
  if (Direction.y < 0 && a > 45 && a <= 135) next = "jumping_smash";
  SetAnimation(next, 0);
  currentFrame = 0;

  // 0.2 for the first jump (9 units a second), 0.2 / 1.5 for the second, 0.1 for the third.
  const float speed = MenuStatics::playerSpeed / (0.5f * static_cast<float>(swipesCnt) + 0.5f) / 10;
  SetVelocity(Direction / length * speed, false);
  contact.SetParent(Object());
}

void Actions_Player::ActionAttack(Vector2 Direction) {
  Object self = GetObject();
  attack_cooldown = 10;
  Play("Sounds/TapAttack");

  Object shuriken = Scene::Create(self.Name() + "_Shuriken");
  shuriken.SetTag("Projectile");
  shuriken.SetPosition(self.Position() + Vector3{0, 0, -0.2f});
  shuriken.SetLocalScale({2.0f / 3, 2.0f / 3, TravelAngle(Direction)});
  shuriken.AddSprite(Resources::LoadSprite("Weapons/Shot"));
  shuriken.AddCircleColliderFitted();
  shuriken.AddBehaviour<Actions_Projectile>();

  if ((Direction.x > 0 && !FacingRight()) || (Direction.x < 0 && FacingRight())) NegateFacing();
}

// ---------------------------------------------------------------------------------------------
// Attack pose, facing and the state branches
// ---------------------------------------------------------------------------------------------

void Actions_Player::AttackTimer() {
  attack_cooldown -= 24 * Time::DeltaTime();
  if (attack_cooldown < 0) {
    attack_cooldown = 0;
    if (State() == "standing_attack") SetAnimation("standing", 0);
    if (State() == "jumping_attack") SetAnimation("jumping", 0);
  } else {
    if (State() == "standing") SetAnimation("standing_attack", 0);
    if (State() == "jumping")
      SetAnimation("jumping_attack", 0);
    else if (State() == "jumping_flip")
      SetAnimation("jumping_attack", 0);
  }
}

void Actions_Player::FacingRotationFrame() {
  Object self = GetObject();
  const float vx = animator.LocalScale().x;
  Vector3 s = self.LocalScale();
  // He turns to his flight, but keeps facing his throw during the attack pose.
  if (vx != 0 && s.x != 0 && (vx > 0) != (s.x > 0) && !StateHas("attack")) NegateFacing();
  self.SetLocalEuler({0, 0, 0});
  currentFrame += Time::DeltaTime() * static_cast<float>(frameRate);
}

void Actions_Player::StateBranches() {
  if (State() == "standing" || State() == "standing_attack") StandingBranch();
  if (State() == "jumping" || State() == "jumping_attack") JumpingBranch();
  if (State() == "jumping_flip") FlipBranch();
  if (State() == "jumping_smash") SmashBranch();
  if (StateHas("climbing") || StateHas("hanging")) HoldingBranch();
}

void Actions_Player::StandingBranch() {
  const std::vector<Sprite>& images = StateHas("attack") ? sprite_standing_attack : sprite_standing;
  WrapCounter(images);
  ShowImage(images, currentFrame);
  StandingSnap();
  thisCollider.SetBoxColliderSize({1, 2.3f});
}

void Actions_Player::JumpingBranch() {
  const std::vector<Sprite>& images = StateHas("attack") ? sprite_jumping_attack : sprite_jumping;
  // Normal flight clears the stored frame index and pulls harder than a somersault or a dive.
  Vector3 s = animator.LocalScale();
  s.z = 0;
  animator.SetLocalScale(s);
  thisCollider.SetBoxColliderSize({1, 2.3f});  // sized first: the flight's sweep uses it
  FallAndFly(60);
  WrapCounter(images);
  if (State() == "jumping") {
    currentFrame = 0;
    const Vector2 v = Velocity();
    const float a = Angle(Vector3{1, 0, 0}, Vector3{v.x, v.y, 0});
    int frame = 0;  // mostly up or down
    if (a < 22.5f || a >= 157.5f)
      frame = 2;  // mostly sideways
    else if (a < 67.5f || a >= 112.5f)
      frame = 1;  // diagonal
    SetAnimation("jumping", static_cast<float>(frame));
    ShowImage(images, static_cast<float>(frame));
  } else {
    ShowImage(images, currentFrame);
  }
}

void Actions_Player::FlipBranch() {
  // Turned and sized first, so that the flight's sweep uses the box he ends the frame with.
  // A quarter turn per counter unit, forward in the direction of flight.
  const float turn = Velocity().x >= 0 ? -90 * currentFrame : 90 * currentFrame;
  GetObject().SetLocalEuler({0, 0, turn});
  thisCollider.SetBoxColliderSize({1, 1});
  FallAndFly(45);
  SetAnimation("jumping_flip", 0);
  ShowImage(sprite_jumping_flip);
  if (currentFrame >= 4) SetAnimation("jumping", 0);
}

void Actions_Player::SmashBranch() {
  thisCollider.SetBoxColliderSize({2.3f, 2.3f});  // the sword's reach
  FallAndFly(45);
  SetAnimation("jumping_smash", 0);
  ShowImage(sprite_jumping_smash);
  currentFrame = 0;
}

void Actions_Player::HoldingBranch() {
  const std::string state = State();
  const float stored = animator.LocalScale().z;
  if (state == "climbing_front") {
    ShowImage(sprite_climbing_front);
  } else if (state == "climbing_side" || state == "climbing_under") {
    // The support step picks these images by position; an index outside the set shows its
    // nearest end rather than nothing.
    const std::vector<Sprite>& images =
        state == "climbing_side" ? sprite_climbing_side : sprite_climbing_under;
    currentFrame = stored;
    if (currentFrame < 0) currentFrame = 0;
    const float last = static_cast<float>(images.size()) - 1;
    if (currentFrame > last) currentFrame = last < 0 ? 0 : last;
    ShowImage(images, currentFrame);
  } else if (state == "climbing_top") {
    ShowImage(sprite_climbing_top);
  } else if (state == "hanging_front") {
    WrapCounter(sprite_hanging_front);
    ShowImage(sprite_hanging_front, currentFrame);
  }

  // Holding on to a health crate heals him, 40 x movementSpeed a second, up to 100.
  Object self = GetObject();
  if (contact.Parent().Name() == "Health") {
    Vector3 s = self.LocalScale();
    const float before = s.z;
    s.z += 40 * MenuStatics::movementSpeed * Time::DeltaTime();
    if (s.z > 100) s.z = 100;
    self.SetLocalScale(s);
    // A chime for every ten points healed.
    if (FloorToInt(s.z / 10) > FloorToInt(before / 10))
      Audio::Play(SoundSource::Hero, Resources::LoadAudioClip("Sounds/Heal"));
  }
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

std::string Actions_Player::State() const { return animator.Name(); }

bool Actions_Player::StateHas(const char* part) const {
  return animator.Name().find(part) != std::string::npos;
}

void Actions_Player::SetState(const char* name) {
  if (!StateHas(name)) SetAnimation(name, 0);
}

Vector2 Actions_Player::Velocity() const {
  const Vector3 s = animator.LocalScale();
  return {s.x, s.y};
}

void Actions_Player::MoveBy(float dx, float dy) {
  Object self = GetObject();
  self.SetPosition(self.Position() + Vector3{dx, dy, 0});
}

bool Actions_Player::FacingRight() const { return GetObject().LocalScale().x > 0; }

void Actions_Player::NegateFacing() {
  Object self = GetObject();
  Vector3 s = self.LocalScale();
  s.x = -s.x;
  self.SetLocalScale(s);
}

void Actions_Player::StandingSnap() {
  Object support = contact.Parent();
  if (support.Name() == "Ground" || support.Tag() == "Box") {
    Object self = GetObject();
    Vector3 p = self.Position();
    p.y = contact.Position().y + 1;
    self.SetPosition(p);
  }
}

void Actions_Player::ShowImage(const std::vector<Sprite>& images, float index) {
  // A set shorter than the pose asks for draws nothing rather than reading past its end.
  const int i = FloorToInt(index);
  if (i >= 0 && i < static_cast<int>(images.size()))
    spriteRenderer.SetSprite(images[static_cast<size_t>(i)]);
  else
    spriteRenderer.SetSprite(Sprite());
}

void Actions_Player::ShowImage(const Sprite& image) { spriteRenderer.SetSprite(image); }

void Actions_Player::WrapCounter(const std::vector<Sprite>& images) {
  if (Floor(currentFrame) >= static_cast<float>(images.size())) currentFrame -= Floor(currentFrame);
}

// On the hero's own channels: a throw leaves a jump's sound playing; a new jump restarts it.
void Actions_Player::Play(const char* clip) {
  Audio::Play(SoundSource::Hero, Resources::LoadAudioClip(clip));
}

void Actions_Player::NewMarker() {
  contact = Scene::Create(GetObject().Name() + "_contact");
  contact.SetTag("contact");
}

void Actions_Player::WriteFields(FieldWriter& out) const {
  out.Write("mainCamera", mainCamera);
  out.Write("animator", animator);
  out.Write("spriteRenderer", spriteRenderer);
  out.Write("thisCollider", thisCollider);
  out.Write("frameRate", frameRate);
  out.Write("currentFrame", currentFrame);
  out.Write("sprite_standing", sprite_standing);
  out.Write("sprite_jumping", sprite_jumping);
  out.Write("sprite_jumping_flip", sprite_jumping_flip);
  out.Write("sprite_jumping_smash", sprite_jumping_smash);
  out.Write("sprite_standing_attack", sprite_standing_attack);
  out.Write("sprite_jumping_attack", sprite_jumping_attack);
  out.Write("sprite_climbing_front", sprite_climbing_front);
  out.Write("sprite_climbing_side", sprite_climbing_side);
  out.Write("sprite_climbing_top", sprite_climbing_top);
  out.Write("sprite_climbing_under", sprite_climbing_under);
  out.Write("sprite_hanging_front", sprite_hanging_front);
  out.Write("swipesCnt", swipesCnt);
  out.Write("attack_cooldown", attack_cooldown);
  out.Write("iniPos", iniPos);
  out.Write("contact", contact);
  out.Write("soundFX", soundFX);
}
