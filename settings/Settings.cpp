// The process-wide settings, the build switches and the crate catalogue's initial values.
#include "settings/Settings.h"

#include "round/Script_Game.h"
#include "screens/Script_Logo.h"
#include "screens/Script_Menu.h"
#include "screens/Script_SubMenu.h"
#include "screens/Script_Title.h"
#include "settings/User_Settings.h"

#ifndef TAVIK_PLATFORM
#define TAVIK_PLATFORM "WINDOWS_OS"
#endif
#ifndef TAVIK_INPUT_METHOD
#define TAVIK_INPUT_METHOD 0
#endif
#ifndef TAVIK_MASS_PRODUCTION
#define TAVIK_MASS_PRODUCTION 0
#endif

std::string Script_Logo::PLATFORM = TAVIK_PLATFORM;
bool Script_Logo::MASS_PRODUCTION = TAVIK_MASS_PRODUCTION != 0;
int Script_Logo::INPUT_METHOD = TAVIK_INPUT_METHOD;
Material Script_Logo::fontMaterial;

InputScheme HeroInputScheme() {
  // The player's own choice comes first; the build's switches are the default.
  const std::string& chosen = PlayerSettings().inputScheme;
  if (chosen == "pointer") return InputScheme::Pointer;
  if (chosen == "swipe") return InputScheme::Swipe;
  const std::string& platform = Script_Logo::PLATFORM;
  const bool desktop = platform == "WINDOWS_OS" || platform == "MAC_OSX";
  const bool mobile =
      platform == "ANDROID_OS" || platform == "APPLE_IOS" || platform == "WINDOWS_MOB";
  // Touch has no second button to throw with: a player by touch gets the swipe scheme.
  if (desktop && Script_Logo::INPUT_METHOD == 0)
    return Input::TouchInUse() ? InputScheme::Swipe : InputScheme::Pointer;
  if (mobile || (desktop && Script_Logo::INPUT_METHOD == 1)) return InputScheme::Swipe;
  return InputScheme::None;
}

std::vector<std::string> Script_Title::crateNames;
Rect Script_Title::screen;

int Script_Menu::menuCurr = 0;
Vector2 Script_Menu::mousePosition;
Object Script_Menu::title;
Object Script_Menu::dropper;
AudioSource Script_Menu::music;
AudioSource Script_Menu::soundfx;
bool Script_Menu::customGame = false;
bool Script_Menu::hazardzone = false;
bool Script_Menu::towerfall = false;
bool Script_Menu::disguise = false;
bool Script_Menu::offgrid = false;
std::optional<std::vector<std::string>> Script_Menu::Hazards;
std::optional<std::vector<std::string>> Script_Menu::Enemies;
std::optional<std::vector<std::string>> Script_Menu::Powerups;
std::optional<std::vector<std::string>> Script_Menu::iniHazards;
std::optional<std::vector<std::string>> Script_Menu::iniEnemies;
std::optional<std::vector<std::string>> Script_Menu::iniPowerups;
std::string Script_Menu::difficulty = "standard";
int Script_Menu::deathAsymptope = 6;
int Script_Menu::floorSize = 10;
int Script_Menu::swipeMax = 3;
float Script_Menu::movementSpeed = 0.5f;
float Script_Menu::playerSpeed = 2;
float Script_Menu::playerFall = 0.06f;
float Script_Menu::dropDelay = 2;
int Script_Menu::specialPropability = 4;
std::vector<std::string> Script_Menu::buttonNames = {"Play", "Custom", "Credits", "Exit"};
std::vector<Vector2> Script_Menu::iniPositions = {
    {8.5f, -1.2f}, {8.65f, -2.2f}, {8.8f, -3.2f}, {8.95f, -4.2f}};
float Script_Menu::DoorStatus = 0;
bool Script_Menu::IsChanging = false;
bool Script_Menu::IsExiting = false;
float Script_Menu::ExitFade = 1;
float Script_Menu::DoorWait = 0;

int Script_SubMenu::subMenuCurr = 0;
std::vector<Object> Script_SubMenu::content;

float Script_Game::roundTime = 0;
float Script_Game::scoreTotal = 0;

const std::vector<DifficultyPreset>& DifficultyPresets() {
  static const std::vector<DifficultyPreset> presets = {
      {"safe", 1.0f, 0.5f, 10},
      {"standard", 0.85f, 0.6f, 4},
      {"dangerous", 0.7f, 0.7f, 3},
      {"overload", 0.35f, 0.8f, 2},
  };
  return presets;
}

std::vector<std::string> CrateCatalogue() {
  std::vector<std::string> names;
  for (int i = 0; i < 18; ++i) names.push_back("Box" + std::to_string(i));
  for (const char* special : {"Box18 - Driller", "Box19 - Fragile", "Box20 - Glass", "Box21 - Bomb",
                              "Box22 - InstaBomb", "Box23 - Flamable", "Box25 - SmallEnemies",
                              "Box26 - MediumEnemies", "Box27 - LargeEnemy", "Box28 - Health"})
    names.push_back(special);
  return names;
}

