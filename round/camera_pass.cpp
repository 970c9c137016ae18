// Lava, camera follow and zoom, the health bar, and the round clock and score.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"
#include "settings/User_Settings.h"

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

  const float halfHeight = 10 / zoom * 3.2f;
  cameraLens.SetOrthographicSize(halfHeight);
  const float b = 10 / zoom;
  background.SetLocalScale({b, b, b});

  // The view's lower edge never goes below the floor's centre line.
  if (cam.y < halfHeight) cam.y = halfHeight;
  mainCamera.SetPosition(cam);
}

void Script_Game::HealthBar() {
  if (!player.ActiveSelf()) return;
  const float h = player.LocalScale().z;
  const float W = static_cast<float>(Screen::Width());
  const float H = static_cast<float>(Screen::Height());
  const float s = H / 640;
  const float lost = 1 - h / 100;
  const float y = H / 2 - 20 - static_cast<float>(25 * Screen::Height()) / 640;

  healthBar.SetLocalScale({2.5f * h / 100 * s, 0.5f * s, 0});
  healthBar.SetLocalPosition({30 - W / 2 + (125 - lost * 125) * s, y, 0});
  // Green at full health, yellow at half, red at none.
  healthBar.SetSpriteColor(h > 50 ? Color{2 - h / 50, 1, 0, 0.5f} : Color{1, h / 50, 0, 0.5f});

  healthBarBack.SetLocalScale({lost * 2.5f * s, 0.5f * s, 0});
  healthBarBack.SetLocalPosition({30 - W / 2 + (lost * -125 + 250) * s, y, 0});
  healthBarBack.SetSpriteColor({0.05f, 0.05f, 0.05f, 0.5f});
}

void Script_Game::ClockAndScore() {
  // Only while the hero lives: after his death both keep their last value.
  if (!player.ActiveSelf()) return;
  const float dt = Time::DeltaTime();
  roundTime += dt;
  textTime.SetText("TIME: " + FormatClock(roundTime));
  scoreTotal += 4 * dt;
  textScore.SetText("SCORE: " + std::to_string(FloorToInt(scoreTotal)));
}
