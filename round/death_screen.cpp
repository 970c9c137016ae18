// Death: detection, taking the hero out of play, the countdown, and the death screen's build,
// fade-in and buttons.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <iterator>

#include "round/Script_Game.h"
#include "settings/Controls.h"
#include "settings/Menu_Statics.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

namespace {

std::string RectText(Rect r) {
  char line[96];
  std::snprintf(line, sizeof line, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width,
                r.height);
  return line;
}

std::string PointText(Vector2 p) {
  char line[48];
  std::snprintf(line, sizeof line, "(%.2f, %.2f)", p.x, p.y);
  return line;
}

}  // namespace

void Script_Game::DeathDetection() {
  if (player.LocalScale().z <= 0) PlayerDead();
  if (player.Position().y < -5) PlayerDead();
}

void Script_Game::PlayerDead() {
  if (!player.ActiveSelf()) return;
  NoteDeathCause();
  player.SetActive(false);
  Audio::Play(SoundSource::Hero, Resources::LoadAudioClip("Sounds/PlayerDeath"));
  MenuStatics::music.Stop();
  KeepBestScore();
  PlaceHealthBar(0);  // empty, whatever the health left after a fall into the lava
}

void Script_Game::DeathCountdown() {
  // First the two seconds until the death screen, then its one-second fade-in.
  if (deathWait > 0) {
    if (!player.ActiveSelf()) deathWait -= Time::DeltaTime();
  } else {
    deathWait = 0;
  }
}

namespace {

// The death screen on the design area, in design units from its upper left corner (the panel
// and the title from its centre line), and each object's scale in design units.
struct DeathPiece {
  const char* name;
  float x, y, z;  // x from the left edge (centre line for a centred piece), y from the top edge
  bool centred;
  float scale;
  const char* sprite;  // or null for a text
};
constexpr float kTextScale = 1 / 7.5f;
constexpr DeathPiece kDeathPieces[] = {
    {"DeathBack", 0, kDesignHalfHeight, 8, true, 1, "Menu/MenuBack"},
    {"Title", 0, 1, 7.9f, true, 1, "Menu/Death/TitleDeath.fw"},
    {"textTitleTime", 2.48f, 2.5f, 7.9f, false, kTextScale, nullptr},
    {"textValueTime", 8.88f, 2.5f, 7.9f, false, kTextScale, nullptr},
    {"textTitleScore", 2.48f, 3.5f, 7.9f, false, kTextScale, nullptr},
    {"textValueScore", 8.88f, 3.5f, 7.9f, false, kTextScale, nullptr},
    {"buttonToMenu", 3.98f, 5, 7.9f, false, 1, "Menu/Death/ButtonToMenu.fw"},
    {"buttonPlayAgain", 7.38f, 5, 7.9f, false, 1, "Menu/Death/ButtonPlayAgain.fw"},
};

}  // namespace

void Script_Game::LayOutDeathScreen() {
  // The design area, scaled by k to fit the view whatever the screen's shape, centred on the
  // camera: at 1136 x 640 and wider k is the view's half-height / 3.2 and the rows hang from
  // the view's top edge; narrower, the width decides and the area sits in the middle. Laid out
  // again in every frame, so that the screen follows the window like the overlay does.
  const float h = cameraLens.OrthographicSize();
  const float aspect = ScreenAspect();
  const float k = DesignScale(h, aspect);
  const Vector3 cam = mainCamera.Position();
  const float left = cam.x - kDesignHalfWidth * k;
  const float top = cam.y + kDesignHalfHeight * k;
  for (size_t i = 0; i < deathContent.size() && i < std::size(kDeathPieces); ++i) {
    const DeathPiece& piece = kDeathPieces[i];
    const float x = piece.centred ? cam.x : left + piece.x * k;
    deathContent[i].SetPosition({x, top - piece.y * k, cam.z + piece.z});
    const float s = piece.scale * k;
    deathContent[i].SetLocalScale({s, s, s});
  }
  // The panel behind covers the whole view, not only the design area.
  if (!deathContent.empty()) deathContent[0].SetLocalScale(PanelCover(h, aspect));
}

