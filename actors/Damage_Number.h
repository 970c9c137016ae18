// The red damage number that floats up from a struck robot.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// Makes a "textBubble" (tag "Particle") just in front of `target` reading -d; the round fades
// and removes it.
Object MakeDamageNumber(Object target, float d);
