// A flying robot: wanders, homes in on the hero, fires plasma shots, dies and scores.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Enemy.h"

#include "actors/Actions_Projectile.h"
#include "settings/Game_Statics.h"

void Actions_Enemy::Start() {
  Object self = GetObject();
  player = Scene::Find("Player");
  self.SetPosition(self.Position() + Vector3{0, 0, -0.3f});
  self.AddSprite(Resources::LoadSprite("Enemies/Enemy"));
  thisRenderer = self;
  self.AddCircleColliderFitted();
  self.AddRigidBody();
  direction = static_cast<float>(Random::Int(0, 360));
  size = RoundToInt(self.LocalScale().x * 25);
  if (size == 30) {
    health = 2000;
    speedMax = 0.2f;
  } else if (size == 5) {
    health = 200;
    speedMax = 2;
  } else if (size == 3) {
    health = 25;
    speedMax = 3;
  }
  Vector3 scale = self.LocalScale();
  self.SetLocalScale({scale.x, scale.y, health});
}

void Actions_Enemy::Update() {
  Object self = GetObject();
  const float dt = Time::DeltaTime();
  if (!player.Exists()) player = self;

  health = self.LocalScale().z;
  if (health <= 0) Scene::Destroy(self);

  direction += static_cast<float>(torque);
  const float d = direction * kDegToRad;
  // Robots move per frame, not per second.
  self.SetPosition(self.Position() + Vector3{Cos(d), Sin(d), 0} * (speed / 100));
  if (speedMax > speed) speed += 0.3f * dt;

  // Facing from the heading in degrees: the single-precision cosine of 90 degrees is a hair
  // below 0, and a robot heading straight up or down faces right.
  const float heading = direction - 360 * Floor(direction / 360);
  const bool right = heading <= 90 || heading >= 270;
  Vector3 scale = self.LocalScale();
  if ((right && scale.x < 0) || (!right && scale.x > 0)) {
    scale.x = -scale.x;
    self.SetLocalScale(scale);
  }

  if (Random::Int(0, 10) == 0) torque = 2 * Random::Int(0, 2) - 1;

  if (health <= 0) {
    Audio::PlayOneShot(Resources::LoadAudioClip("Sounds/RobotDeath"));
    if (player.Tag() == "Player" && player.ActiveInHierarchy())
      GameStatics::scoreTotal += static_cast<float>(size * size * 10);
    Scene::Destroy(self);
  }

  const Vector3 here = self.Position();
  const Vector3 target = player.Position();
  if (Distance(here, target) > 7) {
    // The heading is taken in three dimensions: the robot flies 0.2 units nearer the viewer.
    direction = Angle(target - here, Vector3{1, 0, 0});
    if (here.y > target.y) direction = 360 - direction;
  }

  waitTime += dt;
  if (waitTime >= 4) {
    waitTime -= 4;
    ActionAttack({target.x - here.x, target.y - here.y});
  }
}

void Actions_Enemy::ActionAttack(Vector2 Direction) {
  // A dead hero (inactive object) is not shot at.
  if (player.Tag() != "Player" || !player.ActiveInHierarchy()) return;
  Object self = GetObject();
  Object shot = Scene::Create("Enemy_PlasmaShot");
  shot.SetTag("Projectile");
  shot.SetPosition(self.Position() + Vector3{0, 0, -0.2f});
  const float s = static_cast<float>(size) / 15;
  shot.SetLocalScale({s, s, TravelAngle(Direction)});
  shot.AddSprite(Resources::LoadSprite("Weapons/EnemyShot"));
  shot.AddCircleColliderFitted();
  shot.AddBehaviour<Actions_Projectile>();
  Audio::Play(SoundSource::Projectile, Resources::LoadAudioClip("Sounds/PlasmaShot"));

  Vector3 scale = self.LocalScale();
  if ((Direction.x > 0 && scale.x < 0) || (Direction.x < 0 && scale.x > 0)) {
    scale.x = -scale.x;
    self.SetLocalScale(scale);
  }
}

void Actions_Enemy::WriteFields(FieldWriter& out) const {
  out.Write("thisRenderer", thisRenderer);
  out.Write("player", player);
  out.Write("size", size);
  out.Write("health", health);
  out.Write("speedMax", speedMax);
  out.Write("speed", speed);
  out.Write("direction", direction);
  out.Write("torque", torque);
  out.Write("waitTime", waitTime);
}
