// The round's door step: doors scaled with the camera's view, the way back to the main menu
// behind closed doors, and the load gate on the frames that open them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Doors.h"
#include "actors/Actions_Player.h"
#include "round/Script_Game.h"
#include "screens/Script_Menu.h"
#include "ui/Game_Title.h"
#include "ui/Menu_View.h"

bool Script_Game::DoorStep() {
  const float dt = Time::DeltaTime();
  float& status = MenuStatics::DoorStatus;
  bool handedOver = false;
  KeepDoors(doorTop, doorBottom, mainCamera, status);

  if (MenuStatics::IsChanging) {
    if (ShutDoors(status, dt)) {
      MenuStatics::DoorWait += dt;
      if (MenuStatics::DoorWait >= 0.6f) {
        MenuStatics::DoorWait = 0;
        WayBackToMenu();
        handedOver = true;
      }
    }
  } else if (dt <= 0.2f) {
    // The load gate: long frames (resource loading) neither start the round nor open the doors.
    loaded = true;
    if (auto* hero = player.GetBehaviour<Actions_Player>()) hero->SetEnabled(true);
    OpenDoors(status, dt);
  }

  PlaceDoors(doorTop, doorBottom, mainCamera.Position(), cameraLens.OrthographicSize(), status);
  return handedOver;
}

void Script_Game::WayBackToMenu() {
  ClearRound(true);

  // The menus' view: the design's half-height with the backdrop at scale 1, or fitted to a
  // screen whose shape is not the design's.
  mainCamera.SetPosition({kDesignHalfWidth, -kDesignHalfHeight, -10});
  FitMenuView();

  // The menu's decoration: its dropper and the game's title.
  Object menuDropper = Scene::Create("Dropper");
  menuDropper.SetPosition({3.5f, -0.664f, -0.1f});
  menuDropper.SetLocalScale({1.2f, 1.5f, 0});
  menuDropper.AddSprite(Resources::LoadSprite("Background/Dropper"));
  Object title = Scene::Create("Title");
  title.SetPosition({3.5f, -3, -0.3f});
  title.SetLocalScale({0.75f, 0.75f, 0});
  title.AddSprite(Resources::LoadSprite("GameTitle"));
  title.SetSpriteColor({1, 1, 1, 0.85f});
  MakeTitleOpaque(title);

  MenuStatics::IsChanging = false;
  ended = true;
  Scene::Create("Script_Menu").AddBehaviour<Script_Menu>();
  Scene::Destroy(GetObject());
}
