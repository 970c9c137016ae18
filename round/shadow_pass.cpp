// Fair warning: every falling crate casts a faint shade on whatever it will land on (a crate,
// the floor or the hero), darker as it nears. It only draws: nothing of the round changes.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"
#include "settings/User_Settings.h"

namespace {

constexpr Vector2 kDown{0, -1};
constexpr float kFaintest = 0.08f;  // a crate far above
constexpr float kDarkest = 0.5f;    // a crate about to land
constexpr float kFadeHeight = 8;    // units of fall over which the shade darkens
// Farther down than this a crate casts none: it is high above the view, and a ray through a
// whole tower would cost more than the rest of the frame.
constexpr float kReach = 12;

bool Lands(Object o) { return o.Tag() == "Box" || o.Tag() == "Player" || o.Name() == "Ground"; }

}  // namespace

void Script_Game::CrateShadows() {
  if (!CrateShadowOn()) return;
  Scene::FindAllWithTag("Box", shaded);
  for (Object crate : shaded) {
    if (crate.DestroyPending()) continue;
    const Vector3 c = crate.Position();
    // Resting crates have their support within a hair of their lower face: a short probe tells
    // them apart before the long one.
    Physics::RayCastAll({c.x, c.y}, kDown, 0.51f, shadeHits);
    bool resting = false;
    for (const RayHit& hit : shadeHits)
      resting = resting || (hit.object != crate && Lands(hit.object));
    if (resting) continue;
    Physics::RayCastAll({c.x, c.y}, kDown, kReach, shadeHits);
    for (const RayHit& hit : shadeHits) {
      if (hit.object == crate || !Lands(hit.object)) continue;
      const float gap = hit.distance - 0.5f;  // from the crate's lower face
      const float near = gap < kFadeHeight ? 1 - gap / kFadeHeight : 0;
      // Across the crate's width, over the top of what it will land on, a little in front.
      Shades::Add({c.x - 0.5f, hit.point.y - 0.3f, 1, 0.3f}, hit.object.Position().z - 0.01f,
                  kFaintest + (kDarkest - kFaintest) * near);
      break;
    }
  }
}
