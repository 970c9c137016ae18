// What every menu screen shares: the point-in-rectangle test, the pointer in menu units and
// the page colours.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "engine/Engine.h"

// Point in rectangle, edges included. A negative width or height is turned round first, so
// (x, y, 3, -0.8) covers x to x + 3 and y - 0.8 to y. Edges are inside, with a hundredth of a
// pixel of slack so that rounding never pushes an edge press out.
bool InBounds(Vector2 point, Rect bounds);

// The pointer in world units of the menu view: the world point drawn under it, by the one
// mapping from screen to world that every press uses.
Vector2 MenuPointer();

// Brings Script_Title::screen (TitleStatics) up to date when the window has changed size since
// it was recorded. Called by the title and the main menu in each frame step.
void NoteScreenSize();

// The menus' button areas around a centre: 3 x 0.8 units, and the wider 4 x 0.8 of the
// gameplay mode buttons.
Rect StandardArea(Vector3 centre);
Rect WideArea(Vector3 centre);

// The area a sprite object is drawn over: its picture's size at its scale, centred on it.
Rect SpriteArea(Object o);

// Plays the click on the menus' sound-effect player, from the start.
void PlayClick();

// Case-sensitive substring test: the menus tell pressable objects, texts and button actions by
// the words in object names ("buttonStart", "textCredits").
bool Contains(const std::string& text, const char* word);

// Colours of the sub-menus and pages: every sprite and text starts in the base colour; a
// chosen option adds the highlight offset, an excluded crate the dimming offset.
constexpr Color kBaseColor{1, 1, 1, 0.8f};
constexpr Color kHighlightOffset{0, 0, -0.3f, 0};
constexpr Color kDimOffset{-0.5f, -0.5f, -0.5f, 0};