Sprite RandomCrateSprite() {
  const std::vector<std::string>& names = Script_Title::crateNames;
  if (names.empty()) return {};
  return Resources::LoadSprite("Boxes/" + names[Random::Int(0, static_cast<int>(names.size()))]);
}

void MakeCrateGroups() {
  if (Script_Menu::iniHazards) return;
  Script_Menu::Hazards = {"Box18 - Driller", "Box19 - Fragile", "Box21 - Bomb",
                          "Box22 - InstaBomb"};
  Script_Menu::Enemies = {"Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy"};
  Script_Menu::Powerups = {"Box28 - Health"};
  Script_Menu::iniHazards = Script_Menu::Hazards;
  Script_Menu::iniEnemies = Script_Menu::Enemies;
  Script_Menu::iniPowerups = Script_Menu::Powerups;
}

// The gameplay numbers take only values the round can be played with (a floor of size 0 or a
// jump of 1e38 makes the world's transforms NaN); the rest of the statics take any value.
void RegisterGameStatics() {
  Statics::Register("Script_Logo.PLATFORM", &Script_Logo::PLATFORM);
  Statics::Register("Script_Logo.MASS_PRODUCTION", &Script_Logo::MASS_PRODUCTION);
  Statics::Register("Script_Logo.INPUT_METHOD", &Script_Logo::INPUT_METHOD);
  Statics::Register("Script_Logo.fontMaterial", &Script_Logo::fontMaterial);
  Statics::Register("Script_Title.crateNames", &Script_Title::crateNames);
  Statics::Register("Script_Title.screen", &Script_Title::screen);
  Statics::Register("Script_Menu.menuCurr", &Script_Menu::menuCurr);
  Statics::Register("Script_Menu.mousePosition", &Script_Menu::mousePosition);
  Statics::Register("Script_Menu.title", &Script_Menu::title);
  Statics::Register("Script_Menu.dropper", &Script_Menu::dropper);
  Statics::Register("Script_Menu.music", &Script_Menu::music);
  Statics::Register("Script_Menu.soundfx", &Script_Menu::soundfx);
  Statics::Register("Script_Menu.customGame", &Script_Menu::customGame);
  Statics::Register("Script_Menu.hazardzone", &Script_Menu::hazardzone);
  Statics::Register("Script_Menu.towerfall", &Script_Menu::towerfall);
  Statics::Register("Script_Menu.disguise", &Script_Menu::disguise);
  Statics::Register("Script_Menu.offgrid", &Script_Menu::offgrid);
  Statics::Register("Script_Menu.Hazards", &Script_Menu::Hazards);
  Statics::Register("Script_Menu.Enemies", &Script_Menu::Enemies);
  Statics::Register("Script_Menu.Powerups", &Script_Menu::Powerups);
  Statics::Register("Script_Menu.iniHazards", &Script_Menu::iniHazards);
  Statics::Register("Script_Menu.iniEnemies", &Script_Menu::iniEnemies);
  Statics::Register("Script_Menu.iniPowerups", &Script_Menu::iniPowerups);
  Statics::Register("Script_Menu.difficulty", &Script_Menu::difficulty);
  Statics::Register("Script_Menu.deathAsymptope", &Script_Menu::deathAsymptope, 1, 100);
  Statics::Register("Script_Menu.floorSize", &Script_Menu::floorSize, 1, 200);
  Statics::Register("Script_Menu.swipeMax", &Script_Menu::swipeMax, 0, 1000);
  Statics::Register("Script_Menu.movementSpeed", &Script_Menu::movementSpeed, 0.0f, 50.0f);
  Statics::Register("Script_Menu.playerSpeed", &Script_Menu::playerSpeed, 0.0f, 50.0f);
  Statics::Register("Script_Menu.playerFall", &Script_Menu::playerFall, 0.0f, 10.0f);
  Statics::Register("Script_Menu.dropDelay", &Script_Menu::dropDelay, 0.001f, 1e6f);
  Statics::Register("Script_Menu.specialPropability", &Script_Menu::specialPropability, 1, 1000000);
  Statics::Register("Script_Menu.buttonNames", &Script_Menu::buttonNames);
  Statics::Register("Script_Menu.iniPositions", &Script_Menu::iniPositions);
  Statics::Register("Script_Menu.DoorStatus", &Script_Menu::DoorStatus);
  Statics::Register("Script_Menu.IsChanging", &Script_Menu::IsChanging);
  Statics::Register("Script_Menu.IsExiting", &Script_Menu::IsExiting);
  Statics::Register("Script_Menu.ExitFade", &Script_Menu::ExitFade);
  Statics::Register("Script_Menu.DoorWait", &Script_Menu::DoorWait);
  Statics::Register("Script_SubMenu.subMenuCurr", &Script_SubMenu::subMenuCurr);
  Statics::Register("Script_SubMenu.content", &Script_SubMenu::content);
  Statics::Register("Script_Game.roundTime", &Script_Game::roundTime);
  Statics::Register("Script_Game.scoreTotal", &Script_Game::scoreTotal);
  RegisterUserSettings();
}
