// Tavik's contacts: landing, being crushed, the dive strike and burning in a blast.
#include <algorithm>

#include "actors/Actions_Player.h"
#include "actors/Damage_Number.h"
#include "round/Script_Game.h"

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
}

void Actions_Player::Crush(const Contact& contactReport) {
  // A crate coming down on his head while he stands kills him, once its box reaches his.
  Object other = contactReport.other;
  Object self = GetObject();
  if (other.Tag() != "Box" || !contact.Exists() || !contact.Parent() || !(self.LocalScale().z > 0))
    return;
  const Rect crate = other.ColliderBounds();
  const Rect hero = self.ColliderBounds();
  if (!Overlaps(crate, hero)) return;
  // From above: the first contact point lies above his position, or the crate came down past
  // his head in one long frame (then it may lie level with him already). Such a crate also
  // crushes him when that frame landed him and his pose is not yet picked.
  const auto& past = Script_Game::cratesPastHead;
  const bool pastHead =
      other != contact.Parent() && std::find(past.begin(), past.end(), other) != past.end();
  if (!StateHas("standing") && !(pastHead && StateHas("jumping"))) return;
  const bool above =
      (contactReport.pointCount > 0 && contactReport.points[0].y > self.Position().y) || pastHead;
  if (!above) return;
  Vector3 s = self.LocalScale();
  s.z -= s.z;
  self.SetLocalScale(s);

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
