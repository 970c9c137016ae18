// Death: detection, taking the hero out of play, the countdown, and the death screen's build,
// fade-in and buttons.
#include <cstdio>

#include "round/Script_Game.h"
#include "screens/Menu_Input.h"
#include "screens/Script_Menu.h"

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
  player.SetActive(false);
  Script_Menu::soundfx.SetClip(Resources::LoadAudioClip("Sounds/PlayerDeath"));
  Script_Menu::soundfx.Play();
  Script_Menu::music.Stop();
  KeepBestScore();

  const float W = static_cast<float>(Screen::Width());
  const float H = static_cast<float>(Screen::Height());
  const float s = H / 640;
  const float y = H / 2 - 20 - static_cast<float>(25 * Screen::Height()) / 640;
  healthBar.SetLocalScale({0, 0.5f * s, 0});
  healthBar.SetLocalPosition({30 - W / 2, y, 0});
  healthBar.SetSpriteColor({1, 0, 0, 0.5f});
  healthBarBack.SetLocalScale({2.5f * s, 0.5f * s, 0});
  healthBarBack.SetLocalPosition(
      {30 - W / 2 + static_cast<float>(125 * Screen::Height()) / 640, y, 0});
  healthBarBack.SetSpriteColor({0.05f, 0.05f, 0.05f, 0.5f});
}

void Script_Game::DeathCountdown() {
  // First the two seconds until the death screen, then its one-second fade-in.
  if (deathWait > 0) {
    if (!player.ActiveSelf()) deathWait -= Time::DeltaTime();
  } else {
    deathWait = 0;
  }
}

void Script_Game::DeathScreenFade() {
  const Color faded{1, 1, 1, (1 - deathWait) * 0.8f};
  for (Object o : deathContent) {
    if (o.HasSprite()) o.SetSpriteColor(faded);
    if (o.HasText()) o.SetTextColor(faded);
  }
  FollowBestScoreRow();

  // The buttons take presses only once the screen is fully shown.
  if (deathWait != 0 || !Input::PrimaryPressed()) return;
  const Vector2 p = MenuPointer();
  const float h = cameraLens.OrthographicSize();
  const float k = h / 3.2f;
  const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  const Vector3 cam = mainCamera.Position();
  // GameReset clears the list's objects, so walk a copy.
  const std::vector<Object> content = deathContent;
  for (Object o : content) {
    const Vector3 pos = o.Position();
    const Rect r{(pos.x - 1.5f - cam.x + h * aspect) / k, (pos.y + 0.4f - cam.y - h) / k, 3, -0.8f};
    const bool inside = InBounds(p, r);
    Debug::Log(inside ? "True" : "False");
    Debug::Log(RectText(r) + "    " + PointText(p));
    const std::string& name = o.Name();
    if (!inside || name.find("button") == std::string::npos) continue;
    Script_Menu::soundfx.SetClip(Resources::LoadAudioClip("Sounds/ButtonPress"));
    Script_Menu::soundfx.Play();
    if (name.find("Menu") != std::string::npos) {
      Debug::Log("Menu");
      Script_Menu::IsChanging = true;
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

  const float h = cameraLens.OrthographicSize();
  const float k = h / 3.2f;
  const float hA = h * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  const Vector3 cam = mainCamera.Position();

  struct Piece {
    const char* name;
    Vector3 offset;
    float scale;
    const char* sprite;  // or null for a text
    std::string text;
    bool left;  // texts: anchored and aligned left, else right
  };
  const Piece pieces[] = {
      {"DeathBack", {0, 0, 8}, k, "Menu/MenuBack", "", false},
      {"Title", {0, h - k, 7.9f}, k, "Menu/Death/TitleDeath.fw", "", false},
      {"textTitleTime",
       {2.48f * k - hA, h - 2.5f * k, 7.9f},
       k / 7.5f,
       nullptr,
       "ROUND TIME:",
       true},
      {"textValueTime",
       {8.88f * k - hA, h - 2.5f * k, 7.9f},
       k / 7.5f,
       nullptr,
       FormatClock(roundTime),
       false},
      {"textTitleScore",
       {2.48f * k - hA, h - 3.5f * k, 7.9f},
       k / 7.5f,
       nullptr,
       "TOTAL SCORE:",
       true},
      {"textValueScore",
       {8.88f * k - hA, h - 3.5f * k, 7.9f},
       k / 7.5f,
       nullptr,
       std::to_string(FloorToInt(scoreTotal)),
       false},
      {"buttonToMenu",
       {3.98f * k - hA, h - 5 * k, 7.9f},
       k,
       "Menu/Death/ButtonToMenu.fw",
       "",
       false},
      {"buttonPlayAgain",
       {7.38f * k - hA, h - 5 * k, 7.9f},
       k,
       "Menu/Death/ButtonPlayAgain.fw",
       "",
       false},
  };

  deathContent.clear();
  for (const Piece& piece : pieces) {
    Object o = Scene::Create(piece.name);
    o.SetPosition(cam + piece.offset);
    o.SetLocalScale({piece.scale, piece.scale, piece.scale});
    if (piece.sprite) {
      o.AddSprite(Resources::LoadSprite(piece.sprite));
    } else {
      o.AddText(piece.text);
      o.SetTextAnchor(piece.left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
      o.SetTextAlignment(piece.left ? TextAlignment::Left : TextAlignment::Right);
    }
    deathContent.push_back(o);
  }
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

  Script_Menu::music.SetClip(Resources::LoadAudioClip("Music/Sad Tetris"));
  Script_Menu::music.Play();
  deathWait = 1;
}
