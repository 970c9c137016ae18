// What the executables ask of the game: its statics and its first scene.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

// Builds the first scene: "Main Camera", "Logo", "Music", "Transition", "Background",
// "FontSource" and the object carrying Script_Logo. Call once, after Host::Init.
void BuildFirstScene();