void Script_Game::DeathScreenFade() {
  LayOutDeathScreen();
  const Color faded{1, 1, 1, (1 - deathWait) * 0.8f};
  for (Object o : deathContent) {
    if (o.HasSprite()) o.SetSpriteColor(faded);
    if (o.HasText()) o.SetTextColor(faded);
  }
  SetVeilOpacity(deathVeil, 1 - deathWait);
  FollowBestScoreRow();
  FollowCauseLine();

  // The buttons take presses only once the screen is fully shown; Esc then goes to the menu,
  // as its button does.
  if (deathWait != 0) return;
  if (ActionPressed(Action::Back) && !MenuStatics::IsChanging) {
    PlayClick();
    Debug::Log("Menu");
    MenuStatics::IsChanging = true;
    return;
  }
  if (!Input::PrimaryPressed()) return;
  // The pointer where it is drawn, and each button's 3 x 0.8 design units around its centre.
  const Vector2 p = Screen::ToWorld(Input::PointerPosition());
  const float k = DesignScale(cameraLens.OrthographicSize(), ScreenAspect());
  // GameReset clears the list's objects, so walk a copy.
  const std::vector<Object> content = deathContent;
  for (Object o : content) {
    const Vector3 pos = o.Position();
    const Rect r{pos.x - 1.5f * k, pos.y + 0.4f * k, 3 * k, -0.8f * k};
    const bool inside = InBounds(p, r);
    Debug::Log(inside ? "True" : "False");
    Debug::Log(RectText(r) + "    " + PointText(p));
    const std::string& name = o.Name();
    if (!inside || name.find("button") == std::string::npos) continue;
    MenuStatics::soundfx.SetClip(Resources::LoadAudioClip("Sounds/ButtonPress"));
    MenuStatics::soundfx.Play();
    if (name.find("Menu") != std::string::npos) {
      Debug::Log("Menu");
      MenuStatics::IsChanging = true;
    }
    if (name.find("Play") != std::string::npos) {
      Debug::Log("Play");
      GameReset();
    }
  }
}

void Script_Game::BuildDeathScreen() {
  deathScreen = true;
  uiCanvas.SetActive(false);  // hides the health bar, clock and score

  // The texts in table order: two row titles, each followed by its value.
  const std::string texts[] = {"ROUND TIME:", FormatClock(roundTime),
                               "TOTAL SCORE:", std::to_string(FloorToInt(scoreTotal))};
  size_t text = 0;
  deathContent.clear();
  for (const DeathPiece& piece : kDeathPieces) {
    Object o = Scene::Create(piece.name);
    if (piece.sprite) {
      o.AddSprite(Resources::LoadSprite(piece.sprite));
      if (std::string(piece.sprite) == "Menu/MenuBack") o.SetSpriteSlices(kPanelSlices);
    } else {
      // Titles on the left, anchored at their left ends; values on the right, at their right.
      const bool left = text % 2 == 0;
      o.AddText(texts[text++]);
      o.SetTextAnchor(left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
      o.SetTextAlignment(left ? TextAlignment::Left : TextAlignment::Right);
    }
    deathContent.push_back(o);
  }
  LayOutDeathScreen();
  // The round goes on behind the screen, dimmed by one veil just behind its back panel.
  deathVeil = AddVeil(deathContent[0], mainCamera.Position().z + 8.05f);
  SetVeilOpacity(deathVeil, 0);
  for (Object o : deathContent) {
    o.SetTag("UI");
    if (o.Name().find("text") != std::string::npos) {
      o.SetTextColor({1, 1, 1, 0});
      o.SetFontSize(28);
      o.SetFontStyle(FontStyle::Bold);
    } else {
      o.SetSpriteColor({1, 1, 1, 0});
    }
  }

  BuildBestScoreRow();
  BuildCauseLine();

  MenuStatics::music.SetClip(Resources::LoadAudioClip("Music/Sad Tetris"));
  MenuStatics::music.Play();
  // The round goes on behind the screen without a sound: only the death music and the menus'
  // clicks are heard.
  Audio::SetSourceGain(SoundSource::Round, 0);
  Audio::SetSourceGain(SoundSource::Projectile, 0);
  deathWait = 1;
}
