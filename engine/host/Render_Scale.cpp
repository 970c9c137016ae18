// Choosing the internal picture's scale from what the pictures cost to draw.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/host/Render_Scale.h"

#include <algorithm>
#include <cmath>

namespace {
// Scales are kept to sixteenths, so that noise does not change the picture's size every time.
float Quantise(float s, float lowest) { return std::clamp(std::round(s * 16) / 16, lowest, 1.0f); }
}  // namespace

float RenderScaleChooser::Scale() const {
  if (fixed > 0) return std::clamp(fixed, kLowest, 1.0f);
  return softwareOnly ? automatic : 1.0f;
}

void RenderScaleChooser::SetWindowPixels(double pixels) {
  constexpr double kDesignPixels = 1136.0 * 640.0;
  lowest = pixels > 0 ? std::clamp(static_cast<float>(std::sqrt(kDesignPixels / pixels)),
                                   kLowestAutomatic, 1.0f)
                      : 1.0f;
  automatic = std::max(automatic, lowest);
}

void RenderScaleChooser::Start(double pixels) {
  SetWindowPixels(pixels);
  constexpr double kFirstPixels = 1920.0 * 1080.0;
  automatic = pixels > kFirstPixels
                  ? Quantise(static_cast<float>(std::sqrt(kFirstPixels / pixels)), lowest)
                  : 1.0f;
  costs.clear();
}

void RenderScaleChooser::Note(double seconds, double period) {
  if (fixed > 0 || !softwareOnly || !(seconds >= 0) || !(period > 0)) return;
  costs.push_back(seconds);
  if (static_cast<int>(costs.size()) < kPicturesPerChoice) return;
  std::nth_element(costs.begin(), costs.begin() + kPicturesPerChoice / 2, costs.end());
  const double median = costs[kPicturesPerChoice / 2];
  costs.clear();
  const double budget = kBudgetShare * period;
  // The cost taken as growing with the internal picture's pixels (the square of the scale),
  // which overstates it a little (a part is the window's own size), so the choice errs low.
  float next = automatic;
  if (median > budget) {
    next = automatic * static_cast<float>(std::sqrt(budget / median)) * 0.95f;
  } else if (median < 0.6 * budget && automatic < 1) {
    // Up by at most a sixteenth at a time: a cheap half second may have been an idle scene.
    next = std::min(automatic + 1.0f / 16,
                    automatic * static_cast<float>(std::sqrt(0.8 * budget / median)));
  }
  automatic = Quantise(next, lowest);
}

void InternalPictureSize(int w, int h, float scale, int* iw, int* ih) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (!(scale < 1)) {
    *iw = w;
    *ih = h;
    return;
  }
  *iw = std::max(1, static_cast<int>(std::lround(w * scale)));
  *ih = std::max(1, static_cast<int>(std::lround(h * scale)));
}
