// Opening the Options screen from below the screens (the round's pause panel): the screens
// register how, so that the round needs no screen's header.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

// The screens' way to open the Options screen; `inRound` lays it out in front of the pause
// panel. Set once at start (RegisterScreenHooks).
void SetOptionsOpener(void (*open)(bool inRound));

// Opens the Options screen over the view: a scene object "Options" carrying its behaviour, built
// at once. Does nothing before an opener is set.
void OpenOptions(bool inRound);
