// The crate pass: falling, landing one unit above the support, the load and drill and glass
// breaks, the hero's ride on his crate and the destruction of the listed crates.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "actors/Actions_Player.h"
#include "round/Crate_Effects.h"
#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"

namespace {

constexpr Vector2 kDown{0, -1};

// Adds `index` to the destroy list unless it is there already; true when it was added.
bool ListOnce(std::vector<int>& list, int index) {
  if (std::find(list.begin(), list.end(), index) != list.end()) return false;
  list.push_back(index);
  return true;
}

int IndexOf(const std::vector<Object>& crates, Object crate) {
  auto it = std::find(crates.begin(), crates.end(), crate);
  return it == crates.end() ? -1 : static_cast<int>(it - crates.begin());
}

// The sound of a crate that breaks: shattered glass, drilled through, or crushed.
void PlayBreak(const char* clip) { Audio::PlayOneShot(Resources::LoadAudioClip(clip)); }

}  // namespace

std::vector<GameStatics::CrateOverHead> GameStatics::cratesOverHead;

void Script_Game::CratePass() {
  const float dt = Time::DeltaTime();
  // Crates fall 0.1 units per 60th of a second at movementSpeed 1: 6 x movementSpeed units a
  // second.
  const float fall = dt * 0.1f * 60 * MenuStatics::movementSpeed;

  Object marker = Scene::Find(player.Name() + "_contact");
  const Vector3 p0 = marker ? marker.Position() : Vector3{};

  destroyList.clear();
  fallingCrates.clear();
  Scene::FindAllWithTag("Box", crates);
  NoteCratesOverHead();

  for (size_t i = 0; i < crates.size(); ++i) {
    Object crate = crates[i];
    // Swept away by a blast this frame: it no longer lands, breaks or goes off.
    if (crate.DestroyPending()) continue;
    const Vector3 c = crate.Position();

    // Support probe: this frame's fall plus half a crate, so a crate stops as soon as the gap
    // below it is at most one fall step and never passes through its support.
    Physics::RayCastAll({c.x, c.y}, kDown, fall + 0.5f, hits);
    Object support;
    for (const RayHit& hit : hits) {
      if (hit.object == crate) continue;
      if (hit.object.Tag() == "Box" || hit.object.Name() == "Ground") {
        support = hit.object;
        break;
      }
    }
    if (!support) {
      crate.SetPosition({c.x, c.y - fall, c.z});
      fallingCrates.push_back(crate);
      continue;
    }

    const float ys = support.Position().y;
    const float restY = ys + 1;
    const bool wasResting = c.y == restY;
    // A crate coming down onto one that is still falling, or lands lower in this pass, does not
    // rest on it where it is: it comes down no lower than where that one ends the pass and
    // lands on it in a later frame. (In a long frame its probe reaches far below.)
    if (!wasResting && support.Tag() == "Box") {
      const float end = SupportEnd(support, i, fall);
      if (end < ys) {
        crate.SetPosition({c.x, std::max(c.y - fall, end + 1), c.z});
        fallingCrates.push_back(crate);
        continue;
      }
    }
    // A resting crate is left untouched, so the physics has nothing to re-sync for it.
    if (!wasResting) {
      crate.SetPosition({c.x, restY, c.z});
      // Landed this frame, on the floor or a crate (again, when the one below it broke).
      Audio::PlayOneShot(Resources::LoadAudioClip("Sounds/CrateLand"));
    }
    topHeight = std::max(topHeight, RoundToInt(restY + 10));

    // Column test: everything below this crate, however far. Listed crates are still in the
    // scene, so they keep holding up the crates treated after them in this pass.
    Physics::RayCastAll({c.x, restY - 0.5f}, kDown, Physics::kUnlimited, hits);
    const bool driller = crate.Name() == "Driller";
    for (const RayHit& hit : hits) {
      Object below = hit.object;
      if (below.Tag() != "Box" || below.DestroyPending()) continue;
      const int d = RoundToInt(restY - below.Position().y);
      const bool overloaded = RoundToInt(below.LocalScale().z) < d;
      const bool drilled = driller && d == 1;
      const bool glassHit = below.Name() == "Glass" && !wasResting && below != crate;
      if (!overloaded && !drilled && !glassHit) continue;
      const int index = IndexOf(crates, below);
      if (index < 0 || !ListOnce(destroyList, index)) continue;
      PlayBreak(glassHit ? "Sounds/GlassBreak" : drilled ? "Sounds/Drill" : "Sounds/CrateBreak");
      RunCrateEffect(below, crate, crates);
    }

    if (crate.Name() == "InstaBomb") {
      ListOnce(destroyList, static_cast<int>(i));
      MakeExplosion(crate.Position());
    }
  }

  // Ride: the marker hangs on the hero's support, so it moved exactly as that crate did.
  if (player.ActiveSelf() && marker) {
    const Vector3 p1 = marker.Position();
    if (!(p1 == p0)) {
      const float before = player.ColliderBounds().y;
      player.SetPosition(player.Position() + (p1 - p0));
      KeepAboveFloor(before);
    }
  }

  for (int index : destroyList) Scene::Destroy(crates[static_cast<size_t>(index)]);
}

