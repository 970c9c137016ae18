// What the executables ask of the game: its statics and its first scene.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

// Builds the first scene: "Main Camera", "Logo", "Music", "Transition", "Background",
// "FontSource" and the object carrying Script_Logo. Call once, after Host::Init.
void BuildFirstScene();

// Makes the screens known to the parts below them (the pause panel opens the Options screen).
// Call once at start, before the first frame.
void RegisterScreenHooks();

// After every frame step (Host::SetStepObserver): the actions taken on every screen (mute,
// fullscreen), the menus' focus, and the settings written when they changed.
void GameAfterStep();
