// The round's creation step (settings, hero, arena, overlay, music, special crates) and the
// order of its frame step; the phases live in the other files of round/.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"

#include <cmath>
#include <string>

#include "actors/Actions_Player.h"
#include "round/Crate_Effects.h"
#include "settings/Menu_Statics.h"
#include "settings/Settings.h"
#include "ui/Menu_View.h"

namespace {

// A light edge around the overlay's black clock and score, so that they read over dark crates
// as well as over the light panel and the lava.
constexpr Color kOverlayOutline{1, 1, 1, 0.9f};

std::vector<std::string> ListOrEmpty(const std::optional<std::vector<std::string>>& list) {
  return list ? *list : std::vector<std::string>{};
}

bool NonEmpty(const std::optional<std::vector<std::string>>& list) {
  return list && !list->empty();
}

Object MakeSpriteObject(const std::string& name, const std::string& sprite) {
  Object o = Scene::Create(name);
  o.SetTag("Game");
  o.AddSprite(Resources::LoadSprite(sprite));
  return o;
}

// Copies of the furnace wall on both sides of the lava (its children, so they move and scale
// with it), so that brick and lava fill the view wherever the camera follows the hero: past
// either end of the arena, on the widest screens and at the death zoom.
void AddFurnaceWalls(Object lava) {
  const Sprite wall = lava.GetSprite();
  const float width = static_cast<float>(wall.PixelWidth()) / 100;
  for (const float offset : {-2.0f, -1.0f, 1.0f, 2.0f}) {
    Object copy = Scene::Create("LavaWall");
    copy.SetParent(lava);
    copy.SetLocalPosition({offset * width, 0, 0});
    copy.SetLocalScale({1, 1, 1});
    copy.AddSprite(wall);
  }
}

}  // namespace

std::string FormatClock(float seconds) {
  // No round lasts a thousand years: the clock shows at most 99999999:59, and a clock that could
  // not have run (negative, not a number) shows 0:00. In whole seconds of double precision, so
  // that the minutes and seconds are computed exactly.
  constexpr double kMostSeconds = 99999999.0 * 60 + 59;
  double whole = std::floor(static_cast<double>(seconds));
  if (!(whole > 0)) whole = 0;
  if (whole > kMostSeconds) whole = kMostSeconds;
  const auto total = static_cast<long long>(whole);
  const long long m = total / 60, s = total % 60;
  return std::to_string(m) + (s > 9 ? ":" : ":0") + std::to_string(s);
}

void Script_Game::Start() {
  SetUpSettings();
  Audio::RestoreSourceGains();

  if (Object top = Scene::Find("TransDoorTop")) {
    doorTop = top;
    doorBottom = Scene::Find("TransDoorBottom");
  }

  background = Scene::Find("Background");
  mainCamera = Scene::Find("Main Camera");
  mainCamera.SetPosition({0, kDesignHalfHeight, -10});
  cameraLens = mainCamera;
  cameraLens.SetOrthographicSize(kDesignHalfHeight);

  BuildHero();
  BuildArena();
  BuildOverlay();
  LoadCues();

  MenuStatics::music.SetTime(0);
  MenuStatics::music.SetClip(
      Resources::LoadAudioClip("Music/Tetris Theme (Korobeiniki ) - Metal Remix"));
  MenuStatics::music.Play();

  if (NonEmpty(MenuStatics::Hazards)) specialInc.push_back(0);
  if (NonEmpty(MenuStatics::Enemies)) specialInc.push_back(1);
  if (NonEmpty(MenuStatics::Powerups)) specialInc.push_back(2);
  for (const auto* list : {&MenuStatics::Hazards, &MenuStatics::Enemies, &MenuStatics::Powerups})
    for (const std::string& entry : ListOrEmpty(*list)) specialCrates.push_back(entry);
}

