// The first scene: the handful of named objects the logo screen starts from.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Game_Entry.h"
#include "screens/Script_Logo.h"
#include "ui/Menu_View.h"

void BuildFirstScene() {
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(kDesignHalfHeight);
  camera.SetPosition({kDesignHalfWidth, -kDesignHalfHeight, -10});

  Object logo = Scene::Create("Logo");
  logo.AddSprite(Resources::LoadSprite("Sprites/Logo"));
  logo.SetPosition({kDesignHalfWidth, -kDesignHalfHeight, -0.2f});

  Object music = Scene::Create("Music");
  music.AddAudioSource().SetMusic(true);  // the player's music volume, not the effects'

  // The black overlay rides with the camera half a unit in front of it, nearer than anything
  // the screens make, and fills the view at any zoom.
  Object transition = Scene::Create("Transition");
  Material black = Material::Create("Transition");
  black.SetColor({0, 0, 0, 1});
  transition.AddScreenFill(black);
  transition.SetParent(camera);
  transition.SetLocalPosition({0, 0, 0.5f});

  // Behind everything and following the camera, so the round's scaling keeps it filling the
  // view; the title gives it its picture.
  Object background = Scene::Create("Background");
  background.AddSprite();
  background.SetParent(camera);
  background.SetLocalPosition({0, 0, 20});

  Object fontSource = Scene::Create("FontSource");
  fontSource.AddText("");

  Scene::Create("Script_Logo").AddBehaviour<Script_Logo>();
}
