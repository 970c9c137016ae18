// Building blocks of the synthesiser: oscillators, envelopes, filters, reverb and mixing helpers.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880
// Hz. Fractions of a note work as well.
float NoteFrequency(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Amplitude decibels: 0 gives 1, 20 gives 10 and -6 gives about 0.5.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// The state must never be zero, because shifting and xoring zero yields zero for ever.
uint32_t Noise::NextBits() {
  // xorshift32: tiny, fast and the same on every platform.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Keeps the top 24 bits, which a float holds exactly, and maps 0..16777215 onto -1 up to just
// below 1.
float Noise::Next() { return static_cast<float>(NextBits() >> 8) / 8388608.0f - 1.0f; }

// Draws one value from the same sequence as Next, so adding or removing a call changes all the
// noise that follows it.
float Noise::Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

// Computes the level directly from the time, without stored state. `releaseAt` is when the note is
// let go; from there the level falls along a square curve, so halfway through the release a
// quarter of the held level is left.
float Adsr::Level(float t, float releaseAt) const {
  // The curve as if the note were never released. The strict comparisons also mean that a zero
  // attack or decay is skipped instead of divided by.
  auto held = [this](float u) {
    if (u <= 0.0f) return 0.0f;
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  if (t < releaseAt) return held(t);
  float fromRelease = t - releaseAt;
  // Also covers a release of zero, which would otherwise be divided by below.
  if (fromRelease >= release) return 0.0f;
  // Release from wherever the held curve was, so a short note does not jump.
  float x = 1.0f - fromRelease / release;
  return held(releaseAt) * x * x;
}

namespace {
// Correction that rounds off the saw's step over one sample.
float PolyBlep(float t, float dt) {
  // Just after the step the result climbs from -1 to 0, and just before it from 0 to 1. Saw
  // subtracts it, so both sides of the jump meet at 0 instead of leaping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
}  // namespace

float Saw::Next(float frequency, float sampleRate) {
  // With a step below half a cycle the two correction zones of PolyBlep cannot overlap, and a
  // single subtraction is enough to wrap the phase.
  float dt = std::clamp(frequency / sampleRate, 0.0f, 0.49f);
  float y = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
  phase += dt;
  if (phase >= 1.0f) phase -= 1.0f;
  return y;
}

// `startPhase` is in cycles, not radians: 0.25 starts the sine at its peak. The sine and cosine of
// the step are worked out once here, so Next needs only multiplications.
Phasor::Phasor(float frequency, float sampleRate, float startPhase) {
  double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
  stepRe = std::cos(w);
  stepIm = std::sin(w);
  double p = 2.0 * 3.14159265358979323846 * startPhase;
  re = std::cos(p);
  im = std::sin(p);
}

float Phasor::Next() {
  float out = static_cast<float>(im);
  // Rotates the point by one step. The new real part waits in `nr` because the next line still
  // needs the old one.
  double nr = re * stepRe - im * stepIm;
  im = re * stepIm + im * stepRe;
  re = nr;
  if (++sinceRenorm == 1024) {
    // Keep the phasor on the unit circle despite rounding.
    double m = 1.0 / std::sqrt(re * re + im * im);
    re *= m;
    im *= m;
    sinceRenorm = 0;
  }
  return out;
}

void OnePole::SetCutoff(float hz, float sampleRate) {
  // The share of the distance to the input covered per sample: 1000 Hz at 44100 gives about 0.13.
  // The cap holds the cutoff below half the sample rate.
  a = 1.0f - std::exp(-kTwoPi * std::min(hz, 0.45f * sampleRate) / sampleRate);
}

float OnePole::Process(float x) {
  y += a * (x - y);
  return y;
}

namespace {
struct Coefficients {
  float b0, b1, b2, a1, a2;
};

// Divides everything by a0, so that Biquad::Process can leave that coefficient out.
Coefficients Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {static_cast<float>(b0 / a0), static_cast<float>(b1 / a0), static_cast<float>(b2 / a0),
          static_cast<float>(a1 / a0), static_cast<float>(a2 / a0)};
}

struct Angle {
  double cosw, alpha;
};

// Angle and bandwidth terms shared by the filter designs below. The clamp keeps the angle strictly
// between 0 and pi, where the sine is positive, so a positive `q` gives a positive alpha. `q` must
// not be zero.
Angle Prewarp(float hz, float q, float sampleRate) {
  double w = 2.0 * 3.14159265358979323846 * std::clamp(hz, 5.0f, 0.49f * sampleRate) / sampleRate;
  return {std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

// Replaces the coefficients but leaves the memory in z1 and z2 alone, so a running filter can be
// swept, as Blast does every 16 samples.
void Biquad::SetLowPass(float hz, float q, float sampleRate) {
  auto [c, al] = Prewarp(hz, q, sampleRate);
  auto k = Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  b0 = k.b0, b1 = k.b1, b2 = k.b2, a1 = k.a1, a2 = k.a2;
}

void Biquad::SetBandPass(float hz, float q, float sampleRate) {
  // Constant 0 dB peak gain.
  auto [c, al] = Prewarp(hz, q, sampleRate);
  auto k = Normalised(al, 0, -al, 1 + al, -2 * c, 1 - al);
  b0 = k.b0, b1 = k.b1, b2 = k.b2, a1 = k.a1, a2 = k.a2;
}

Biquad Biquad::LowPass(float hz, float q, float sampleRate) {
  Biquad f;
  f.SetLowPass(hz, q, sampleRate);
  return f;
}

Biquad Biquad::HighPass(float hz, float q, float sampleRate) {
  Biquad f;
  auto [c, al] = Prewarp(hz, q, sampleRate);
  auto k = Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  f.b0 = k.b0, f.b1 = k.b1, f.b2 = k.b2, f.a1 = k.a1, f.a2 = k.a2;
  return f;
}

Biquad Biquad::BandPass(float hz, float q, float sampleRate) {
  Biquad f;
  f.SetBandPass(hz, q, sampleRate);
  return f;
}

Biquad Biquad::Peak(float hz, float q, float gainDb, float sampleRate) {
  Biquad f;
  auto [c, al] = Prewarp(hz, q, sampleRate);
  // The square root of the wanted gain, as it is applied in both numerator and denominator: 12 dB
  // gives about 2 here and about 4 at the centre. At 0 dB both sides are equal and the signal
  // passes unchanged.
  double a = std::pow(10.0, gainDb / 40.0);
  auto k = Normalised(1 + al * a, -2 * c, 1 - al * a, 1 + al / a, -2 * c, 1 - al / a);
  f.b0 = k.b0, f.b1 = k.b1, f.b2 = k.b2, f.a1 = k.a1, f.a2 = k.a2;
  return f;
}

float Biquad::Process(float x) {
  float y = b0 * x + z1;
  // z1 has to be updated before z2, because it needs the z2 of the previous sample.
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return y;
}

void MixInto(Stereo& out, const std::vector<float>& mono, size_t offset, float gain, float pan) {
  // Equal-power panning: the centre is 45 degrees, where cosine times the square root of two gives
  // a gain of 1 per side. Hard left gives about 1.41 and 0.
  float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
  float gl = gain * std::cos(angle) * 1.41421356f;
  float gr = gain * std::sin(angle) * 1.41421356f;
  // Whatever runs past the end of `out` is dropped. The offset is compared first because the
  // unsigned subtraction would wrap round.
  size_t n = offset < out.Frames() ? std::min(mono.size(), out.Frames() - offset) : 0;
  for (size_t i = 0; i < n; ++i) {
    out.left[offset + i] += gl * mono[i];
    out.right[offset + i] += gr * mono[i];
  }
}

void MixInto(Stereo& out, const Stereo& in, float gain) {
  size_t n = std::min(out.Frames(), in.Frames());
  for (size_t i = 0; i < n; ++i) {
    out.left[i] += gain * in.left[i];
    out.right[i] += gain * in.right[i];
  }
}

void AddInto(std::vector<float>& out, const std::vector<float>& in, size_t offset) {
  for (size_t i = 0; i < in.size() && offset + i < out.size(); ++i) out[offset + i] += in[i];
}

namespace {
// A delay line that feeds its output back through a low-pass, so repeats lose treble as they fade.
// `feedback` must stay below 1 for them to die away.
class Comb {
 public:
  explicit Comb(size_t length) : buffer(std::max<size_t>(length, 1), 0.0f) {}
  float Process(float x, float feedback, float damp) {
    float out = buffer[index];
    store = out * (1.0f - damp) + store * damp;
    buffer[index] = x + store * feedback;
    if (++index == buffer.size()) index = 0;
    return out;
  }

 private:
  std::vector<float> buffer;
  size_t index = 0;
  float store = 0.0f;
};

// Spreads a sound into a denser series of echoes; ReverbChannel runs these one after another
// behind the combs.
class AllPass {
 public:
  explicit AllPass(size_t length) : buffer(std::max<size_t>(length, 1), 0.0f) {}
  float Process(float x) {
    float delayed = buffer[index];
    buffer[index] = x + delayed * 0.5f;
    if (++index == buffer.size()) index = 0;
    return delayed - x;
  }

 private:
  std::vector<float> buffer;
  size_t index = 0;
};

std::vector<float> ReverbChannel(const std::vector<float>& in, const ReverbSettings& s,
                                 float sampleRate, int spread) {
  constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
  // The delay lengths are in samples at 44100 Hz, so they are stretched to last equally long at
  // other rates: at 48000 the 1116 becomes 1214.
  float scale = sampleRate / 44100.0f;
  std::vector<Comb> combs;
  std::vector<AllPass> allPasses;
  for (int c : kCombs) combs.emplace_back(static_cast<size_t>((c + spread) * scale));
  for (int a : kAllPasses) allPasses.emplace_back(static_cast<size_t>((a + spread) * scale));
  std::vector<float> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    float x = in[i] * 0.015f;
    float y = 0.0f;
    // The combs all hear the same input and are summed, while the all-passes below each take the
    // output of the one before. The result is as long as the input, so the caller must leave room
    // for the tail.
    for (auto& c : combs) y += c.Process(x, s.roomSize, s.damping);
    for (auto& a : allPasses) y = a.Process(y);
    out[i] = y;
  }
  return out;
}
}  // namespace

Stereo Reverb(const Stereo& in, const ReverbSettings& s, float sampleRate) {
  std::vector<float> wetL = ReverbChannel(in.left, s, sampleRate, 0);
  // The 23 extra samples per delay make the right tail differ from the left, which gives the
  // reverb its width.
  std::vector<float> wetR = ReverbChannel(in.right, s, sampleRate, 23);
  // Freeverb's width mix, with its usual wet scale of 3.
  float w1 = 3.0f * (s.width / 2.0f + 0.5f);
  // A width of 1 gives weights 3 and 0, keeping the tails apart; a width of 0 gives 1.5 and 1.5,
  // the same signal on both sides. The output holds no dry sound.
  float w2 = 3.0f * ((1.0f - s.width) / 2.0f);
  Stereo out(in.Frames());
  for (size_t i = 0; i < in.Frames(); ++i) {
    out.left[i] = wetL[i] * w1 + wetR[i] * w2;
    out.right[i] = wetR[i] * w1 + wetL[i] * w2;
  }
  return out;
}

Stereo Echo(const Stereo& in, float delaySeconds, float feedback, float toneHz, float sampleRate) {
  Stereo out(in.Frames());
  // Writes just the repeats, not the dry sound. The first comes back at full level and each later
  // one is darkened by `tone` and scaled by `feedback`. The right side's extra 13 ms sets its
  // repeats apart from the left's.
  auto channel = [&](const std::vector<float>& x, std::vector<float>& y, float extra) {
    size_t d = std::max<size_t>(1, static_cast<size_t>((delaySeconds + extra) * sampleRate));
    std::vector<float> line(d, 0.0f);
    OnePole tone;
    tone.SetCutoff(toneHz, sampleRate);
    size_t index = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      float delayed = line[index];
      y[i] = delayed;
      line[index] = x[i] + tone.Process(delayed) * feedback;
      if (++index == d) index = 0;
    }
  };
  channel(in.left, out.left, 0.0f);
  channel(in.right, out.right, 0.013f);
  return out;
}

void HighPassInPlace(std::vector<float>& x, float hz, float sampleRate) {
  Biquad f = Biquad::HighPass(hz, 0.7071f, sampleRate);
  for (float& v : x) v = f.Process(v);
}

std::vector<float> Downsample2x(const std::vector<float>& x, float outRate) {
  // Eighth-order Butterworth as four biquads, just under the output Nyquist.
  constexpr std::array<float, 4> kQ = {0.5098f, 0.6013f, 0.9000f, 2.5629f};
  std::array<Biquad, 4> stages;
  for (size_t i = 0; i < 4; ++i) stages[i] = Biquad::LowPass(0.45f * outRate, kQ[i], 2 * outRate);
  std::vector<float> out(x.size() / 2);
  for (size_t i = 0; i < x.size(); ++i) {
    float v = x[i];
    for (auto& s : stages) v = s.Process(v);
    // Each input sample must go through the filters to keep their state right, but only the even
    // ones are kept. The bound drops the last sample of an odd length: 5 in, 2 out.
    if (i % 2 == 0 && i / 2 < out.size()) out[i / 2] = v;
  }
  return out;
}

namespace {
float PeakOf(const Stereo& s) {
  float peak = 0.0f;
  for (size_t i = 0; i < s.Frames(); ++i)
    peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
  return peak;
}

void Scale(std::vector<float>& x, float g) {
  for (float& v : x) v *= g;
}
}  // namespace

void SoftClip(Stereo& s, float knee) {
  // Relative to the current peak, so the knee is a fraction of full level.
  float peak = PeakOf(s);
  if (peak <= 0.0f) return;
  // Leaves levels up to the knee alone and bends the rest towards 1. With a knee of 0.8 a
  // full-scale sample becomes 0.8 + 0.2 * tanh(1), about 0.95. The division by the peak stays in
  // the result, so the old level is lost.
  auto shape = [knee](float v) {
    float a = std::fabs(v);
    if (a <= knee) return v;
    float over = (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return std::copysign(knee + over, v);
  };
  for (size_t i = 0; i < s.Frames(); ++i) {
    s.left[i] = shape(s.left[i] / peak);
    s.right[i] = shape(s.right[i] / peak);
  }
}

void RemoveDc(Stereo& s, float sampleRate) {
  float r = std::exp(-kTwoPi * 12.0f / sampleRate);
  for (auto* ch : {&s.left, &s.right}) {
    float x1 = 0.0f, y1 = 0.0f;
    for (float& v : *ch) {
      float y = v - x1 + r * y1;
      // Saves the raw input before `v` is overwritten, since the filter needs the difference
      // between neighbouring inputs.
      x1 = v;
      y1 = y;
      v = y;
    }
  }
}

void NormalisePeak(Stereo& s, float peakDb) {
  float peak = PeakOf(s);
  if (peak <= 0.0f) return;
  // One gain for both channels, taken from the louder, keeps the stereo balance.
  float g = DbToGain(peakDb) / peak;
  Scale(s.left, g);
  Scale(s.right, g);
}

void NormalisePeak(std::vector<float>& s, float peakDb) {
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  if (peak > 0.0f) Scale(s, DbToGain(peakDb) / peak);
}

void FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds, float sampleRate) {
  size_t in = std::min(s.size(), static_cast<size_t>(inSeconds * sampleRate));
  size_t out = std::min(s.size(), static_cast<size_t>(outSeconds * sampleRate));
  // The first sample becomes exactly 0, and the loop below does the same to the last. A zero
  // length skips its loop and so the division. On a short sound the two fades may overlap and
  // multiply.
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void FadeEdges(Stereo& s, float inSeconds, float outSeconds, float sampleRate) {
  FadeEdges(s.left, inSeconds, outSeconds, sampleRate);
  FadeEdges(s.right, inSeconds, outSeconds, sampleRate);
}

void SetWidth(Stereo& s, float side) {
  for (size_t i = 0; i < s.Frames(); ++i) {
    // Splits the signal into what the sides share and how they differ. `side` scales the
    // difference: 0 gives mono, 1 changes nothing and more widens.
    const float mid = 0.5f * (s.left[i] + s.right[i]), diff = 0.5f * (s.left[i] - s.right[i]);
    s.left[i] = mid + side * diff;
    s.right[i] = mid - side * diff;
  }
}

void AddAir(Stereo& s, float amount, float sampleRate) {
  for (auto* ch : {&s.left, &s.right}) {
    Biquad band = Biquad::HighPass(2500.0f, 0.7071f, sampleRate);
    Biquad above = Biquad::HighPass(5000.0f, 0.7071f, sampleRate);
    Biquad above2 = Biquad::HighPass(5000.0f, 0.7071f, sampleRate);
    for (float& v : *ch) {
      // Rectifying doubles every frequency of the band: its tones gain octave overtones.
      const float b = band.Process(v);
      // The two high-passes remove the constant offset and low content that rectifying creates, so
      // just the new treble is added to the untouched signal.
      v += amount * above2.Process(above.Process(std::fabs(b)));
    }
  }
}

// Folds everything past `frames` back onto the start, so a loop begins with the ringing of its own
// end. The modulo lets a long tail wrap more than once: with 100 frames, sample 250 lands on 50.
// `frames` must be above zero.
void WrapTail(Stereo& s, size_t frames) {
  for (size_t i = frames; i < s.Frames(); ++i) {
    s.left[(i - frames) % frames] += s.left[i];
    s.right[(i - frames) % frames] += s.right[i];
  }
  s.left.resize(frames);
  s.right.resize(frames);
}

}  // namespace synth
