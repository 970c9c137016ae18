// What special crates do when the crate pass lists them, and the fading of short-lived particles.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Crate_Effects.h"

#include <algorithm>
#include <string>

#include "actors/Actions_Enemy.h"
#include "actors/Actions_Explosion.h"

namespace {

constexpr int kMaxRobots = 120;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Both rays run past gaps to the arena's ends: the whole row at the fragile crate's height,
// and any falling crate that overlaps the line, turns to glass.
void GlassRow(Object fragile) {
  Audio::PlayOneShot(Resources::LoadAudioClip("Sounds/Glass"));
  static std::vector<RayHit> hits;
  const Vector3 p = fragile.Position();
  for (float dir : {-1.0f, 1.0f}) {
    Physics::RayCastAll({p.x, p.y}, {dir, 0}, Physics::kUnlimited, hits);
    for (const RayHit& hit : hits) {
      if (hit.object.Tag() != "Box") continue;
      hit.object.SetName("Glass");
      hit.object.SetLocalScale({0.4f, 0.4f, 17});
      hit.object.SetSprite(Resources::LoadSprite("Boxes/Box20 - Glass"));
    }
  }
}

void ReleaseRobots(Object crate, const std::vector<Object>& crates) {
  const std::string& name = crate.Name();
  const bool large = Contains(name, "Large");
  int size = 0, count = 0;
  if (large) {
    size = 30;
    count = 1;
  } else if (Contains(name, "Medium")) {
    size = 5;
    count = 5;
  } else if (Contains(name, "Small")) {
    size = 3;
    count = 8;
  }
  // A dead hero's robots neither shoot nor score and nothing else removes them, so a round left
  // running on its death screen would fill up without end: then no more than this many fly.
  if (!Scene::Find("Player")) {
    static std::vector<Object> robots;
    Scene::FindAllWithTag("Enemy", robots);
    count = std::clamp(kMaxRobots - static_cast<int>(robots.size()), 0, count);
  }
  // Only one large robot at a time: once it is out, the other large enemy crates become plain.
  if (large && count > 0) {
    for (Object other : crates) {
      if (other == crate || !Contains(other.Name(), "Large")) continue;
      other.SetName("Box");
      other.SetSprite(Resources::LoadSprite("Boxes/Box15"));
    }
  }
  const float spread = size < 11 ? 0.5f - static_cast<float>(size) / 20 : 0;
  const Vector3 at = crate.Position();
  for (int i = 0; i < count; ++i) {
    Object robot = Scene::Create("Enemy");
    robot.SetTag("Enemy");
    const float dx = Random::Float(-spread, spread);
    const float dy = Random::Float(-spread, spread);
    robot.SetPosition(at + Vector3{dx, dy, 0});
    const float s = static_cast<float>(size) / 25;
    robot.SetLocalScale({s, s, 0});
    robot.AddBehaviour<Actions_Enemy>();
  }
}

}  // namespace

void RunCrateEffect(Object listed, Object lister, const std::vector<Object>& crates) {
  const std::string name = listed.Name();
  if (name == "Fragile") GlassRow(listed);
  if (name == "Bomb") MakeExplosion(listed.Position());
  // A driller's victims release nothing.
  if (Contains(name, "Enem") && lister.Name() != "Driller") ReleaseRobots(listed, crates);
}

void MakeExplosion(Vector3 position) {
  Audio::PlayOneShot(Resources::LoadAudioClip("Sounds/Blast"));
  Object blast = Scene::Create("Explosion");
  // Tagged at once, not only in its creation step: a restart in this very frame clears it.
  blast.SetTag("Explosion");
  blast.SetPosition(position);
  blast.AddBehaviour<Actions_Explosion>();
}

void FadeParticles() {
  const float dt = Time::DeltaTime();
  static std::vector<Object> particles;
  Scene::FindAllWithTag("Particle", particles);
  for (Object particle : particles) {
    if (particle.Name() == "ShotTrail") {
      Color c = particle.SpriteColor() + Color{0, 0, 0, -dt};
      particle.SetSpriteColor(c);
      if (c.a <= 0) Scene::Destroy(particle);
    } else if (particle.Name() == "LavaSplash") {
      // The splash sinks back as it fades, in two thirds of a second.
      Color c = particle.SpriteColor() + Color{0, 0, 0, -1.5f * dt};
      particle.SetSpriteColor(c);
      particle.SetPosition(particle.Position() + Vector3{0, -0.3f * dt, 0});
      if (c.a <= 0) Scene::Destroy(particle);
    } else if (particle.Name() == "textBubble") {
      Color c = particle.TextColor() + Color{0, 0, 0, -dt};
      particle.SetTextColor(c);
      particle.SetPosition(particle.Position() + Vector3{0, 2 * dt, 0});
      if (c.a <= 0) Scene::Destroy(particle);
    }
  }
}
