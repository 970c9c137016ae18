// One round of play: arena, dropper, crate pass, camera, clock, score, death screen.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "settings/Game_Statics.h"
#include "ui/Confirm_Panel.h"

class Script_Game : public Behaviour, public GameStatics {
 public:
  const char* TypeName() const override { return "Script_Game"; }
  void Start() override;
  void Update() override;
  void WriteFields(FieldWriter& out) const override;

  // Takes the hero out of play; does nothing when he already is.
  void PlayerDead();
  // Replaces this round by a fresh one on the same arena objects.
  void GameReset();

  // Seconds since the last drop; 3 makes the first drop happen on the first loaded frame.
  float waitTime = 3;
  bool loaded = false;
  int topHeight = 10;
  std::vector<int> specialInc;  // group codes present: 0 hazards, 1 enemies, 2 powerups
  std::vector<std::string> specialCrates;
  bool deathScreen = false;
  float deathWait = 2;
  std::vector<Object> deathContent;
  float zoom = 10;
  float introzoom = 20;
  Object doorTop, doorBottom;
  Object background;
  Object mainCamera;
  Object cameraLens;  // the object carrying the main camera component
  Object player;
  Object player_anim;
  Object ground, dropper, lava, railLeft, railRight, cables;
  Object uiCanvas;
  Object healthBack, healthBar, healthBarBack;
  Object textTime, textScore;

 private:
  // Phases of the frame step, each in its own file under round/.
  void SetUpSettings();
  // The mark where a jump or a throw aimed by keys or a controller's stick will go.
  void AimMarkStep();
  Object aimMark;
  void BuildHero();
  void BuildArena();
  void BuildOverlay();
  void DropCrate();
  void RiseDropper();
  void CratePass();
  // After the ride: the hero is never carried into the floor, nor through it from above.
  void KeepAboveFloor(float bottomBefore);
  // Where the crate pass leaves `support` at the end of this pass, seen from the crate at
  // `index` in the frame's array.
  float SupportEnd(Object support, size_t index, float fall);
  std::vector<RayHit> supportHits;
  // Notes the crates over the hero's head before the pass moves any.
  void NoteCratesOverHead();
  void CameraPass();
  void HealthBar();
  // The bar and its dark remainder for this health (0 to 100) on the screen size now.
  void PlaceHealthBar(float health);
  void ClockAndScore();
  void DeathDetection();
  void DeathCountdown();
  void DeathScreenFade();
  void BuildDeathScreen();
  // Places the death screen on the design area fitted into this frame's view.
  void LayOutDeathScreen();
  // Returns true when the round handed over to the main menu this frame.
  bool DoorStep();
  void WayBackToMenu();
  // Destroys what a restart clears (with `arenaToo`, also the arena, for the way back) and sets
  // the clock and score back to 0.
  void ClearRound(bool arenaToo);

  // Pause: Esc or P (or losing the window's focus) freezes the round under a panel offering
  // Resume, Menu and Quit. Returns true while the round's own steps must not run this frame.
  bool PauseStep();
  void Pause();
  void ClosePausePanel();
  void HoldFrozenRound();
  void LayOutPausePanel();
  bool QuitQuestionStep();
  bool paused = false;
  bool resuming = false;       // Resume was asked for: the round runs again from the next frame
  bool leavingPaused = false;  // Menu from the pause panel: only the doors move
  float pausedMusicVolume = 1;
  std::vector<Object> pausePanel;
  ConfirmPanel quitting;           // QUIT on the pause panel asks before the game in progress ends
  std::vector<Behaviour*> frozen;  // the actors' behaviours switched off by the pause
  std::vector<Object> frozenOwners;

  // The best score of this round's difficulty (or of custom rounds), taken at the hero's
  // death and shown on the death screen.
  void KeepBestScore();
  void BuildBestScoreRow();
  void FollowBestScoreRow();
  std::string bestKey;
  int bestScore = 0;
  bool newBest = false;
  std::vector<Object> bestRow;

  // Cues that no death comes unseen (round/round_cues.cpp): marks at the view's top edge over
  // crates falling out of sight onto the hero, a splash where he drops into the lava, and the
  // death screen's line saying what ended the round.
  void LoadCues();
  void WarnOfCrates();
  void LavaSplash();
  void NoteDeathCause();
  void BuildCauseLine();
  void FollowCauseLine();
  std::vector<Object> fallingCrates;  // the crates that fell in this frame's crate pass
  std::vector<Object> crateWarnings;
  bool splashed = false;
  std::string deathCause;  // "crushed", "blast", "shot", "fell", or empty
  Object causeLine;

  // Draws the falling crates' shades (round/shadow_pass.cpp); changes nothing.
  void CrateShadows();
  std::vector<Object> shaded;
  std::vector<RayHit> shadeHits;

  // Set once this round has replaced itself, so that a second request in the same frame
  // (a press on Play Again and the key "0" together) does not start two rounds.
  bool ended = false;
  // The custom modes as the round started: special crates dressed as plain ones (Disguise),
  // drops anywhere across the dropper instead of at lane centres (OffGrid).
  bool disguised = false;
  bool offGrid = false;
  // The dim veil behind the death screen, faded in with it (a child of "DeathBack").
  Object deathVeil;
  // The screen size the overlay is laid out for.
  int overlayWidth = 0, overlayHeight = 0;
  void FollowScreenSize();
  // The frame, the clock and the score placed for the screen size now.
  void PlaceOverlay();
  // Reused by the crate pass so that ray queries and lists never allocate once grown.
  std::vector<Object> crates;
  std::vector<int> destroyList;
  std::vector<RayHit> hits;
  std::vector<Object> tagged;
};

// "TIME" text of the clock and the death screen: minutes, ":" or ":0", seconds.
std::string FormatClock(float seconds);
