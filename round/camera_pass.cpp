// Lava, camera follow and zoom.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"
#include "settings/User_Settings.h"
#include "ui/Menu_View.h"

namespace {
constexpr float kCalmZoomRate = 10;  // of the way to the zoom asked for, a second
}  // namespace

void Script_Game::CameraPass() {
  const float dt = Time::DeltaTime();
  Vector3 cam = mainCamera.Position();

  // The lava follows the camera at half its pace.
  Vector3 l = lava.Position();
  lava.SetPosition({cam.x / 2, l.y, l.z});

  // Also after his death: the camera stays where the hero died.
  const Vector3 hero = player.Position();
  cam = {hero.x, hero.y, cam.z};

  if (introzoom != 0) {
    if (introzoom > 0) introzoom -= dt * 20 / 1.5f;
    if (introzoom < 0) introzoom = 0;
  }

  if (player.ActiveSelf()) {
    const Vector3 v = player_anim.LocalScale();
    float target = introzoom + 10 - 10 * Length(Vector2{v.x, v.y});
    if (target < 6) target = 6;
    // The calm camera eases towards the zoom over a few steps (a fifth of the way at 50 steps a
    // second) instead of jumping with every change of the hero's speed; the intro is as ever.
    if (PlayerSettings().calmCamera && introzoom == 0)
      zoom += (target - zoom) * std::min(1.0f, kCalmZoomRate * dt);
    else
      zoom = target;
  } else {
    zoom = zoom * 0.9f + static_cast<float>(MenuStatics::deathAsymptope) / 10;
  }

  const float halfHeight = 10 / zoom * kDesignHalfHeight;
  cameraLens.SetOrthographicSize(halfHeight);
  const float b = 10 / zoom;
  background.SetLocalScale({b, b, b});

  // The view's lower edge never goes below the floor's centre line.
  if (cam.y < halfHeight) cam.y = halfHeight;
  mainCamera.SetPosition(cam);
}
