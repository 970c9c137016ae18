// The title screen: the overlay fades out, crates ride two conveyor rows, and a press on
// Start shrinks the title into its menu place while the dropper comes down.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_Title.h"

#include "screens/Script_Logo.h"
#include "screens/Script_Menu.h"
#include "settings/Controls.h"
#include "settings/Settings.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"

namespace {

Color WithAlpha(Color c, float delta) {
  c.a += delta;
  return c;
}

// How far the view reaches past the design area on each side (0 on screens as wide as the
// design or narrower): the conveyor and its crates run on to the view's edges.
float ExtraHalfWidth() {
  const float aspect = ScreenAspect();
  const float extra = MenuViewHalfHeight(aspect) * aspect - kDesignHalfWidth;
  return extra > 0 ? extra : 0;
}

constexpr float kGroundScale = 4.544f;  // its 250-pixel art over the design's 11.36 units

}  // namespace

void Script_Title::Start() {
  if (Script_Logo::MASS_PRODUCTION) delayTime = 0.6f;
  waitTime = delayTime;  // the first pair comes at once

  screen = {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};

  title = Scene::Find("Title");
  ground = Scene::Find("Ground");
  gamestart = Scene::Find("GameStart");
  soundfx = Scene::Find("SoundFX").GetAudioSource();
  transitionMaterial = Scene::Find("Transition").RendererMaterial();

  // The title runs once per process; the list is filled that once.
  if (crateNames.empty()) crateNames = CrateCatalogue();
}

void Script_Title::Update() {
  const float dt = Time::DeltaTime();
  FitMenuView();
  NoteScreenSize();
  mousePosition = MenuPointer();
  // The conveyor spans the view at every shape.
  Vector3 floorScale = ground.LocalScale();
  floorScale.x = kGroundScale * (1 + ExtraHalfWidth() / kDesignHalfWidth);
  ground.SetLocalScale(floorScale);

  Color overlay = transitionMaterial.GetColor();
  if (overlay.a > 0) {
    overlay.a += -0.5f * dt;
    transitionMaterial.SetColor(overlay);
  }

  const float s = dt / 1.5f;  // the hand-over animation lasts 1.5 s
  if (GameStart) {
    gamestart.SetSpriteColor(WithAlpha(gamestart.SpriteColor(), -s));

    Vector3 scale = title.LocalScale();
    scale.x += -s * 300 / 797;
    scale.y += -s * 150 / 396;
    title.SetLocalScale(scale);
    title.SetPosition(title.Position() + Vector3{-2.18f * s, -0.3f * s, 0});
    title.SetSpriteColor(WithAlpha(title.SpriteColor(), -0.15f * s));

    dropper.SetPosition(dropper.Position() + Vector3{0, -1.5f * s, 0});
    dropper.SetSpriteColor(WithAlpha(dropper.SpriteColor(), s));

    ground.SetSpriteColor(WithAlpha(ground.SpriteColor(), -s));
    ground.SetPosition(ground.Position() + Vector3{0, -1.136f * s, 0});
  }

  if (gamestart.SpriteColor().a <= 0) {
    Scene::Destroy(ground);
    Scene::Destroy(gamestart);
    Scene::FindAllWithTag("Box", crates);
    for (Object crate : crates) Scene::Destroy(crate);
    Scene::Create("Script_Menu").AddBehaviour<Script_Menu>();
    Scene::Destroy(GetObject());
    // Nothing more on a screen that is gone: a pair spawned now would outlive it.
    return;
  }

  waitTime += dt;
  if (waitTime >= delayTime) {
    waitTime = 0;
    SpawnPair();
  }
  MoveCrates(dt, s);
  if (AskToLeave()) return;
  Press();
}

bool Script_Title::AskToLeave() {
  if (!leaving.IsOpen()) {
    if (!ActionPressed(Action::Back) || GameStart) return false;
    PlayClick();
    leaving.Open("LEAVE THE GAME?", {kDesignHalfWidth, -kDesignHalfHeight, -1.5f}, 1, "");
    return true;
  }
  leaving.LayOut({kDesignHalfWidth, -kDesignHalfHeight, -1.5f}, 1);
  const ConfirmPanel::Answer answer = leaving.Step(mousePosition);
  if (answer == ConfirmPanel::Answer::None) return true;
  PlayClick();
  leaving.Close();
  if (answer == ConfirmPanel::Answer::Yes) Application::Quit();
  return true;
}

void Script_Title::SpawnPair() {
  // Crates made while the title animates start lower, following the button's fade.
  const float a = gamestart.SpriteColor().a;

  Object front = Scene::Create("BoxFront");
  front.SetTag("Box");
  front.AddSprite(RandomCrateSprite());
  front.SetLocalScale({0.4544f, 0.4544f, 0});
  front.SetPosition({-0.568f - ExtraHalfWidth(), a * 1.136f - 5.832f, -0.2f});

  Object back = Scene::Create("BoxBack");
  back.SetTag("Box");
  back.AddSprite(RandomCrateSprite());
  back.SetLocalScale({0.3408f, 0.3408f, 0});
  back.SetPosition({12.212f + ExtraHalfWidth(), a * 1.136f - 5.974f, -0.1f});
}

void Script_Title::MoveCrates(float dt, float s) {
  const float extra = ExtraHalfWidth();
  Scene::FindAllWithTag("Box", crates);
  for (Object crate : crates) {
    Vector3 p = crate.Position();
    if (crate.Name() == "BoxFront") {
      p.x += 0.05f * 60 * dt;  // 3 units a second to the right
      crate.SetPosition(p);
      if (p.x > 11.928f + extra) Scene::Destroy(crate);
    } else if (crate.Name() == "BoxBack") {
      p.x -= 0.0425f * 60 * dt;  // 2.55 units a second to the left
      crate.SetPosition(p);
      if (p.x < -0.284f - extra) Scene::Destroy(crate);
    }
    if (GameStart) {
      crate.SetPosition(crate.Position() + Vector3{0, -1.136f * s, 0});
      crate.SetSpriteColor(gamestart.SpriteColor());
    }
  }
}

void Script_Title::Press() {
  if (!Input::PrimaryPressed() || GameStart) return;
  GameStart = InBounds(mousePosition, {4.18f, -5, 3, -0.8f});
  if (!GameStart) return;
  soundfx.SetClip(Resources::LoadAudioClip("Sounds/ButtonPress"));
  soundfx.SetTime(0);
  soundfx.Play();

  dropper = Scene::Create("Dropper");
  dropper.AddSprite(Resources::LoadSprite("Background/Dropper"));
  dropper.SetLocalScale({1.2f, 1.5f, 0});
  dropper.SetPosition({3.5f, 0.85f, -0.1f});
  dropper.SetSpriteColor({1, 1, 1, 0});  // fades in as it comes down
}

void Script_Title::WriteFields(FieldWriter& out) const {
  out.Write("GameStart", GameStart);
  out.Write("transitionMaterial", transitionMaterial);
  out.Write("waitTime", waitTime);
  out.Write("delayTime", delayTime);
  out.Write("mousePosition", mousePosition);
  out.Write("title", title);
  out.Write("ground", ground);
  out.Write("dropper", dropper);
  out.Write("gamestart", gamestart);
  out.Write("soundfx", soundfx);
}
