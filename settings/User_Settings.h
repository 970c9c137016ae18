// The player's settings kept between runs, in the plain text file "settings" of the config
// folder: one "name = value" a line, '#' starting a comment.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "settings/Controls.h"

struct UserSettings {
  std::string difficulty = "standard";  // "safe", "standard", "dangerous" or "overload"
  bool mute = false;
  bool fullscreen = false;
  int windowWidth = 1136, windowHeight = 640;  // window points, when not fullscreen
  int musicVolume = 100;                       // percent
  int effectsVolume = 100;                     // percent
  bool crateShadow = true;                     // falling crates cast a shadow
  // The hero's input scheme the player chose: "pointer", "swipe", or "default" for the build's
  // own (which a touch screen may turn to swipe).
  std::string inputScheme = "default";
  bool calmCamera = false;  // the round's zoom eased over a few steps instead of following at once
  Bindings bindings = DefaultBindings();  // each action's keys and controller buttons
  // The internal picture's scale in percent of the window's pixels each way, 25 to 100; 0 lets
  // the engine choose (smaller only where a window without a GPU would miss the display's rate).
  int renderScale = 0;
  bool operator==(const UserSettings&) const = default;
};

// Reads the settings file. A missing file gives the defaults; an unknown or bad line is
// reported in one line naming the file and the line (the first five; the rest are counted in
// one more line), quoting a short printable excerpt, and ignored. A file larger than any
// settings file (512 KB) is reported and moved aside like a corrupt one. Remembers the file's
// text for SaveUserSettings. Call once at start, before the window opens.
UserSettings LoadUserSettings();

// Puts the game's part in force: the difficulty, mute, the two volumes, the crate shadow, the
// input scheme and the controls, and makes them the settings in force. Call once the engine is up,
// and again whenever the player changes one (the Options screen).
void ApplyUserSettings(const UserSettings& settings);

// The settings in force this run, as last applied (the difficulty and mute as the game holds
// them are in CurrentUserSettings).
const UserSettings& PlayerSettings();

// `settings` with what the game holds now: the difficulty last chosen, mute and fullscreen.
UserSettings CurrentUserSettings(UserSettings settings);

// Writes the file at once when a setting in force differs from the file's (the window's size
// waits for the end: a drag would write it at every step). For every frame step.
void KeepUserSettings();

// Writes the file when a value differs from what was read, keeping comments and lines it does
// not know where they were. A file that could not be read is left alone. A failed write is
// reported in one line; play goes on.
void SaveUserSettings(const UserSettings& settings);

// Whether falling crates cast their shadow this run (the file's crate_shadow).
bool CrateShadowOn();

// Makes the settings in force that the game reads as it plays (the input scheme, the calm
// camera) known to the
// headless runner, as "UserSettings.<field>". Called by RegisterGameStatics.
void RegisterUserSettings();
