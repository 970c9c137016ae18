// Tavik's contacts: landing, being crushed, the dive strike and burning in a blast.
#include "actors/Actions_Player.h"
#include "actors/Damage_Number.h"

void Actions_Player::OnContactBegin(const Contact& contactReport) {
  Object other = contactReport.other;
  Object self = GetObject();

  // Landing: in the air he catches the first crate or floor he touches, on any side; while
  // climbing he changes over to a crate that touches him.
  if ((other.Tag() == "Box" || other.Name() == "Ground") && contact.Exists() &&
      (!contact.Parent() || StateHas("climbing"))) {
    if (State() == "jumping_smash") Play("Sounds/SwipeAttackLand");
    SetVelocity({0, 0}, false);
    contact.SetParent(other);
  }

  // Crushing: a crate coming down on his head while he stands kills him.
  if (other.Tag() == "Box" && contactReport.pointCount > 0 &&
      contactReport.points[0].y > self.Position().y && contact.Exists() && contact.Parent() &&
      StateHas("standing")) {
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

  // Dive strike: the faster the dive, the harder the sword hits.
  if (other.Tag() == "Enemy" && State() == "jumping_smash") {
    const float d = Abs(Round(Velocity().y * 600));
    Vector3 s = other.LocalScale();
    s.z -= d;
    other.SetLocalScale(s);
    MakeDamageNumber(other, d);
  }
}

void Actions_Player::OnContactStay(const Contact& contactReport) {
  if (contactReport.other.Tag() != "Explosion") return;
  Object self = GetObject();
  Vector3 s = self.LocalScale();
  s.z -= 300 * Time::DeltaTime();
  self.SetLocalScale(s);
}
