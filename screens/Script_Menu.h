// The main menu, the process-wide settings it owns and the door transition.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

class Script_Menu : public Behaviour {
 public:
  const char* TypeName() const override { return "Script_Menu"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  float waitTime = 0;
  float delayTime = 1.5f;
  int lane = 0;
  Object mainCamera;
  Material transitionMaterial;
  Object doorTop, doorBottom;
  Object gear;  // the Options button "buttonOptions"

  // Process-wide settings (initial values in settings/Settings.cpp).
  static int menuCurr;
  static Vector2 mousePosition;
  static Object title;
  static Object dropper;
  static AudioSource music;
  static AudioSource soundfx;
  static bool customGame;
  static bool hazardzone;
  static bool towerfall;
  static bool disguise;
  static bool offgrid;
  // Absent until the main menu first starts.
  static std::optional<std::vector<std::string>> Hazards, Enemies, Powerups;
  static std::optional<std::vector<std::string>> iniHazards, iniEnemies, iniPowerups;
  static std::string difficulty;
  static int deathAsymptope;
  static int floorSize;
  static int swipeMax;
  static float movementSpeed;
  static float playerSpeed;
  static float playerFall;
  static float dropDelay;
  static int specialPropability;
  static std::vector<std::string> buttonNames;
  static std::vector<Vector2> iniPositions;
  // Door transition state.
  static float DoorStatus;
  static bool IsChanging;
  static bool IsExiting;
  static float ExitFade;
  static float DoorWait;

 private:
  // Where button i starts sliding in: just off the right edge of this frame's view.
  float SlideStart(size_t i) const;
  void SlideButtons(float dt);
  void Press();
  void PlaceGear();
  static constexpr float kGearInset = 0.6f;  // from the view's top and right edges
  static constexpr float kGearScale = 0.8f;
  void FallAndSpawn(float dt);
  // The doors between the menu and a round, and the fade of the way out.
  void DoorStep(float dt);
  void ChangeToRound();
  std::vector<Object> tagged;  // reused every frame
};
