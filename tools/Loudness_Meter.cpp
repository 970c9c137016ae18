// tavik-loudness: the loudness of a recorded mix, as ITU-R BS.1770 measures it: integrated
// loudness (K-weighted, gated, LUFS), true peak (4x oversampled, dBTP) and the samples at full
// scale. Reads raw interleaved 32-bit float samples, as SDL's disk audio driver writes the
// game's mix (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE tavik-sim --real-time ...).
//
//   tavik-loudness FILE [RATE [CHANNELS]]     (44100 Hz, 2 channels by default)
//
// Prints one line: "integrated -19.2 LUFS, true peak -1.6 dBTP, 0 clipped samples, 30.0 s".
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

struct Biquad {
  double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The K-weighting's two sections (a high shelf, then a high-pass), designed for the rate.
void KWeighting(double rate, Biquad& shelf, Biquad& highPass) {
  double k = std::tan(M_PI * 1681.974450955533 / rate);
  const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
           2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(M_PI * 38.13547087602444 / rate);
  const double q2 = 0.5003270373238773;
  a0 = 1 + k / q2 + k * k;
  highPass = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
}

double Lufs(double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20)); }

double Integrated(const std::vector<float>& s, int rate, int channels) {
  const size_t frames = s.size() / channels;
  const size_t step = static_cast<size_t>(rate) / 10;  // 100 ms: blocks of 400 ms overlap by 75 %
  std::vector<double> steps(frames / step + 1, 0.0);
  for (int ch = 0; ch < channels; ++ch) {
    Biquad shelf{}, highPass{};
    KWeighting(rate, shelf, highPass);
    for (size_t i = 0; i < frames; ++i) {
      const double y = highPass.Run(shelf.Run(s[i * channels + ch]));
      steps[i / step] += y * y;
    }
  }
  std::vector<double> blocks;
  for (size_t i = 0; i + 4 <= frames / step; ++i)
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / (4.0 * step));
  auto gated = [&](double gate) {
    double sum = 0;
    size_t n = 0;
    for (double b : blocks)
      if (Lufs(b) > gate) sum += b, ++n;
    return n ? sum / n : 0.0;
  };
  const double relative = Lufs(gated(-70)) - 10;
  return Lufs(gated(std::max(-70.0, relative)));
}

// The largest magnitude of the samples and of three points between each two, from a 48-tap
// windowed-sinc interpolation (12 taps a phase).
double TruePeak(const std::vector<float>& s, int channels) {
  constexpr int kTaps = 12;
  double c[3][kTaps];
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < kTaps; ++k) {
      const double x = (k - (kTaps / 2 - 1)) - (p + 1) / 4.0;
      const double sinc = std::sin(M_PI * x) / (M_PI * x);
      c[p][k] = sinc * (0.5 + 0.5 * std::cos(M_PI * x / (kTaps / 2 + 0.5)));
    }
  const long frames = static_cast<long>(s.size() / channels);
  double peak = 0;
  for (int ch = 0; ch < channels; ++ch)
    for (long i = 0; i < frames; ++i) {
      peak = std::max(peak, static_cast<double>(std::fabs(s[i * channels + ch])));
      for (auto& phase : c) {
        double v = 0;
        for (int k = 0; k < kTaps; ++k) {
          const long j = i + k - (kTaps / 2 - 1);
          if (j >= 0 && j < frames) v += phase[k] * s[j * channels + ch];
        }
        peak = std::max(peak, std::fabs(v));
      }
    }
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: tavik-loudness FILE [RATE [CHANNELS]]\n");
    return 2;
  }
  const int rate = argc > 2 ? std::atoi(argv[2]) : 44100;
  const int channels = argc > 3 ? std::atoi(argv[3]) : 2;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in || rate < 1000 || channels < 1 || channels > 8) {
    std::fprintf(stderr, "tavik-loudness: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> s(bytes.size() / sizeof(float) / channels * channels);
  std::copy_n(bytes.data(), s.size() * sizeof(float), reinterpret_cast<char*>(s.data()));
  long clipped = 0;
  for (float v : s) clipped += std::fabs(v) >= 1.0f;
  std::printf("integrated %.1f LUFS, true peak %.1f dBTP, %ld clipped samples, %.1f s\n",
              Integrated(s, rate, channels), 20 * std::log10(std::max(TruePeak(s, channels), 1e-9)),
              clipped, static_cast<double>(s.size()) / channels / rate);
  return 0;
}
