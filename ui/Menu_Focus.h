// Focus in the menus: the button a keyboard or a game controller is on, drawn with a frame,
// moved by the direction actions (arrows, D-pad, stick) and pressed by the Press action (Enter,
// Space, A) as a click on it would be.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// After every frame step: takes this frame's direction and press actions. The buttons it moves
// between are the pressable objects (a name holding "button", or the title's "GameStart") of the
// screen in front: those nearest the camera, shown and within the view. A press is a click at
// the focused button's centre in the next frame step. The frame ("FocusMark", sprite
// "Menu/Focus") shows from the first direction or press until the mouse or a touch presses.
void FocusStep();

// The focused button, while the frame shows; the null handle otherwise.
Object FocusedButton();
