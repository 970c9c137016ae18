// The game's title art on the title screen and the menus.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// Keeps the title opaque whatever its own tint's alpha (the menus draw it at 85 %, which let the
// factory's windows show through its letters): a child "TitleSolid" draws the same image fully
// opaque right over it, following its place, size and life.
void MakeTitleOpaque(Object title);
