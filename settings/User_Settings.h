// The player's settings kept between runs, in the plain text file "settings" of the config
// folder: one "name = value" a line, '#' starting a comment.
#pragma once

#include <string>

struct UserSettings {
  std::string difficulty = "standard";  // "safe", "standard", "dangerous" or "overload"
  bool mute = false;
  bool fullscreen = false;
  int windowWidth = 1136, windowHeight = 640;  // window points, when not fullscreen
  int musicVolume = 100;                       // percent
  int effectsVolume = 100;                     // percent
  bool crateShadow = true;                     // falling crates cast a shadow
};

// Reads the settings file. A missing file gives the defaults; an unknown or bad line is
// reported in one line naming the file and the line (the first five; the rest are counted in
// one more line), quoting a short printable excerpt, and ignored. A file larger than any
// settings file (512 KB) is reported and moved aside like a corrupt one. Remembers the file's
// text for SaveUserSettings. Call once at start, before the window opens.
UserSettings LoadUserSettings();

// Puts the game's part in force: the difficulty, mute, the two volumes and the crate shadow.
// Call once the engine is up.
void ApplyUserSettings(const UserSettings& settings);

// `settings` with what the game holds now: the difficulty last chosen and mute.
UserSettings CurrentUserSettings(UserSettings settings);

// Writes the file when a value differs from what was read, keeping comments and lines it does
// not know where they were. A file that could not be read is left alone. A failed write is
// reported in one line; play goes on.
void SaveUserSettings(const UserSettings& settings);

// Whether falling crates cast their shadow this run (the file's crate_shadow).
bool CrateShadowOn();
