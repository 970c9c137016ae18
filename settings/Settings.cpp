// The process-wide settings, the build switches and the crate catalogue's initial values.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "settings/Settings.h"

#include "settings/Game_Statics.h"
#include "settings/Logo_Statics.h"
#include "settings/Menu_Statics.h"
#include "settings/SubMenu_Statics.h"
#include "settings/Title_Statics.h"
#include "settings/User_Settings.h"

#ifndef TAVIK_PLATFORM
#define TAVIK_PLATFORM "WINDOWS_OS"
#endif
#ifndef TAVIK_INPUT_METHOD
// On a desktop platform 0 gives the pointer scheme (swipe while touch is in use), 1 gives swipe,
// and any other number gives none. Mobile platforms do not look at it.
#define TAVIK_INPUT_METHOD 0
#endif
#ifndef TAVIK_MASS_PRODUCTION
#define TAVIK_MASS_PRODUCTION 0
#endif

// HeroInputScheme compares this text exactly, so a build that sets TAVIK_PLATFORM must use one of
// the spellings listed there, as a quoted string.
std::string LogoStatics::PLATFORM = TAVIK_PLATFORM;
bool LogoStatics::MASS_PRODUCTION = TAVIK_MASS_PRODUCTION != 0;
int LogoStatics::INPUT_METHOD = TAVIK_INPUT_METHOD;
Material LogoStatics::fontMaterial;

// Settles the scheme in three steps: the player's choice, then the platform with its input method,
// then None. As it reads the settings and the touch state on each call, the answer can change
// during a run.
InputScheme HeroInputScheme() {
  // The player's own choice comes first; the build's switches are the default.
  const std::string& chosen = PlayerSettings().inputScheme;
  // Any other text in the setting, an empty one included, falls through to the build's switches.
  if (chosen == "pointer") return InputScheme::Pointer;
  if (chosen == "swipe") return InputScheme::Swipe;
  const std::string& platform = LogoStatics::PLATFORM;
  const bool desktop = platform == "WINDOWS_OS" || platform == "MAC_OSX";
  const bool mobile =
      platform == "ANDROID_OS" || platform == "APPLE_IOS" || platform == "WINDOWS_MOB";
  // Touch has no second button to throw with: a player by touch gets the swipe scheme.
  if (desktop && LogoStatics::INPUT_METHOD == 0)
    return Input::TouchInUse() ? InputScheme::Swipe : InputScheme::Pointer;
  // A desktop build gets here only with an input method other than 0, so 1 means swipe and 2, for
  // example, ends in None, as does a platform in neither group.
  if (mobile || (desktop && LogoStatics::INPUT_METHOD == 1)) return InputScheme::Swipe;
  return InputScheme::None;
}

// Starts empty, and RandomCrateSprite gives an empty sprite for as long as it stays so.
std::vector<std::string> TitleStatics::crateNames;
Rect TitleStatics::screen;

int MenuStatics::menuCurr = 0;
Vector2 MenuStatics::mousePosition;
Object MenuStatics::title;
Object MenuStatics::dropper;
AudioSource MenuStatics::music;
AudioSource MenuStatics::soundfx;
bool MenuStatics::customGame = false;
bool MenuStatics::hazardzone = false;
bool MenuStatics::towerfall = false;
bool MenuStatics::disguise = false;
bool MenuStatics::offgrid = false;
// Absent is not the same as an empty list here: MakeCrateGroups fills all six when iniHazards is
// absent, and leaves a group that was merely emptied alone.
std::optional<std::vector<std::string>> MenuStatics::Hazards;
std::optional<std::vector<std::string>> MenuStatics::Enemies;
std::optional<std::vector<std::string>> MenuStatics::Powerups;
std::optional<std::vector<std::string>> MenuStatics::iniHazards;
std::optional<std::vector<std::string>> MenuStatics::iniEnemies;
std::optional<std::vector<std::string>> MenuStatics::iniPowerups;
// One of the names in DifficultyPresets, and one that BestScoreKey knows; a name it does not know
// would have no best score kept.
std::string MenuStatics::difficulty = "standard";
// The numbers from here to specialPropability must lie within the limits RegisterGameStatics gives
// them, such as 1 to 100 for this one. Those limits are passed at registration and do not check
// the values written here.
int MenuStatics::deathAsymptope = 6;
int MenuStatics::floorSize = 10;
int MenuStatics::swipeMax = 3;
float MenuStatics::movementSpeed = 0.5f;
float MenuStatics::playerSpeed = 2;
float MenuStatics::playerFall = 0.06f;
float MenuStatics::dropDelay = 2;
int MenuStatics::specialPropability = 4;
std::vector<std::string> MenuStatics::buttonNames = {"Play", "Custom", "Credits", "Exit"};
// Four positions for the four names above, each 0.15 farther right and 1 lower than the last. Keep
// both lists the same length when a button is added or removed.
std::vector<Vector2> MenuStatics::iniPositions = {
    {8.5f, -1.2f}, {8.65f, -2.2f}, {8.8f, -3.2f}, {8.95f, -4.2f}};
