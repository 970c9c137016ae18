// The start-up logo: fade in, hold, fade to black, then the title screen's objects.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_Logo.h"

#include <algorithm>

#include "screens/Script_Title.h"
#include "ui/Game_Title.h"
#include "ui/Menu_View.h"

// Runs the start-up sequence on the alpha of one black overlay. Start sets it to 1, and Update
// lowers it to 0, holds there until waitTime reaches 2 seconds, then sets GotoTitle and raises it
// again. At 1, HandOver reuses the logo as the title, creates the other title objects and adds
// Script_Title before destroying its own object. Script_Title finds those objects by name, so the
// names must match.
void Script_Logo::Start() {
  Object fontSource = Scene::Find("FontSource");
  fontMaterial = fontSource.RendererMaterial();
  Scene::Destroy(fontSource);

  Application::SetTargetFrameRate(50);

  logo = Scene::Find("Logo");
  logo.SetLocalScale({1.5f, 1.5f, 0});

  music = Scene::Find("Music").GetAudioSource();
  music.SetClip(Resources::LoadAudioClip("Music/Sad Tetris"));
  music.SetLoop(true);
  music.SetVolume(1);
  music.SetTime(30.7f);
  music.Play();

  transitionMaterial = Scene::Find("Transition").RendererMaterial();
  transitionMaterial.SetColor({0, 0, 0, 1});
}

void Script_Logo::Update() {
  FitMenuView();
  const float dt = Time::DeltaTime();
  float a = transitionMaterial.GetColor().a;
  // A tap, a click or a key skips the logo: the title comes at once, fading in from black.
  if (Input::PrimaryPressed() || Input::SecondaryPressed() || Input::AnyKeyPressed()) {
    transitionMaterial.SetColor({0, 0, 0, std::max(a, 1.0f)});
    HandOver();
    return;
  }
  if (!GotoTitle) a += -0.5f * dt;  // two seconds from black to clear
  if (GotoTitle) {
    a += 0.5f * dt;
    // Not clamped: the title's fade-out starts from wherever this lands.
    transitionMaterial.SetColor({0, 0, 0, a});
    if (a >= 1) {
      HandOver();
      return;
    }
  }
  transitionMaterial.SetColor({0, 0, 0, a});
  if (a <= 0) {
    waitTime += dt;
    transitionMaterial.SetColor({0, 0, 0, 0});
  }
  if (waitTime >= 2) GotoTitle = true;
}

void Script_Logo::HandOver() {
  logo.SetSprite(Resources::LoadSprite("GameTitle"));
  logo.SetLocalScale({1.125f, 1.125f, 0});
  logo.SetPosition({kDesignHalfWidth, -2.7f, -0.3f});
  logo.SetName("Title");
  MakeTitleOpaque(logo);

  Scene::Find("Background").SetSprite(Resources::LoadSprite("Background/Background"));

  Object ground = Scene::Create("Ground");
  ground.AddSprite(Resources::LoadSprite("Sprites/Ground"));
  ground.SetLocalScale({4.544f, 0.4544f, 0});
  ground.SetPosition({kDesignHalfWidth, -5.832f, -0.1f});

  Object gameStart = Scene::Create("GameStart");
  gameStart.AddSprite(Resources::LoadSprite("Menu/Play/ButtonStart"));
  gameStart.SetLocalScale({1, 1, 0});
  gameStart.SetPosition({kDesignHalfWidth, -5.4f, -0.4f});

  Object camera = Scene::Find("Main Camera");
  Object soundFx = Scene::Create("SoundFX");
  soundFx.SetPosition(camera.Position());
  soundFx.SetParent(camera);
  soundFx.AddAudioSource().SetLoop(false);

  Scene::Create("Script_Title").AddBehaviour<Script_Title>();
  Scene::Destroy(GetObject());
}

void Script_Logo::WriteFields(FieldWriter& out) const {
  out.Write("GotoTitle", GotoTitle);
  out.Write("transitionMaterial", transitionMaterial);
  out.Write("waitTime", waitTime);
  out.Write("logo", logo);
  out.Write("music", music);
}
