// Tavik's contacts: landing, being crushed, the dive strike and burning in a blast.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Player.h"
#include "actors/Damage_Number.h"
#include "settings/Game_Statics.h"

bool Overlaps(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Actions_Player::OnContactBegin(const Contact& contactReport) {
  Object other = contactReport.other;

  // Landing: in the air he catches the first crate or floor he touches, on any side; while
  // climbing he changes over to a crate that touches him.
  if ((other.Tag() == "Box" || other.Name() == "Ground") && contact.Exists() &&
      (!contact.Parent() || StateHas("climbing")))
    Land(other);

  Crush(contactReport);

  // Dive strike: the faster the dive, the harder the sword hits. A dive that has just landed in
  // this physics step strikes with the speed it landed with.
  if (other.Tag() == "Enemy" && State() == "jumping_smash") {
    const Vector2 v = contact.Parent() ? diveVelocity : Velocity();
    const float d = Abs(Round(v.y * 600));
    Vector3 s = other.LocalScale();
    s.z -= d;
    other.SetLocalScale(s);
    MakeDamageNumber(other, d);
  }
}

void Actions_Player::OnContactStay(const Contact& contactReport) {
  // A crate whose contact began in the skin crushes him once it really reaches him.
  Crush(contactReport);
  if (contactReport.other.Tag() != "Explosion") return;
  Object self = GetObject();
  Vector3 s = self.LocalScale();
  s.z -= 300 * Time::DeltaTime();
  self.SetLocalScale(s);
  Hurt("blast");
}

void Actions_Player::Crush(const Contact& contactReport) {
  // A crate coming down on his head while he stands kills him, once its box reaches his.
  Object other = contactReport.other;
  Object self = GetObject();
  if (other.Tag() != "Box" || !contact.Exists() || !contact.Parent() || !(self.LocalScale().z > 0))
    return;
  // It must come down onto him from above: over his head before the crate pass moved it, in
  // him now. Not the crate he holds; and only while he stands, or has just landed in this
  // frame's flight and has no pose yet.
  if (other == contact.Parent() || !GameStatics::WasOverHead(other)) return;
  if (!StateHas("standing") && !StateHas("jumping")) return;
  if (!Overlaps(other.ColliderBounds(), self.ColliderBounds())) return;
  Vector3 s = self.LocalScale();
  s.z -= s.z;
  self.SetLocalScale(s);
  Hurt("crushed");

  Object support = contact.Parent();
  Object blood = Scene::Create("Blood");
  blood.SetTag("UI");
  if (support.Tag() == "Box") {
    // On the top face of the crate he stood on; it goes wherever that crate goes.
    const Vector3 c = support.Position();
    blood.SetParent(support);
    blood.SetPosition({c.x, c.y + 0.5f, c.z - 0.1f});
    blood.SetLocalScale({1, 1, 1});
  } else {
    const Vector3 f = support.Position();
    blood.SetPosition({self.Position().x, f.y + 1.25f * support.LocalScale().y, f.z - 0.1f});
    blood.SetLocalScale({0.4f, 0.4f, 0.4f});
  }
  blood.AddSprite(Resources::LoadSprite("Sprites/Blood"));
}
