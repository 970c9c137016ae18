// The aim mark: where the hero's next jump or throw goes when keys or a controller aim.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"
#include "settings/Controls.h"
#include "ui/Menu_View.h"

namespace {
constexpr float kMarkScale = 0.6f;  // of the 64-pixel picture: about half a crate
}  // namespace

void Script_Game::AimMarkStep() {
  const bool show = player.ActiveSelf() && AimShown();
  if (!show) {
    if (aimMark.Exists()) aimMark.SetActive(false);
    return;
  }
  if (!aimMark.Exists()) {
    aimMark = Scene::Create("AimMark");
    aimMark.SetTag("UI");  // cleared with the round's overlay
    aimMark.AddSprite(Resources::LoadSprite("Gui/AimMark"));
  }
  aimMark.SetActive(true);
  const Vector2 at = Screen::ToWorld(LastAimPixel());
  // In front of the arena and the hero, behind the overlay; as large on screen at every zoom.
  const float k = kMarkScale * cameraLens.OrthographicSize() / kDesignHalfHeight;
  aimMark.SetPosition({at.x, at.y, mainCamera.Position().z + 9});
  aimMark.SetLocalScale({k, k, 0});
}
