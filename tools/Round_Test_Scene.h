// A minimal first scene that starts a round at once, for tests and for reproducing round bugs.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

// Builds "Main Camera", "Background", "Music", "SoundFX", "Transition" and "Script_Game".
void BuildRoundScene();
