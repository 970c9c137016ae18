// Veils: the dim layer laid behind a panel so that what moves behind it stays a calm backdrop.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// A dark fill over the whole view at world depth z, made a child of `parent` (and destroyed or
// hidden with it). Behind a translucent panel it leaves the menus, crates and blasts behind
// the panel dim enough that no text or button of theirs reads through it.
Object AddVeil(Object parent, float z);

// Fades a veil: `opacity` 0 shows nothing, 1 the full veil.
void SetVeilOpacity(Object veil, float opacity);