void Script_Game::KeepAboveFloor(float bottomBefore) {
  // A hero hanging under a falling crate that comes down over the floor is set down on the
  // floor's top, not carried into it; he goes on climbing his crate from there. However far a
  // long frame's ride would take him, it never takes him from above the floor's top to below it.
  const Rect hero = player.ColliderBounds();
  const Rect floor = ground.ColliderBounds();
  const float top = floor.y + floor.height;
  const bool overFloor = hero.x < floor.x + floor.width && floor.x < hero.x + hero.width;
  const bool into = hero.y < top && hero.y + hero.height > top;
  const bool through = hero.y < top && bottomBefore >= top - 1e-4f;
  if (overFloor && (into || through))
    player.SetPosition(player.Position() + Vector3{0, top - hero.y, 0});
}

float Script_Game::SupportEnd(Object support, size_t index, float fall) {
  // Where `support` ends this pass: where it is once treated (it comes before the crate at
  // `index`), else where its own probe takes it.
  if (std::find(fallingCrates.begin(), fallingCrates.end(), support) != fallingCrates.end())
    return support.Position().y;
  const int at = IndexOf(crates, support);
  const float y = support.Position().y;
  if (at >= 0 && static_cast<size_t>(at) < index) return y;
  Physics::RayCastAll({support.Position().x, y}, kDown, fall + 0.5f, supportHits);
  for (const RayHit& hit : supportHits) {
    if (hit.object == support) continue;
    if (hit.object.Tag() == "Box" || hit.object.Name() == "Ground")
      return hit.object.Position().y + 1;
  }
  return y - fall;
}

void Script_Game::NoteCratesOverHead() {
  // A crate crushes only by coming down onto him: what lies beside, below or around him now
  // (the crate he hung from, rode or dived off) never does, however it moves next.
  const double now = Time::Now();
  std::erase_if(cratesOverHead, [&](const CrateOverHead& e) {
    return !e.crate || now - e.seen >= Time::kStep - 1e-6;
  });
  if (!player.ActiveSelf()) return;
  const Rect hero = player.ColliderBounds();
  const float head = hero.y + hero.height;
  for (Object crate : crates) {
    const Rect c = crate.ColliderBounds();
    const bool over = c.x < hero.x + hero.width && hero.x < c.x + c.width;
    if (!over || c.y < head) continue;
    auto it = std::find_if(cratesOverHead.begin(), cratesOverHead.end(),
                           [&](const CrateOverHead& e) { return e.crate == crate; });
    if (it == cratesOverHead.end())
      cratesOverHead.push_back({crate, now});
    else
      it->seen = now;
  }
}

bool GameStatics::WasOverHead(Object crate) {
  return std::any_of(cratesOverHead.begin(), cratesOverHead.end(),
                     [&](const CrateOverHead& e) { return e.crate == crate; });
}