float MenuStatics::DoorStatus = 0;
bool MenuStatics::IsChanging = false;
bool MenuStatics::IsExiting = false;
float MenuStatics::ExitFade = 1;
float MenuStatics::DoorWait = 0;

int SubMenuStatics::subMenuCurr = 0;
std::vector<Object> SubMenuStatics::content;

float GameStatics::roundTime = 0;
float GameStatics::scoreTotal = 0;

// The table is built on the first call and shared by reference afterwards. Its names are also
// spelled out in the key list of Best_Scores.cpp, so a new or renamed row needs the same change
// there for its best score to be kept.
const std::vector<DifficultyPreset>& DifficultyPresets() {
  static const std::vector<DifficultyPreset> presets = {
      {"safe", 1.0f, 0.5f, 10},
      {"standard", 0.85f, 0.6f, 4},
      {"dangerous", 0.7f, 0.7f, 3},
      {"overload", 0.35f, 0.8f, 2},
  };
  return presets;
}

// Gives 28 names: "Box0" to "Box17" from the loop, then ten special crates. MakeCrateGroups spells
// some of these names again, so a rename has to be made in both places.
std::vector<std::string> CrateCatalogue() {
  std::vector<std::string> names;
  for (int i = 0; i < 18; ++i) names.push_back("Box" + std::to_string(i));
  // The numbering goes from 23 to 25, so from there on a crate's place in the list is not its
  // number: "Box25 - SmallEnemies" stands at index 24.
  for (const char* special : {"Box18 - Driller", "Box19 - Fragile", "Box20 - Glass", "Box21 - Bomb",
                              "Box22 - InstaBomb", "Box23 - Flamable", "Box25 - SmallEnemies",
                              "Box26 - MediumEnemies", "Box27 - LargeEnemy", "Box28 - Health"})
    names.push_back(special);
  return names;
}

// Draws from crateNames as it is at the time of the call, not from CrateCatalogue, so whatever
// fills that list decides which crates can appear. Each name must match a sprite under "Boxes/".
Sprite RandomCrateSprite() {
  const std::vector<std::string>& names = TitleStatics::crateNames;
  // Leaves before the draw, as an empty list has no index to pick.
  if (names.empty()) return {};
  return Resources::LoadSprite("Boxes/" + names[Random::Int(0, static_cast<int>(names.size()))]);
}

// Only the first call does anything. Later calls return at once, so changes made to the three
// groups since then survive another start of the menu.
void MakeCrateGroups() {
  if (MenuStatics::iniHazards) return;
  MenuStatics::Hazards = {"Box18 - Driller", "Box19 - Fragile", "Box21 - Bomb",
                          "Box22 - InstaBomb"};
  MenuStatics::Enemies = {"Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy"};
  MenuStatics::Powerups = {"Box28 - Health"};
  // These are copies, so later edits to Hazards, Enemies or Powerups leave the ini lists as they
  // were. Setting iniHazards is also what marks the work as done for the guard above.
  MenuStatics::iniHazards = MenuStatics::Hazards;
  MenuStatics::iniEnemies = MenuStatics::Enemies;
  MenuStatics::iniPowerups = MenuStatics::Powerups;
}

