// Special crate effects: so far only the bomb's blast object and the particle fade.
#include "round/Crate_Effects.h"

void RunCrateEffect(Object listed, Object /*lister*/, const std::vector<Object>& /*crates*/) {
  if (listed.Name() == "Bomb") MakeExplosion(listed.Position());
}

void MakeExplosion(Vector3 position) {
  Object blast = Scene::Create("Explosion");
  blast.SetPosition(position);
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
    } else if (particle.Name() == "textBubble") {
      Color c = particle.TextColor() + Color{0, 0, 0, -dt};
      particle.SetTextColor(c);
      particle.SetPosition(particle.Position() + Vector3{0, 2 * dt, 0});
      if (c.a <= 0) Scene::Destroy(particle);
    }
  }
}
