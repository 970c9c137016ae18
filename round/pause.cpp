// The round's pause: Esc, P or a lost window focus freeze the round under a panel with Resume,
// Options, Menu and Quit; the music plays on quietly meanwhile.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"
#include "settings/Controls.h"
#include "settings/Menu_Statics.h"
#include "settings/Options_Opener.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

namespace {

// Actors whose behaviours stop with the round; a restart or the way back destroys them all.
const char* const kFrozenTags[] = {"Player", "Enemy", "Projectile", "Explosion", "Particle"};

constexpr float kPausedMusic = 0.25f;  // of the music's volume before the pause

struct PanelPiece {
  const char* name;
  const char* sprite;
  float y;  // design units above the view's centre
  float z;  // in front of the camera
};

// The panel in the menus' style: their back panel, a title and three of their buttons.
const PanelPiece kPanel[] = {
    {"PauseBack", "Menu/MenuBack", 0, 8},
    {"PauseTitle", "Menu/Pause/TitlePause", 2.2f, 7.9f},
    {"buttonResume", "Menu/Pause/ButtonResume", 0.9f, 7.9f},
    {"buttonOptions", "Menu/Pause/ButtonOptions", 0, 7.9f},
    {"buttonMenu", "Menu/Death/ButtonToMenu.fw", -0.9f, 7.9f},
    {"buttonQuit", "Menu/Pause/ButtonQuit", -1.8f, 7.9f},
};

}  // namespace

void Script_Game::Pause() {
  paused = true;
  if (aimMark.Exists()) aimMark.SetActive(false);
  frozen.clear();
  frozenOwners.clear();
  for (const char* tag : kFrozenTags) {
    Scene::FindAllWithTag(tag, tagged);
    for (Object o : tagged) {
      for (Behaviour* b : o.Behaviours()) {
        if (!b->Enabled()) continue;
        b->SetEnabled(false);
        frozen.push_back(b);
        frozenOwners.push_back(o);
      }
    }
  }
  // The round's sounds stop behind the panel; the music plays on quietly.
  for (SoundSource source : {SoundSource::Hero, SoundSource::Projectile, SoundSource::Round})
    Audio::SetSourceGain(source, 0);
  pausedMusicVolume = MenuStatics::music.Volume();
  MenuStatics::music.SetVolume(pausedMusicVolume * kPausedMusic);
  // The round stands still behind a dim veil, as behind the death screen. At the depth of the
  // panel's back and of the overlay (the health bar, clock and score), made before the one and
  // after the other, it is drawn between them: the overlay dims with the round, not through it.
  Object veil = AddVeil(GetObject(), mainCamera.Position().z + kPanel[0].z);
  SetVeilOpacity(veil, 1);
  for (const PanelPiece& piece : kPanel) {
    Object o = Scene::Create(piece.name);
    o.SetTag("UI");  // cleared with the round's overlay by a restart or the way back
    o.AddSprite(Resources::LoadSprite(piece.sprite));
    if (&piece == &kPanel[0]) o.SetSpriteSlices(kPanelSlices);
    o.SetSpriteColor(kBaseColor);
    pausePanel.push_back(o);
  }
  LayOutPausePanel();
  veil.SetParent(pausePanel[0]);  // goes with the panel, at its depth
  HoldFrozenRound();
}

// The round, the overlay, the veil and the panel's back stand still: the engine may keep their
// picture and draw only the title and the buttons again. From the frame of the pause on, so that
// one frame draws it all.
void Script_Game::HoldFrozenRound() {
  Screen::HoldPictureBehind(mainCamera.Position().z + kPanel[0].z);
}

// The panel keeps the menus' 1136 x 640 design proportions, fitted into the view whatever the
// window's shape, and follows the window while the round stands still.
void Script_Game::LayOutPausePanel() {
  const float h = cameraLens.OrthographicSize();
  const float s = DesignScale(h, ScreenAspect());
  const Vector3 cam = mainCamera.Position();
  for (size_t i = 0; i < pausePanel.size() && i < std::size(kPanel); ++i) {
    pausePanel[i].SetPosition({cam.x, cam.y + kPanel[i].y * s, cam.z + kPanel[i].z});
    pausePanel[i].SetLocalScale({s, s, s});
  }
  // The back panel covers the whole view, not only the design area.
  if (!pausePanel.empty()) pausePanel[0].SetLocalScale(PanelCover(h, ScreenAspect()));
}

