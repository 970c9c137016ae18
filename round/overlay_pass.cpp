// The round's overlay: the health bar, and the round clock and score.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"

void Script_Game::HealthBar() {
  if (player.ActiveSelf()) PlaceHealthBar(player.LocalScale().z);
}

void Script_Game::PlaceHealthBar(float h) {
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
