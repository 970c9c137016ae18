// The master stage alone: loud sums come out under the ceiling on their true peak, without a
// sample at full scale, and a quiet mix passes unchanged but for the headroom and the delay.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Master_Stage.h"

namespace {

using audio::MasterStage;

constexpr int kRate = 44100;

// Stereo frames of a sum of sines (Hz, amplitude), the same in both channels.
std::vector<float> Tones(const std::vector<std::pair<double, double>>& tones, int frames,
                         double phase = 0) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    double v = 0;
    for (auto [hz, amp] : tones) v += amp * std::sin(2 * M_PI * hz * i / kRate + phase);
    s[2 * i] = s[2 * i + 1] = static_cast<float>(v);
  }
  return s;
}

// The largest magnitude between samples too, from a long windowed-sinc interpolation at 8x.
double TruePeak(const std::vector<float>& s) {
  double peak = 0;
  const long frames = static_cast<long>(s.size() / 2);
  for (long i = 16; i + 16 < frames; ++i)
    for (int p = 0; p < 8; ++p) {
      double v = 0;
      for (int k = -16; k <= 16; ++k) {
        const double x = k - p / 8.0;
        const double sinc = std::abs(x) < 1e-12 ? 1 : std::sin(M_PI * x) / (M_PI * x);
        v += sinc * (0.5 + 0.5 * std::cos(M_PI * x / 17)) * s[2 * (i + k)];
      }
      peak = std::max(peak, std::abs(v));
    }
  return peak;
}

TEST(MasterStage, LoudSumsStayUnderTheCeilingOnTheirTruePeak) {
  // Music and effects adding far past full scale, a tone at a quarter of the rate whose peaks
  // lie between the samples, and a sudden burst after silence.
  const std::vector<std::vector<float>> cases = {
      Tones({{110, 0.9}, {440, 0.8}, {1250, 0.7}}, kRate),
      Tones({{kRate / 4.0, 1.4}}, kRate, M_PI / 4),
      [] {
        std::vector<float> s(kRate * 2, 0.0f);
        const auto burst = Tones({{3000, 2.5}, {57, 1.5}}, kRate / 2);
        std::copy(burst.begin(), burst.end(), s.begin() + kRate / 2);
        return s;
      }(),
  };
  for (const auto& input : cases) {
    MasterStage stage(kRate, 2);
    std::vector<float> out = input;
    for (size_t at = 0; at < out.size(); at += 2048)  // in the mixer's buffers
      stage.Process(out.data() + at, static_cast<int>(std::min<size_t>(2048, out.size() - at) / 2));
    double samplePeak = 0;
    for (float v : out) samplePeak = std::max(samplePeak, static_cast<double>(std::abs(v)));
    EXPECT_LT(samplePeak, 1.0);
    EXPECT_LE(20 * std::log10(TruePeak(out)), -1.0);
  }
}

TEST(MasterStage, QuietMixPassesWithTheHeadroomAlone) {
  const std::vector<float> input = Tones({{220, 0.3}, {660, 0.2}}, kRate / 2);
  MasterStage stage(kRate, 2);
  std::vector<float> out = input;
  stage.Process(out.data(), kRate / 2 / 2);
  stage.Process(out.data() + kRate / 2, kRate / 2 / 2);
  for (size_t i = MasterStage::kDelay; i < input.size() / 2; ++i)
    ASSERT_NEAR(out[2 * i], input[2 * (i - MasterStage::kDelay)] * MasterStage::kHeadroom, 1e-6)
        << i;
  EXPECT_EQ(stage.Gain(), 1.0f);
}

}  // namespace
