// Shurikens and plasma shots: straight flight, spin, trail, range and hits.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Projectile.h"

#include "actors/Actions_Player.h"

#include "actors/Damage_Number.h"
#include "settings/Menu_Statics.h"

void Actions_Projectile::Start() {
  Object self = GetObject();
  mainCamera = Scene::Find("Main Camera");
  speed = 4.8f;
  damage = 0;

  // Whose it is comes from the name the thrower gave it.
  const std::string& name = self.Name();
  Vector3 s = self.LocalScale();
  if (name.find("Enemy") != std::string::npos) {
    speed = 1.6f;
    damage = 20 * s.x;  // a bigger robot fires bigger, harder shots
    posesser = "Enemy";
  }
  for (Object thrower : Scene::FindAllWithTag("Player")) {
    if (name.find(thrower.Name()) == std::string::npos) continue;
    speed = 4.8f;
    damage = 25;
    posesser = thrower.Name();
  }

  // The travel angle in degrees rides in the z of the scale.
  const float theta = s.z * kDegToRad;
  velocity = Vector2{Cos(theta), Sin(theta)} * speed;
  if (velocity.x < 0) {
    s.x = -s.x;  // the image faces the way it flies
    self.SetLocalScale(s);
  }
}

void Actions_Projectile::Update() {
  Object self = GetObject();
  const float dt = Time::DeltaTime();

  self.SetPosition(self.Position() + Vector3{velocity.x * dt, velocity.y * dt, 0});
  // 756 degrees a second, turning forward in the direction of flight.
  const float spin = velocity.x >= 0 ? -756 * dt : 756 * dt;
  self.SetLocalEuler(self.LocalEuler() + Vector3{0, 0, spin});

  // A fading trail image about five times a second; time beyond 0.2 s is dropped.
  waitTime += dt;
  if (waitTime >= 0.2f) {
    waitTime = 0;
    Object trail = Scene::Create("ShotTrail");
    trail.SetTag("Particle");
    trail.SetPosition(self.Position() + Vector3{0, 0, 0.1f});
    trail.SetLocalEuler(self.LocalEuler());
    trail.SetLocalScale(self.LocalScale());
    trail.AddSprite(Resources::LoadSprite("Weapons/" + self.GetSprite().Name() + "Trail"));
  }

  // Out of range: more than floorSize + 10 units from the camera in the x-y plane.
  const Vector3 p = self.Position();
  const Vector3 k = mainCamera.Position();
  const float reach = static_cast<float>(MenuStatics::floorSize) + 10;
  if (Length(Vector2{p.x - k.x, p.y - k.y}) > reach) Scene::Destroy(self);
}

void Actions_Projectile::OnContactBegin(const Contact& contactReport) {
  // A projectile hits once: a second target touched in the same physics step is spared.
  if (GetObject().DestroyPending()) return;
  Object other = contactReport.other;
  const bool enemyShot = posesser == "Enemy";
  const bool target =
      (enemyShot && other.Tag() == "Player") || (!enemyShot && other.Tag() == "Enemy");
  if (!target) return;
  // A robot already at 0 (killed earlier in this frame's physics, removed at its next frame
  // step) is spent: it takes no second hit, and the projectile flies on.
  if (other.Tag() == "Enemy" && !(other.LocalScale().z > 0)) return;

  Vector3 s = other.LocalScale();
  s.z -= damage;
  other.SetLocalScale(s);
  Scene::Destroy(GetObject());
  if (other.Tag() == "Player")
    if (auto* hero = other.GetBehaviour<Actions_Player>()) hero->Hurt("shot");

  // Only a robot's hurt shows: a clank and the damage number.
  if (other.Tag() == "Enemy") {
    Audio::Play(SoundSource::Projectile, Resources::LoadAudioClip("Sounds/EnemyHit"));
    MakeDamageNumber(other, Round(damage));
  }
}

void Actions_Projectile::WriteFields(FieldWriter& out) const {
  out.Write("mainCamera", mainCamera);
  out.Write("waitTime", waitTime);
  out.Write("velocity", velocity);
  out.Write("speed", speed);
  out.Write("damage", damage);
  out.Write("posesser", posesser);
}

float TravelAngle(Vector2 direction) {
  const float a = Angle(Vector2{1, 0}, direction);
  const float r = Random::Float(-10, 10);
  // The unsigned angle says nothing of below or above: a downward throw is mirrored.
  return direction.y < 0 ? 360 - (a + r) : a + r;
}