void Script_Game::SetUpSettings() {
  for (const DifficultyPreset& preset : DifficultyPresets()) {
    if (preset.difficulty == MenuStatics::difficulty) {
      MenuStatics::dropDelay = preset.dropDelay;
      MenuStatics::movementSpeed = preset.movementSpeed;
      MenuStatics::specialPropability = preset.specialPropability;
    }
  }
  if (!MenuStatics::customGame) {
    // A round from Play uses every special crate and no mode, whatever Custom left behind.
    // Absent groups (the main menu never ran) count as empty.
    MenuStatics::Hazards = ListOrEmpty(MenuStatics::iniHazards);
    MenuStatics::Enemies = ListOrEmpty(MenuStatics::iniEnemies);
    MenuStatics::Powerups = ListOrEmpty(MenuStatics::iniPowerups);
    MenuStatics::hazardzone = false;
    MenuStatics::towerfall = false;
    MenuStatics::offgrid = false;
    MenuStatics::disguise = false;
    MenuStatics::floorSize = 10;
    MenuStatics::swipeMax = 3;
  }
  if (MenuStatics::hazardzone) MenuStatics::specialPropability = 1;
  // Read once, with the other settings: changing a mode mid-round changes nothing.
  disguised = MenuStatics::disguise;
  offGrid = MenuStatics::offgrid;
}

void Script_Game::BuildHero() {
  const float range = static_cast<float>(MenuStatics::floorSize - 1) / 2;
  const float x0 = Random::Float(-range, range);
  player = Scene::Create("Player");
  player.SetTag("Player");
  player.SetPosition({x0, 1, -0.5f});
  mainCamera.SetPosition(mainCamera.Position() + Vector3{x0, 0, 0});
  // The z of the hero's scale is his health.
  player.SetLocalScale({0.4f, 0.4f, 100});
  player.AddSprite(Resources::LoadSprite("Character/Character - Standing/Standing0"));
  player.AddBoxCollider({1, 2.3f}, {0.03f, -0.1f});
  player.AddRigidBody();

  player_anim = Scene::Create(player.Name() + "_anim");
  player_anim.SetTag("animation");
  player_anim.SetParent(player);
  player_anim.SetPosition(player.Position());
  // Its scale is the hero's velocity: at rest until his behaviour takes over.
  player_anim.SetLocalScale({0, 0, 0});

  player.AddBehaviour<Actions_Player>(false);
}

void Script_Game::BuildArena() {
  if (Object existing = Scene::Find("Ground")) {
    ground = existing;
    dropper = Scene::Find("Dropper");
    lava = Scene::Find("Lava");
    railLeft = Scene::Find("RailLeft");
    railRight = Scene::Find("RailRight");
    cables = Scene::Find("Cables");
  } else {
    ground = MakeSpriteObject("Ground", "Sprites/Ground");
    if (ground.GetSprite().Empty())
      ground.AddBoxCollider({2.5f, 2.5f});  // the floor's 250-pixel box even without its picture
    else
      ground.AddBoxColliderFitted();
    // The cables hang from behind the dropper. As its child they share its depth (its y scale
    // of 0 flattens their z), and of two things at one depth the one made first is drawn first.
    cables = MakeSpriteObject("Cables", "Background/Cable");
    dropper = Scene::Create("Dropper");
    dropper.SetTag("Game");
    dropper.AddPlane(Resources::LoadMaterial("MAT_DROPPER"));
    dropper.SetLocalEuler({90, 180, 0});  // the plane faces the camera
    lava = MakeSpriteObject("Lava", "Background/BackgroundLava");
    railLeft = MakeSpriteObject("RailLeft", "Background/Rail");
    railRight = MakeSpriteObject("RailRight", "Background/Rail");
    AddFurnaceWalls(lava);
  }

  const float fs = static_cast<float>(MenuStatics::floorSize);
  const float w = MenuStatics::towerfall ? 0.4f : fs / 10;
  ground.SetPosition({0, 0, -0.3f});
  ground.SetLocalScale({fs / 2.5f, 0.4f, 0});
  dropper.SetPosition({0, static_cast<float>(topHeight), -0.3f});
  dropper.SetLocalScale({w, 0, 0.14f});
  // One repeat of the dropper's texture per world unit of its width.
  dropper.RendererMaterial().SetMainTextureScale({w, 1});
  lava.SetPosition({0, 2.25f, -0.1f});
  lava.SetLocalScale({(fs * 0.125f + 10) / 7.5f, 1.5f, 0});
  railLeft.SetPosition({-5 * w + 0.5f, 50.5f, -0.2f});
  railLeft.SetLocalScale({0.2f, 20, 0});
  railRight.SetPosition({5 * w - 0.5f, 50.5f, -0.2f});
  railRight.SetLocalScale({0.2f, 20, 0});
  cables.SetParent(dropper);
  const float cableX = w > 4 ? 5 * w - 2.5f : 5 * w - 1.5f;
  cables.SetPosition({cableX, dropper.Position().y + 15.7f, -0.2f});
  cables.SetLocalScale({0.4f / w, 6 / 0.14f, 0});
}

