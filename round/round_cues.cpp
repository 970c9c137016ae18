// What the round shows so that no death comes unseen: the warning marks over crates falling
// out of sight onto the hero, the splash where he drops into the lava, and the death screen's
// line saying what ended the round.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Actions_Player.h"
#include "round/Script_Game.h"
#include "ui/Menu_View.h"

namespace {

// The death screen's line, by what hurt the hero last; a fall has its own.
const char* CauseText(const std::string& cause) {
  if (cause == "crushed") return "CRUSHED BY A CRATE";
  if (cause == "blast") return "CAUGHT IN A BLAST";
  if (cause == "shot") return "SHOT DOWN BY A ROBOT";
  if (cause == "fell") return "FELL INTO THE LAVA";
  return "";
}

// The line's place on the design area: between the title and the round time, centred.
constexpr float kCauseRow = 1.8f;

}  // namespace

void Script_Game::LoadCues() {
  // Loaded with the round, not at the first hit or fall: no decoding in the middle of play.
  Resources::LoadAudioClip("Sounds/Hurt");
  Resources::LoadAudioClip("Sounds/LavaSplash");
  Resources::LoadSprite("Sprites/LavaSplash");
  Resources::LoadSprite("Gui/CrateWarning");
}

void Script_Game::WarnOfCrates() {
  // A falling crate still above the view whose width meets the hero's gets a mark at the view's
  // top edge, right over it, until it comes into sight: whatever the zoom, he sees it coming.
  size_t used = 0;
  if (player.ActiveSelf()) {
    const Rect hero = player.ColliderBounds();
    const float h = cameraLens.OrthographicSize();
    const Vector3 cam = mainCamera.Position();
    const float top = cam.y + h;
    const float k = h / kDesignHalfHeight;
    for (Object crate : fallingCrates) {
      if (!crate || crate.DestroyPending()) continue;
      const Rect c = crate.ColliderBounds();
      const bool over = c.x < hero.x + hero.width && hero.x < c.x + c.width;
      if (!over || c.y < top) continue;
      if (used == crateWarnings.size()) {
        Object mark = Scene::Create("CrateWarning");
        mark.SetTag("UI");
        mark.AddSprite(Resources::LoadSprite("Gui/CrateWarning"));
        crateWarnings.push_back(mark);
      }
      Object mark = crateWarnings[used++];
      // In front of the arena, behind the death screen and the pause panel.
      mark.SetPosition({c.x + c.width / 2, top - 0.4f * k, cam.z + 9});
      mark.SetLocalScale({0.3f * k, 0.3f * k, 0.3f * k});
    }
  }
  while (crateWarnings.size() > used) {
    Scene::Destroy(crateWarnings.back());
    crateWarnings.pop_back();
  }
}

void Script_Game::LavaSplash() {
  // Once a life, as his feet go under the lava's surface (the floor's top) beyond the floor's
  // ends: the view's lower edge stays at the floor, so this is the last of him a player sees.
  if (splashed || !player.ActiveSelf()) return;
  const Rect hero = player.ColliderBounds();
  const Rect floor = ground.ColliderBounds();
  const float surface = floor.y + floor.height;
  const bool beyond = hero.x + hero.width <= floor.x || hero.x >= floor.x + floor.width;
  if (!beyond || hero.y >= surface) return;
  splashed = true;
  Object splash = Scene::Create("LavaSplash");
  splash.SetTag("Particle");  // faded out and removed with the round's other particles
  splash.AddSprite(Resources::LoadSprite("Sprites/LavaSplash"));
  splash.SetLocalScale({0.6f, 0.6f, 0.6f});
  // Its ring on the surface, in front of the lava and the floor.
  splash.SetPosition({hero.x + hero.width / 2, surface + 0.6f, -0.45f});
  Audio::Play(SoundSource::Hero, Resources::LoadAudioClip("Sounds/LavaSplash"));
}

void Script_Game::NoteDeathCause() {
  // Health used up: what hurt him last; health left: he fell out of the arena.
  deathCause = "fell";
  if (player.LocalScale().z <= 0) {
    const auto* hero = player.GetBehaviour<Actions_Player>();
    deathCause = hero ? hero->hurtCause : "";
  }
}

void Script_Game::BuildCauseLine() {
  const char* text = CauseText(deathCause);
  if (!*text) return;
  causeLine = Scene::Create("textCause");
  causeLine.SetTag("UI");
  causeLine.AddText(text);
  causeLine.SetFontSize(24);
  causeLine.SetFontStyle(FontStyle::Bold);
  causeLine.SetTextAnchor(TextAnchor::MiddleCenter);
  causeLine.SetTextAlignment(TextAlignment::Center);
  FollowCauseLine();
}

void Script_Game::FollowCauseLine() {
  // On the design area fitted into the view, like the rest of the death screen, and faded in
  // with it; a warm colour sets it apart from the figures below.
  if (!causeLine || deathContent.size() < 3) return;
  const float k = DesignScale(cameraLens.OrthographicSize(), ScreenAspect());
  const Vector3 cam = mainCamera.Position();
  const float top = cam.y + kDesignHalfHeight * k;
  causeLine.SetPosition({cam.x, top - kCauseRow * k, cam.z + 7.9f});
  causeLine.SetLocalScale(deathContent[2].LocalScale());
  causeLine.SetTextColor({1, 0.75f, 0.45f, deathContent[2].TextColor().a});
}