// The gameplay numbers take only values the round can be played with (a floor of size 0 or a
// jump of 1e38 makes the world's transforms NaN); the rest of the statics take any value.
void RegisterGameStatics() {
  // Each static is registered by its address, which stays valid for the whole run. The names are
  // plain strings with the Script_ class in front, not the struct that holds the static, so
  // renaming a member in code does not change them.
  Statics::Register("Script_Logo.PLATFORM", &LogoStatics::PLATFORM);
  Statics::Register("Script_Logo.MASS_PRODUCTION", &LogoStatics::MASS_PRODUCTION);
  Statics::Register("Script_Logo.INPUT_METHOD", &LogoStatics::INPUT_METHOD);
  Statics::Register("Script_Logo.fontMaterial", &LogoStatics::fontMaterial);
  Statics::Register("Script_Title.crateNames", &TitleStatics::crateNames);
  Statics::Register("Script_Title.screen", &TitleStatics::screen);
  Statics::Register("Script_Menu.menuCurr", &MenuStatics::menuCurr);
  Statics::Register("Script_Menu.mousePosition", &MenuStatics::mousePosition);
  Statics::Register("Script_Menu.title", &MenuStatics::title);
  Statics::Register("Script_Menu.dropper", &MenuStatics::dropper);
  Statics::Register("Script_Menu.music", &MenuStatics::music);
  Statics::Register("Script_Menu.soundfx", &MenuStatics::soundfx);
  Statics::Register("Script_Menu.customGame", &MenuStatics::customGame);
  Statics::Register("Script_Menu.hazardzone", &MenuStatics::hazardzone);
  Statics::Register("Script_Menu.towerfall", &MenuStatics::towerfall);
  Statics::Register("Script_Menu.disguise", &MenuStatics::disguise);
  Statics::Register("Script_Menu.offgrid", &MenuStatics::offgrid);
  Statics::Register("Script_Menu.Hazards", &MenuStatics::Hazards);
  Statics::Register("Script_Menu.Enemies", &MenuStatics::Enemies);
  Statics::Register("Script_Menu.Powerups", &MenuStatics::Powerups);
  Statics::Register("Script_Menu.iniHazards", &MenuStatics::iniHazards);
  Statics::Register("Script_Menu.iniEnemies", &MenuStatics::iniEnemies);
  Statics::Register("Script_Menu.iniPowerups", &MenuStatics::iniPowerups);
  Statics::Register("Script_Menu.difficulty", &MenuStatics::difficulty);
  // The last two arguments are the lowest and highest value. They are written in the static's own
  // type, whole numbers for int and floats for float.
  Statics::Register("Script_Menu.deathAsymptope", &MenuStatics::deathAsymptope, 1, 100);
  Statics::Register("Script_Menu.floorSize", &MenuStatics::floorSize, 1, 200);
  Statics::Register("Script_Menu.swipeMax", &MenuStatics::swipeMax, 0, 1000);
  Statics::Register("Script_Menu.movementSpeed", &MenuStatics::movementSpeed, 0.0f, 50.0f);
  Statics::Register("Script_Menu.playerSpeed", &MenuStatics::playerSpeed, 0.0f, 50.0f);
  Statics::Register("Script_Menu.playerFall", &MenuStatics::playerFall, 0.0f, 10.0f);
  // The lower limit sits just above zero, so a delay of 0 is outside the range, while the speeds
  // above may be 0.
  Statics::Register("Script_Menu.dropDelay", &MenuStatics::dropDelay, 0.001f, 1e6f);
  // Starts at 1, so 0 and negative numbers are outside the range.
  Statics::Register("Script_Menu.specialPropability", &MenuStatics::specialPropability, 1, 1000000);
  Statics::Register("Script_Menu.buttonNames", &MenuStatics::buttonNames);
  Statics::Register("Script_Menu.iniPositions", &MenuStatics::iniPositions);
  Statics::Register("Script_Menu.DoorStatus", &MenuStatics::DoorStatus);
  Statics::Register("Script_Menu.IsChanging", &MenuStatics::IsChanging);
  Statics::Register("Script_Menu.IsExiting", &MenuStatics::IsExiting);
  Statics::Register("Script_Menu.ExitFade", &MenuStatics::ExitFade);
  Statics::Register("Script_Menu.DoorWait", &MenuStatics::DoorWait);
  Statics::Register("Script_SubMenu.subMenuCurr", &SubMenuStatics::subMenuCurr);
  Statics::Register("Script_SubMenu.content", &SubMenuStatics::content);
  Statics::Register("Script_Game.roundTime", &GameStatics::roundTime);
  Statics::Register("Script_Game.scoreTotal", &GameStatics::scoreTotal);
  // Registers the player's settings too, so one call to this function covers both sets.
  RegisterUserSettings();
}