void Script_Game::BuildOverlay() {
  uiCanvas = Scene::Create("Canvas");
  uiCanvas.SetTag("UI");
  uiCanvas.AddCanvas(8);

  // Each element is placed at the end: the frame, the clock and the score by PlaceOverlay, the
  // bar by PlaceHealthBar.
  auto element = [this](const std::string& name) {
    Object o = Scene::Create(name);
    o.SetParent(uiCanvas);
    return o;
  };
  healthBack = element("healthBack");
  healthBack.AddOverlayImage(Resources::LoadSprite("Gui/Health_back.fw"));
  healthBack.SetSpriteColor({1, 1, 1, 0.5f});
  healthBar = element("healthBar");
  healthBar.AddOverlayImage(Resources::LoadSprite("Gui/Health_bar.fw"));
  healthBarBack = element("healthBarBack");
  healthBarBack.AddOverlayImage(Resources::LoadSprite("Gui/Health_bar.fw"));

  const Font font = Resources::LoadFont("Fonts/Arimo_Regular");
  textTime = element("textTime");
  textTime.AddOverlayText("TIME: 0:00");
  textTime.SetFont(font);
  textTime.SetTextColor({0, 0, 0, 1});
  textTime.SetTextOutline(kOverlayOutline);
  textScore = element("textScore");
  textScore.AddOverlayText("SCORE: 0");
  textScore.SetFont(font);
  textScore.SetTextColor({0, 0, 0, 1});
  textScore.SetTextOutline(kOverlayOutline);
  PlaceOverlay();
  PlaceHealthBar(100);
}

// The overlay is laid out for the screen size at the round's start; a window resized since
// (or switched to fullscreen) gets the frame, clock and score placed for its new size. The bar
// itself follows the size in every frame of the health bar step.
void Script_Game::FollowScreenSize() {
  if (Screen::Width() == overlayWidth && Screen::Height() == overlayHeight) return;
  PlaceOverlay();
}

void Script_Game::PlaceOverlay() {
  const int W = Screen::Width();
  const int H = Screen::Height();
  overlayWidth = W;
  overlayHeight = H;
  const float halfW = static_cast<float>(W) / 2;
  const float halfH = static_cast<float>(H) / 2;
  const float s = static_cast<float>(H) / 640;
  auto px = [H](int factor) { return static_cast<float>(factor * H) / 640; };
  healthBack.SetLocalScale({2.56f * s, 1.56f * s, 0});
  healthBack.SetLocalPosition({27 - halfW + px(128), halfH - 17 - px(78), 0});
  textTime.SetLocalScale({2.5f * s, 2.5f * s, 0});
  textTime.SetLocalPosition({30 - halfW + px(125), halfH - px(200), 0});
  textScore.SetLocalScale({2.5f * s, 2.5f * s, 0});
  textScore.SetLocalPosition({30 - halfW + px(125), halfH - px(250), 0});
}

