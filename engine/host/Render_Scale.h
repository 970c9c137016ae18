// The internal picture's scale: fixed by the player, or chosen from what drawing costs.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

// The share of the window's pixels, each way, that the scene is drawn at before the picture is
// scaled once to the window. Where the machine draws without a GPU (SDL's software renderer,
// or OpenGL on a software rasteriser such as llvmpipe) the automatic choice lowers it when
// pictures take more than their share of a refresh period and raises it again when they take
// far less; with a GPU it stays 1. Plain value; owned by the host.
struct RenderScaleChooser {
  static constexpr float kLowest = 0.25f;  // a fixed scale's lowest
  // The automatic choice's lowest on any screen; on most the design size's pixels (below) come
  // first. A picture of fewer pixels than the design size turns coarse, and a machine that
  // cannot draw even that is short of CPU time for other reasons (its load), not of pixels.
  static constexpr float kLowestAutomatic = 0.25f;
  static constexpr int kPicturesPerChoice = 30;  // half a second at 60 Hz
  // The share of a refresh period the drawing may take: the rest is the frame steps, the
  // present and the machine's jitter.
  static constexpr double kBudgetShare = 0.45;

  float fixed = 0;            // 0: automatic; else the player's choice, kLowest to 1
  bool softwareOnly = false;  // the renderer draws without a GPU: the automatic choice may lower it
  float automatic = 1;        // the automatic choice now
  // The automatic choice's lowest for this window: never a picture of fewer pixels than the
  // game's design size (1136 x 640), which a small window thus keeps whole (a 4K window goes
  // down to 0.3, where scaling the picture up costs more than drawing it).
  float lowest = kLowestAutomatic;
  std::vector<double> costs;  // seconds of drawing of the pictures since the last choice

  // The scale in force.
  float Scale() const;
  // Records one picture's drawing time (the scene, the scaling to the window, the renderer's
  // finish) on a display of `period` seconds; every kPicturesPerChoice pictures the automatic
  // choice is made again from their median cost.
  void Note(double seconds, double period);
  // The first automatic choice for a window of `pixels` pixels without a GPU, before any picture
  // was timed: at most a 1920 x 1080 picture.
  void Start(double pixels);
  // The window's size in pixels changed (or is told again): sets `lowest`.
  void SetWindowPixels(double pixels);
};

// The internal picture's size for a screen of w x h pixels at `scale`: at least 1 x 1, and the
// screen's own size at 1.
void InternalPictureSize(int w, int h, float scale, int* iw, int* ih);
