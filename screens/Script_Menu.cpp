// The main menu: four buttons slide in, crates fall from the dropper, a press opens a
// sub-menu or leaves the game.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_Menu.h"

#include "round/Script_Game.h"
#include "screens/Script_ContMenu.h"
#include "screens/Script_Logo.h"
#include "screens/Script_SubMenu.h"
#include "settings/Controls.h"
#include "settings/Options_Opener.h"
#include "settings/Settings.h"
#include "ui/Doors.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"

void Script_Menu::Start() {
  Audio::RestoreSourceGains();  // a round's sounds silenced behind its last screen come back
  if (Script_Logo::MASS_PRODUCTION) delayTime = 0.15f;
  waitTime = delayTime;  // the first crate falls at once

  // Doors a round left closed are opened by this menu.
  if (Object top = Scene::Find("TransDoorTop")) {
    doorTop = top;
    doorBottom = Scene::Find("TransDoorBottom");
  }

  mainCamera = Scene::Find("Main Camera");
  title = Scene::Find("Title");
  dropper = Scene::Find("Dropper");
  music = Scene::Find("Music").GetAudioSource();
  soundfx = Scene::Find("SoundFX").GetAudioSource();
  transitionMaterial = Scene::Find("Transition").RendererMaterial();

  // The buttons start off the right edge of the view, 0.6 apart, and slide to their rest places.
  FitMenuView();
  for (size_t i = 0; i < buttonNames.size(); ++i) {
    Object button = Scene::Create("button" + buttonNames[i]);
    button.SetTag("Button");
    button.AddSprite(Resources::LoadSprite("Menu/Buttons/Button" + buttonNames[i]));
    button.SetPosition({SlideStart(i), iniPositions[i].y, -0.2f});
  }

  // The Options gear, in the view's lower right corner: clear of the four buttons, and of the
  // sound switch and pause control a touch screen shows along the top.
  gear = Scene::Create("buttonOptions");
  gear.SetParent(GetObject());
  gear.AddSprite(Resources::LoadSprite("Menu/Options/ButtonGear"));
  PlaceGear();

  MakeCrateGroups();
}

void Script_Menu::PlaceGear() {
  const Vector3 cam = mainCamera.Position();
  const float half = mainCamera.OrthographicSize();
  gear.SetPosition({cam.x + half * ScreenAspect() - kGearInset, cam.y - half + kGearInset, -0.2f});
  gear.SetLocalScale({kGearScale, kGearScale, 1});
  // Only the main menu's own: hidden under the sub-menus, the pages and the Options screen.
  gear.SetActive(!Scene::Find("Menu") && !Scene::Find("SubMenu") && !Scene::Find("Options"));
}

void Script_Menu::Update() {
  const float dt = Time::DeltaTime();
  FitMenuView();
  NoteScreenSize();
  mousePosition = MenuPointer();
  // Start can be pressed while the title is still fading in from black; the menu finishes that
  // fade so the view is never left veiled (the exit fade takes the overlay over later).
  if (!IsExiting && ExitFade >= 1) {
    Color c = transitionMaterial.GetColor();
    if (c.a > 0) {
      c.a = c.a - 0.5f * dt > 0 ? c.a - 0.5f * dt : 0;
      transitionMaterial.SetColor(c);
    }
  }
  SlideButtons(dt);
  if (!AskToLeave()) Press();
  PlaceGear();
  FallAndSpawn(dt);
  DoorStep(dt);
}

float Script_Menu::SlideStart(size_t i) const {
  // 1.5 units past the view's right edge (11.36 at 1136 x 640), one button 0.6 behind another.
  const float right = mainCamera.Position().x + mainCamera.OrthographicSize() * ScreenAspect();
  return right + 1.5f + 0.6f * static_cast<float>(i);
}

void Script_Menu::SlideButtons(float dt) {
  Scene::FindAllWithTag("Button", tagged);
  for (Object button : tagged) {
    for (size_t i = 0; i < buttonNames.size() && i < iniPositions.size(); ++i) {
      if (button.Name() != "button" + buttonNames[i]) continue;
      Vector3 p = button.Position();
      if (p.x > iniPositions[i].x) {
        // 1136 / 350 units a second over the way from 11.36 + 1.5 + 0.6 i at 1136 x 640; on any
        // other view each button covers its own way in that same time.
        const float designWay =
            2 * kDesignHalfWidth + 1.5f + 0.6f * static_cast<float>(i) - iniPositions[i].x;
        const float way = SlideStart(i) - iniPositions[i].x;
        p.x -= 1136.0f / 350 * (designWay > 0 ? way / designWay : 1) * dt;
      } else {
        p.x = iniPositions[i].x;
      }
      button.SetPosition(p);
      break;
    }
  }
}

