// The reference round every drawing and frame benchmark measures, built the same way each time.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "bench/Reference_Round.h"

#include "actors/Actions_Enemy.h"
#include "actors/Actions_Projectile.h"
#include "actors/Damage_Number.h"
#include "bench/Bench_Host.h"
#include "engine/Internal.h"
#include "engine/host/Host.h"
#include "round/Crate_Factory.h"
#include "round/Script_Game.h"
#include "screens/Script_Menu.h"

namespace bench {

InputFrame Screen1136() {
  InputFrame in;
  in.screenWidth = 1136;
  in.screenHeight = 640;
  return in;
}

void ResetScene() {
  scene::Clear();
  Script_Menu::IsChanging = false;
  Script_Menu::DoorStatus = 0;
}

void Towers(int crates, int lanes, int height) {
  int made = 0;
  // Both loops also stop at `crates`, so the last tower may be short; asking for more than lanes *
  // height makes only lanes * height.
  for (int lane = 0; lane < lanes && made < crates; ++lane)
    for (int level = 1; level <= height && made < crates; ++level, ++made)
      SpawnCrate("Box17", {LaneCentre(lane, lanes), static_cast<float>(level), -0.4f});
}

// Nothing here opens the host, so callers run EnsureHost first.
void BuildReferenceRound(Zoom zoom) {
  ResetScene();
  // The robots' flight and aim and the damage numbers' drift are random: one seed, one layout.
  Random::Seed(21);
  StartQuietRound(30);
  // The Script_Game object is looked up in the scene, so this has to follow StartQuietRound, which
  // builds it.
  if (zoom == Zoom::Play) Scene::Find("Script_Game").GetBehaviour<Script_Game>()->introzoom = 0;
  // 30 lanes of 10 make exactly 300; the lane count must match the floor given to StartQuietRound,
  // or the towers stand off its lanes.
  Towers(300, 30, 10);
  Object hero = Scene::Find("Player");
  const Vector3 at = hero.Position();
  for (int i = 0; i < 50; ++i) {
    Object robot = Scene::Create("Enemy");
    robot.SetTag("Enemy");
    robot.SetPosition(at + Vector3{-4.0f + 0.16f * i, 3.0f + (i % 5) * 0.5f, 0});
    // Robots 0, 10, 20, 30 and 40 get scale 0.2, the other 45 get 0.12.
    const float s = (i % 10 == 0 ? 5.0f : 3.0f) / 25;
    robot.SetLocalScale({s, s, 0});
    robot.AddBehaviour<Actions_Enemy>();
  }
  for (int i = 0; i < 20; ++i) {
    Object shot = Scene::Create("Player_Shuriken");
    shot.SetTag("Projectile");
    shot.SetPosition(at + Vector3{0, 1, -0.2f});
    shot.SetLocalScale({2.0f / 3, 2.0f / 3, 18.0f * i});
    shot.AddSprite(Resources::LoadSprite("Weapons/Shot"));
    shot.AddCircleColliderFitted();
    shot.AddBehaviour<Actions_Projectile>();
  }
  for (int i = 0; i < 40; ++i) Host::RunFrame(Screen1136(), kFrame, false);
  // Made after the 40 frames, so the numbers are still new when the caller runs its next frame.
  // They spread from 2 left to 1.6 right of where the hero stood before those frames.
  for (int i = 0; i < 10; ++i) {
    Object target = Scene::Create("marker");
    target.SetPosition(at + Vector3{-2.0f + 0.4f * i, 2, 0});
    MakeDamageNumber(target, 25);
  }
}

float CameraHalfHeight() {
  // Gives 0 when there is no main camera object or it has no camera part.
  const ObjectData* camera = scene::Get(scene::MainCamera().Id());
  return camera && camera->camera ? camera->camera->halfHeight : 0;
}

}  // namespace bench
