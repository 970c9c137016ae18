// The BS.1770 loudness meter the synthesiser levels its sounds with.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "Loudness.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Direct-form biquad with the coefficients given (a0 = 1).
struct Section {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The K-weighting: a +4 dB shelf above about 1.7 kHz (the head's effect), then a high-pass at
// about 38 Hz, designed for any rate from the standard's analogue prototypes.
struct KWeighting {
  Section shelf, highPass;
  explicit KWeighting(double rate) : shelf(), highPass() {
    {
      const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
      const double k = std::tan(M_PI * f0 / rate);
      const double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
      const double a0 = 1.0 + k / q + k * k;
      shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
               (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
               (1.0 - k / q + k * k) / a0};
    }
    {
      const double f0 = 38.13547087602444, q = 0.5003270373238773;
      const double k = std::tan(M_PI * f0 / rate);
      const double a0 = 1.0 + k / q + k * k;
      highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
  }
  double Process(double x) { return highPass.Process(shelf.Process(x)); }
};

double ToLufs(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); }

// Mean squares of the K-weighted channels summed, per 100 ms step.
std::vector<double> StepEnergies(const std::vector<const std::vector<float>*>& channels, float rate,
                                 size_t frames) {
  const size_t step = static_cast<size_t>(rate / 10);
  std::vector<double> steps((frames + step - 1) / step, 0.0);
  for (const auto* ch : channels) {
    KWeighting k(rate);
    for (size_t i = 0; i < frames; ++i) {
      const double y = k.Process(i < ch->size() ? (*ch)[i] : 0.0f);
      steps[i / step] += y * y;
    }
  }
  for (double& e : steps) e /= static_cast<double>(step);
  return steps;
}

// 400 ms blocks every 100 ms: the mean of four steps.
std::vector<double> Blocks(const std::vector<double>& steps) {
  std::vector<double> blocks;
  for (size_t i = 0; i + 4 <= steps.size(); ++i)
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / 4.0);
  return blocks;
}

float PeakDb(const std::vector<float>& x) {
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::fabs(v));
  return 20.0f * std::log10(std::max(peak, 1e-9f));
}

}  // namespace

float IntegratedLoudness(const Stereo& s, float sampleRate) {
  const auto blocks = Blocks(StepEnergies({&s.left, &s.right}, sampleRate, s.Frames()));
  double sum = 0;
  size_t n = 0;
  for (double b : blocks)
    if (ToLufs(b) > -70.0) sum += b, ++n;
  if (n == 0) return -70.0f;
  const double relative = ToLufs(sum / static_cast<double>(n)) - 10.0;
  sum = 0;
  n = 0;
  for (double b : blocks)
    if (ToLufs(b) > -70.0 && ToLufs(b) > relative) sum += b, ++n;
  return n ? static_cast<float>(ToLufs(sum / static_cast<double>(n))) : -70.0f;
}

float MaxMomentaryLoudness(const std::vector<float>& mono, float sampleRate) {
  // Half a second of silence after the sound, so that every window holding it is measured.
  const size_t frames = mono.size() + static_cast<size_t>(sampleRate / 2);
  const auto blocks = Blocks(StepEnergies({&mono}, sampleRate, frames));
  double loudest = 0;
  for (double b : blocks) loudest = std::max(loudest, b);
  return static_cast<float>(ToLufs(loudest));
}

void NormaliseLoudness(Stereo& s, float lufs, float sampleRate) {
  const float g = DbToGain(lufs - IntegratedLoudness(s, sampleRate));
  for (size_t i = 0; i < s.Frames(); ++i) {
    s.left[i] *= g;
    s.right[i] *= g;
  }
}

void NormaliseLoudness(std::vector<float>& mono, float lufs, float ceilingDb, float sampleRate) {
  const float ceiling = DbToGain(ceilingDb);
  // Rounding off the peaks takes a little loudness away: a few rounds settle it.
  for (int round = 0; round < 6; ++round) {
    const float g = DbToGain(lufs - MaxMomentaryLoudness(mono, sampleRate));
    for (float& v : mono) {
      v *= g;
      // Above 70 % of the ceiling, a smooth knee that never reaches the ceiling.
      const float knee = 0.7f * ceiling, a = std::fabs(v);
      if (a > knee)
        v = std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
    }
    if (PeakDb(mono) <= ceilingDb &&
        std::fabs(MaxMomentaryLoudness(mono, sampleRate) - lufs) < 0.05f)
      break;
  }
}

}  // namespace synth
