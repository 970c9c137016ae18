// A bomb's blast: clears the crates around it, spins, fades and burns the hero who touches it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Explosion.h"

#include <vector>

void Actions_Explosion::Start() {
  Object self = GetObject();
  self.SetTag("Explosion");
  self.SetPosition(self.Position() + Vector3{0, 0, -0.1f});
  self.SetLocalScale({0.8f, 0.8f, 0.8f});
  self.AddSprite(Resources::LoadSprite("Sprites/Explosion"));
  thisRenderer = self;
  self.AddCircleColliderFitted();

  // The crate at the blast's place and its four direct neighbours; diagonals (1.41) survive.
  // Crates removed here get no kind effect: explosions do not chain.
  const Vector3 centre = self.Position();
  std::vector<Object> crates;
  Scene::FindAllWithTag("Box", crates);
  for (Object crate : crates) {
    Vector3 p = crate.Position();
    float dx = p.x - centre.x, dy = p.y - centre.y;
    if (Sqrt(dx * dx + dy * dy) < 1.2f) Scene::Destroy(crate);
  }
}

void Actions_Explosion::Update() {
  Object self = GetObject();
  // Per frame, not per second: a blast spins 3 degrees and fades by 0.02 each frame.
  Vector3 e = self.LocalEuler();
  self.SetLocalEuler({e.x, e.y, e.z - 3});
  Color c = self.SpriteColor();
  c.a -= 0.02f;
  self.SetSpriteColor(c);
  if (c.a <= 0) Scene::Destroy(self);
}

void Actions_Explosion::WriteFields(FieldWriter& out) const {
  out.Write("thisRenderer", thisRenderer);
}
