// The master stage: headroom and a true-peak look-ahead limiter (see Master_Stage.h).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/audio/Master_Stage.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

constexpr int kTaps = 8;  // of the interpolation filter, per phase

// A windowed-sinc filter giving the points at 1/4, 2/4 and 3/4 between two samples from the
// eight samples around them.
struct Phases {
  float c[3][kTaps];
  Phases() {
    for (int p = 0; p < 3; ++p) {
      const double frac = (p + 1) / 4.0;
      for (int k = 0; k < kTaps; ++k) {
        const double x = (k - (kTaps / 2 - 1)) - frac;  // taps at -3..4 around the point
        const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        const double w = 0.5 + 0.5 * std::cos(M_PI * x / (kTaps / 2 + 0.5));  // Hann
        c[p][k] = static_cast<float>(sinc * w);
      }
    }
  }
};

const Phases& Filter() {
  static const Phases phases;
  return phases;
}

}  // namespace

MasterStage::MasterStage(int rate, int channelCount)
    : channels(std::max(1, channelCount)),
      // The gain comes back up with a 60 ms time constant after a peak has passed.
      release(1.0f - std::exp(-1.0f / (0.06f * static_cast<float>(std::max(1, rate))))),
      history(static_cast<size_t>(kTaps * channels), 0.0f),
      delay(static_cast<size_t>(kDelay * channels), 0.0f),
      holdRing(kHold, 1.0f),
      boxRing(kLookAhead, 1.0f) {}

float MasterStage::TruePeak(const float* frame) {
  // The history holds the last kTaps frames, the newest last; the interpolated points lie
  // between its 4th and 5th frames, so the peak found belongs to a frame 4 frames back, well
  // inside the look-ahead.
  std::move(history.begin() + channels, history.end(), history.begin());
  std::copy(frame, frame + channels, history.end() - channels);
  const Phases& f = Filter();
  float peak = 0;
  for (int ch = 0; ch < channels; ++ch) {
    peak = std::max(peak, std::abs(history[static_cast<size_t>((kTaps / 2) * channels + ch)]));
    for (const auto& phase : f.c) {
      float v = 0;
      for (int k = 0; k < kTaps; ++k)
        v += phase[k] * history[static_cast<size_t>(k * channels + ch)];
      peak = std::max(peak, std::abs(v));
    }
  }
  return peak;
}

void MasterStage::Process(float* samples, int frames) {
  for (int n = 0; n < frames; ++n) {
    float* frame = samples + static_cast<ptrdiff_t>(n) * channels;
    for (int ch = 0; ch < channels; ++ch) frame[ch] *= kHeadroom;
    const float peak = TruePeak(frame);
    holdRing[holdAt] = peak > kCeiling ? kCeiling / peak : 1.0f;
    holdAt = (holdAt + 1) % holdRing.size();
    // The lowest gain wanted over the hold, released slowly once it has passed, then averaged
    // over the look-ahead: the gain falls smoothly and reaches its depth by the peak.
    const float held = *std::min_element(holdRing.begin(), holdRing.end());
    released = held < released ? held : released + (held - released) * release;
    boxSum += released - boxRing[boxAt];
    boxRing[boxAt] = released;
    boxAt = (boxAt + 1) % boxRing.size();
    const float gain = std::min(1.0f, static_cast<float>(boxSum / kLookAhead));
    float* slot = delay.data() + delayAt * static_cast<size_t>(channels);
    delayAt = (delayAt + 1) % static_cast<size_t>(kDelay);
    for (int ch = 0; ch < channels; ++ch) {
      const float in = frame[ch];
      // The stop is a last guard only: the gain above keeps the peaks under it.
      frame[ch] = std::clamp(slot[ch] * gain, -kCeiling, kCeiling);
      slot[ch] = in;
    }
  }
}

}  // namespace audio
