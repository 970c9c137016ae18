// The reference round every drawing and frame benchmark measures, built the same way each time.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"
#include "engine/host/Host.h"

namespace bench {

constexpr float kFrame = static_cast<float>(Time::kStep);

// The input of a frame at 1136 x 640, nothing pressed.
InputFrame Screen1136();

// Drops every object and the door state a round leaves behind.
void ResetScene();

// `crates` crates of kind Box17 in towers up to `height` high, lane by lane from the left.
void Towers(int crates, int lanes, int height);

// Where the camera stands when the frame is measured: in the middle of the round's opening zoom
// (half-height about 1.7 world units) or at the zoom of play (3.2).
enum class Zoom { Intro, Play };

// The reference round: 300 crates in towers, 50 robots, 20 shurikens with trails, damage numbers
// and the overlay, seen at 1136 x 640 after 40 frames. The random source is seeded afresh, so
// every call builds the same layout.
void BuildReferenceRound(Zoom zoom);

// The main camera's half-height in world units.
float CameraHalfHeight();

}  // namespace bench