void Script_Menu::Press() {
  if (Scene::Find("Menu") || Scene::Find("SubMenu") || Scene::Find("Options")) return;
  if (!Input::PrimaryPressed() || IsChanging) return;
  if (InBounds(mousePosition, SpriteArea(gear))) {
    PlayClick();
    OpenOptions(false);
    return;
  }
  for (size_t i = 0; i < buttonNames.size() && i < iniPositions.size(); ++i) {
    // The hit area stays at the rest place, also while the button is still sliding in.
    const Rect area{iniPositions[i].x - 1.5f, iniPositions[i].y + 0.4f, 3, -0.8f};
    if (!InBounds(mousePosition, area)) continue;
    PlayClick();
    if (buttonNames[i] != "Exit") {
      menuCurr = static_cast<int>(i);
      if (buttonNames[menuCurr] == "Play") customGame = false;
      if (buttonNames[menuCurr] == "Custom") customGame = true;
      Object menu = Scene::Create("Menu");
      menu.SetPosition({0, 0, -0.4f});
      menu.AddBehaviour<Script_SubMenu>();
    } else {
      IsChanging = true;
      IsExiting = true;
    }
  }
}

bool Script_Menu::AskToLeave() {
  const Vector3 centre{kDesignHalfWidth, -kDesignHalfHeight, -1.5f};
  if (!leaving.IsOpen()) {
    // Only the menu's own Esc: on a sub-menu, a page or the Options screen it goes back a level
    // instead.
    if (!ActionPressed(Action::Back) || IsChanging || Scene::Find("Menu") ||
        Scene::Find("SubMenu") || Scene::Find("Options"))
      return false;
    PlayClick();
    leaving.Open("LEAVE THE GAME?", centre, 1, "");
    return true;
  }
  leaving.LayOut(centre, 1);
  const ConfirmPanel::Answer answer = leaving.Step(mousePosition);
  if (answer == ConfirmPanel::Answer::None) return true;
  PlayClick();
  leaving.Close();
  if (answer == ConfirmPanel::Answer::Yes) {
    IsChanging = true;
    IsExiting = true;
  }
  return true;
}

void Script_Menu::FallAndSpawn(float dt) {
  Scene::FindAllWithTag("Box", tagged);
  for (Object crate : tagged) {
    Vector3 p = crate.Position();
    p.y -= 0.05f;  // per frame, not per second
    crate.SetPosition(p);
    if (p.y < -6.75f) Scene::Destroy(crate);
  }

  waitTime += dt;
  if (waitTime < delayTime) return;
  waitTime = 0;
  if (Script_Logo::MASS_PRODUCTION) {
    lane += 3;  // 3, 6, 1, 4, 7, 2, 5, 0 and again
    if (lane > 7) lane -= 8;
  } else {
    lane = Random::Int(0, 8);
  }
  Object crate = Scene::Create("Box");
  crate.SetTag("Box");
  crate.AddSprite(RandomCrateSprite());
  crate.SetLocalScale({0.3f, 0.3f, 0});
  crate.SetPosition({static_cast<float>(lane) * 0.75f + 0.85f, -0.65f, -0.2f});
}

void Script_Menu::DoorStep(float dt) {
  KeepDoors(doorTop, doorBottom, mainCamera, DoorStatus);

  if (IsChanging) {
    if (ShutDoors(DoorStatus, dt)) {
      if (IsExiting) {
        ExitFade -= 1.5f * dt;  // black in two thirds of a second
      } else {
        DoorWait += dt;
        if (DoorWait >= 0.3f) {
          DoorWait = 0;
          ChangeToRound();
        }
      }
    }
  } else {
    OpenDoors(DoorStatus, dt);
  }

  PlaceDoors(doorTop, doorBottom, mainCamera.Position(), mainCamera.OrthographicSize(), DoorStatus);

  if (ExitFade < 1) {
    transitionMaterial.SetColor({0, 0, 0, 1 - ExitFade});
    // Asked again every frame, in case the platform lets the first request pass.
    if (ExitFade <= 0) Application::Quit();
  }
}

void Script_Menu::ChangeToRound() {
  music.Stop();
  Scene::Destroy(title);
  Scene::Destroy(dropper);
  Scene::FindAllWithTag("Box", tagged);
  for (Object crate : tagged) Scene::Destroy(crate);
  if (Object menu = Scene::Find("Menu")) Scene::Destroy(menu);
  if (Object page = Scene::Find("SubMenu")) {
    // An open page hides the sub-menu, where finding by name cannot see it.
    if (auto* contMenu = page.GetBehaviour<Script_ContMenu>()) Scene::Destroy(contMenu->menu);
    Scene::Destroy(page);
  }
  for (const std::string& name : buttonNames)
    if (Object button = Scene::Find("button" + name)) Scene::Destroy(button);
  Scene::Find("Music").GetAudioSource().Stop();
  IsChanging = false;
  Scene::Create("Script_Game").AddBehaviour<Script_Game>();
  Scene::Destroy(GetObject());
}

void Script_Menu::WriteFields(FieldWriter& out) const {
  out.Write("waitTime", waitTime);
  out.Write("delayTime", delayTime);
  out.Write("lane", lane);
  out.Write("mainCamera", mainCamera);
  out.Write("transitionMaterial", transitionMaterial);
  out.Write("doorTop", doorTop);
  out.Write("doorBottom", doorBottom);
  out.Write("gear", gear);
}
