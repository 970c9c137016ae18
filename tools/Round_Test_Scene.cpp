// A minimal first scene that goes straight into a round, as if started from Play.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "tools/Round_Test_Scene.h"

#include "engine/Engine.h"
#include "round/Script_Game.h"
#include "settings/Menu_Statics.h"
#include "settings/Title_Statics.h"
#include "ui/Menu_View.h"

void BuildRoundScene() {
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(kDesignHalfHeight);
  camera.SetPosition({kDesignHalfWidth, -kDesignHalfHeight, -10});

  Object background = Scene::Create("Background");
  background.AddSprite(Resources::LoadSprite("Background/Background"));
  background.SetParent(camera);
  background.SetLocalPosition({0, 0, 20});

  Object music = Scene::Create("Music");
  MenuStatics::music = music.AddAudioSource();
  MenuStatics::music.SetMusic(true);
  Object soundFx = Scene::Create("SoundFX");
  MenuStatics::soundfx = soundFx.AddAudioSource();

  Object transition = Scene::Create("Transition");
  Material fade = Material::Create("Transition");
  fade.SetColor({0, 0, 0, 0});
  transition.AddScreenFill(fade);

  // What the title screen and the main menu would have recorded and made on the way here.
  if (TitleStatics::screen.height <= 0)
    TitleStatics::screen = {0, 0, static_cast<float>(Screen::Width()),
                            static_cast<float>(Screen::Height())};
  if (!MenuStatics::iniHazards) {
    MenuStatics::Hazards = std::vector<std::string>{"Box18 - Driller", "Box19 - Fragile",
                                                    "Box21 - Bomb", "Box22 - InstaBomb"};
    MenuStatics::Enemies = std::vector<std::string>{"Box25 - SmallEnemies", "Box26 - MediumEnemies",
                                                    "Box27 - LargeEnemy"};
    MenuStatics::Powerups = std::vector<std::string>{"Box28 - Health"};
    MenuStatics::iniHazards = MenuStatics::Hazards;
    MenuStatics::iniEnemies = MenuStatics::Enemies;
    MenuStatics::iniPowerups = MenuStatics::Powerups;
  }

  Scene::Create("Script_Game").AddBehaviour<Script_Game>();
}