void Script_Game::ClosePausePanel() {
  Screen::ReleasePicture();
  for (Object o : pausePanel) Scene::Destroy(o);
  pausePanel.clear();
  MenuStatics::music.SetVolume(pausedMusicVolume);
  if (!leavingPaused)
    for (SoundSource source : {SoundSource::Hero, SoundSource::Projectile, SoundSource::Round})
      Audio::SetSourceGain(source, 1);
}

bool Script_Game::PauseStep() {
  // The pause keys (Esc, P, a controller's Start) pause and resume; on the panel, going back
  // (Esc, Backspace, a controller's B) resumes as well.
  const bool toggle = ActionPressed(Action::Pause) || (paused && ActionPressed(Action::Back));
  if (resuming) {
    // Thawed a frame after the press, so that the press on Resume is not also the hero's jump.
    resuming = false;
    paused = false;
    for (size_t i = 0; i < frozen.size(); ++i)
      if (frozenOwners[i].Exists()) frozen[i]->SetEnabled(true);
    frozen.clear();
    frozenOwners.clear();
  }
  if (!paused) {
    // Only a live round pauses: the death screen and the doors have their own ways on.
    const bool live = player.ActiveSelf() && !MenuStatics::IsChanging && !ended;
    if (live && (toggle || Input::FocusLost())) Pause();
    // On a touch screen the host draws a pause control, which taps as the key P.
    if (live && !paused) Input::OfferPauseControl();
    return paused;
  }
  if (leavingPaused) return true;
  // The Options screen in front takes every key and press; the panel waits hidden behind it.
  const bool inOptions = static_cast<bool>(Scene::Find("Options"));
  for (Object o : pausePanel) o.SetActive(!inOptions);
  if (inOptions) {
    Screen::ReleasePicture();
    return true;
  }
  LayOutPausePanel();
  HoldFrozenRound();
  if (QuitQuestionStep()) return true;
  if (toggle) {
    ClosePausePanel();
    resuming = true;
    return true;
  }
  if (!Input::PrimaryPressed()) return true;

  const Vector2 world = Screen::ToWorld(Input::PointerPosition());
  for (Object o : pausePanel) {
    const std::string& name = o.Name();
    if (!Contains(name, "button")) continue;
    const Vector3 c = o.Position();
    const float s = o.LocalScale().x;
    if (!InBounds(world, {c.x - 1.5f * s, c.y + 0.4f * s, 3 * s, -0.8f * s})) continue;
    PlayClick();
    if (Contains(name, "Resume")) {
      ClosePausePanel();
      resuming = true;
    } else if (Contains(name, "Options")) {
      OpenOptions(true);
    } else if (Contains(name, "Menu")) {
      // The round's own way back, doors and all; the round stays frozen and silent behind them.
      leavingPaused = true;
      ClosePausePanel();
      MenuStatics::IsChanging = true;
    } else if (Contains(name, "Quit")) {
      const Vector3 cam = mainCamera.Position();
      const float k = DesignScale(cameraLens.OrthographicSize(), ScreenAspect());
      quitting.Open("END THIS GAME?", {cam.x, cam.y, cam.z + 7.5f}, k, "UI");
    }
    break;
  }
  return true;
}

// The question QUIT asks, over the pause panel: NO or Esc goes back to the panel, YES ends the
// game. True while it is up (the panel takes nothing else).
bool Script_Game::QuitQuestionStep() {
  if (!quitting.IsOpen()) return false;
  const Vector3 cam = mainCamera.Position();
  quitting.LayOut({cam.x, cam.y, cam.z + 7.5f},
                  DesignScale(cameraLens.OrthographicSize(), ScreenAspect()));
  const ConfirmPanel::Answer answer = quitting.Step(Screen::ToWorld(Input::PointerPosition()));
  if (answer == ConfirmPanel::Answer::None) return true;
  PlayClick();
  quitting.Close();
  if (answer == ConfirmPanel::Answer::Yes) Application::Quit();
  return true;
}