void Script_Game::Update() {
  if (PauseStep()) {
    FollowScreenSize();          // the overlay still follows a resized window
    if (loaded) CrateShadows();  // the frozen view keeps its shades
    // Frozen: no time, drops or score; the doors still close behind the panel's Menu.
    if (leavingPaused && DoorStep()) return;
    if (Input::KeyPressed("0")) GameReset();
    return;
  }
  FollowScreenSize();
  if (loaded) {
    DropCrate();
    RiseDropper();
    CratePass();  // with the hero's ride and the destruction of the listed crates
    CrateShadows();
    FadeParticles();
    CameraPass();
    WarnOfCrates();
    HealthBar();
    LavaSplash();
    DeathDetection();
  }
  // A game controller's stick points around the hero, as the pointer does for a jump.
  if (player.ActiveSelf()) {
    const Vector3 hero = player.Position();
    Input::SetStickCentre(Screen::ToPixel({hero.x, hero.y}));
  }
  AimMarkStep();
  ClockAndScore();
  DeathCountdown();
  if (deathScreen) DeathScreenFade();
  // Replaced by a fresh round: the doors and the way back are that round's now, so a press on
  // Play Again in the frame the doors hand over starts no menu beside it.
  if (ended) return;
  if (deathWait == 0 && !deathScreen) BuildDeathScreen();
  if (DoorStep()) return;  // handed over to the main menu: nothing of the round is left
  if (Input::KeyPressed("0")) GameReset();
}

void Script_Game::ClearRound(bool arenaToo) {
  for (const char* tag :
       {"Box", "Enemy", "Player", "contact", "Projectile", "Explosion", "Particle", "UI", "Game"}) {
    if (!arenaToo && std::string(tag) == "Game") continue;
    Scene::FindAllWithTag(tag, tagged);
    for (Object o : tagged) {
      // Gone at the end of the frame; until then nothing of theirs acts (a robot's shot or the
      // hero's shuriken made now would outlive the round).
      for (Behaviour* b : o.Behaviours()) b->SetEnabled(false);
      Scene::Destroy(o);
    }
  }
  // The dead hero and the hidden overlay are inactive, so the tag search misses them; left
  // behind, every restart after a death would add them again.
  Scene::Destroy(player);
  Scene::Destroy(uiCanvas);
  Scene::Destroy(aimMark);  // hidden by a pause, where the tag search misses it too
  roundTime = 0;
  scoreTotal = 0;
}

void Script_Game::GameReset() {
  if (ended) return;
  ended = true;
  if (paused && !pausePanel.empty()) ClosePausePanel();  // gives the music its volume back
  ClearRound(false);
  // Built at once, so that the frame of the restart shows the fresh round, never an empty view.
  Scene::StartNow(Scene::Create("Script_Game").AddBehaviour<Script_Game>());
  Scene::Destroy(GetObject());
}

void Script_Game::WriteFields(FieldWriter& out) const {
  out.Write("waitTime", waitTime);
  out.Write("loaded", loaded);
  out.Write("topHeight", topHeight);
  out.Write("specialInc", specialInc);
  out.Write("specialCrates", specialCrates);
  out.Write("deathScreen", deathScreen);
  out.Write("deathWait", deathWait);
  out.Write("deathContent", deathContent);
  out.Write("zoom", zoom);
  out.Write("introzoom", introzoom);
  out.Write("doorTop", doorTop);
  out.Write("doorBottom", doorBottom);
  out.Write("background", background);
  out.Write("mainCamera", mainCamera);
  out.Write("cameraLens", cameraLens);
  out.Write("player", player);
  out.Write("player_anim", player_anim);
  out.Write("ground", ground);
  out.Write("dropper", dropper);
  out.Write("lava", lava);
  out.Write("railLeft", railLeft);
  out.Write("railRight", railRight);
  out.Write("cables", cables);
  out.Write("uiCanvas", uiCanvas);
  out.Write("healthBack", healthBack);
  out.Write("healthBar", healthBar);
  out.Write("healthBarBack", healthBarBack);
  out.Write("textTime", textTime);
  out.Write("textScore", textScore);
}
