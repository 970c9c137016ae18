// Voices of both music tracks: each renders one note into a mono buffer that starts at the note-on.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "Instruments.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace synth {

namespace {
// Negative times become zero before the cast, because converting a negative float to an unsigned
// type is undefined. The fraction is dropped, so 0.012 s at 44100 Hz gives 529 frames.
size_t Frames(float seconds, float sampleRate) {
  return static_cast<size_t>(std::max(0.0f, seconds) * sampleRate);
}

// Per-sample multiplier for an exponential decay reaching -60 dB after t60 seconds.
float DecayFactor(float t60, float sampleRate) { return std::exp(-6.9078f / (t60 * sampleRate)); }

// Turns a pitch offset into a frequency ratio: 1200 cents double the frequency, and -9 cents gives
// about 0.995.
float Cents(float c) { return std::pow(2.0f, c / 1200.0f); }
}  // namespace

// Sums decaying sine partials first, adds the hammer noise, then applies velocity, attack and
// damper in one last pass. The random phases and the hammer share one noise source, so changing
// the number of partials also changes the knock for a given seed.
std::vector<float> PianoNote(float frequency, float held, float velocity, float sampleRate,
                             uint32_t seed) {
  Noise noise(seed);
  // Low notes ring longer; the damper stops the note a little after the key comes up.
  float t60 = std::clamp(7.0f * std::sqrt(220.0f / frequency), 1.6f, 10.0f);
  float damper = 0.25f;
  // A key held past the natural decay gets a buffer of t60 only. At 3520 Hz t60 is 1.75 s, so a 3
  // s hold ends there without reaching the damper, when the fundamental has already fallen by 60
  // dB.
  float length = std::min(held + damper, t60);
  std::vector<float> out(Frames(length, sampleRate), 0.0f);
  // Softer touches are darker.
  float brightness = 0.45f - 0.2f * velocity;
  for (int n = 1; n <= 12; ++n) {
    // Stiff strings have partials slightly sharp of whole multiples. The twelfth comes out about
    // 1.8 percent high, roughly 31 cents.
    float stretch = std::sqrt(1.0f + 0.00025f * n * n);
    float f = frequency * n * stretch;
    // Partials rise with n, so the first one too high ends the loop. The limit of 0.4 times the
    // rate keeps every sine below Nyquist.
    if (f > 0.4f * sampleRate || f > 9000.0f) break;
    float amp = std::exp(-(n - 1) * brightness) / n;
    // Upper partials die sooner, so the tone mellows as it rings: with a t60 of 7 s the fifth
    // partial takes 2.5 s.
    float decay = DecayFactor(t60 / (1.0f + 0.45f * (n - 1)), sampleRate);
    for (int string = 0; string < 2; ++string) {
      // The two strings lie 1.8 cents apart and beat slowly against each other, about once every
      // 2.2 s for a 440 Hz partial.
      Phasor osc(f * Cents(string == 0 ? -0.9f : 0.9f), sampleRate, noise.Uniform(0, 1));
      float level = amp * 0.5f;
      for (float& v : out) {
        v += level * osc.Next();
        level *= decay;
      }
    }
  }
  // The felt hammer: a short dull knock.
  OnePole felt;
  felt.SetCutoff(1800.0f, sampleRate);
  // Limited to the buffer for very short notes. With an empty buffer the count is zero and the
  // loop that divides by it never runs.
  size_t knock = std::min(out.size(), Frames(0.012f, sampleRate));
  for (size_t i = 0; i < knock; ++i) {
    float env = 1.0f - static_cast<float>(i) / static_cast<float>(knock);
    out[i] += 0.12f * env * env * felt.Process(noise.Next());
  }
  size_t attack = std::min(out.size(), Frames(0.004f, sampleRate));
  size_t release = Frames(held, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float g = velocity;
    if (i < attack) g *= static_cast<float>(i) / static_cast<float>(attack);
    // The test comes before the subtraction because both counts are unsigned and would wrap. The
    // squared ramp drops quickly at first: halfway through the damper time a quarter of the gain
    // is left.
    if (i > release) {
      float x = 1.0f - static_cast<float>(i - release) / (damper * sampleRate);
      g *= std::max(0.0f, x * x);
    }
    out[i] *= g;
  }
  return out;
}

// Four saws, each with its own detune, start phase and vibrato, drift against each other like a
// section of players. They are summed into the buffer before the filters and the envelope run over
// it once.
std::vector<float> StringsNote(float frequency, float held, float velocity, float sampleRate,
                               uint32_t seed) {
  Noise noise(seed);
  Adsr env{0.35f, 0.4f, 0.85f, 0.9f};
  std::vector<float> out(Frames(env.Length(held), sampleRate), 0.0f);
  constexpr float kDetune[] = {-7.0f, -2.5f, 2.5f, 7.0f};
  for (float d : kDetune) {
    Saw saw(noise.Uniform(0, 1));
    // Drawn once per voice, and in a fixed order after the start phase, so the same seed gives the
    // same note.
    float rate = 5.0f + noise.Uniform(-0.4f, 0.4f);
    float lfoPhase = noise.Uniform(0, kTwoPi);
    for (size_t i = 0; i < out.size(); ++i) {
      float t = static_cast<float>(i) / sampleRate;
      // Vibrato grows in after the bow settles.
      float depth = 0.0025f * std::min(1.0f, std::max(0.0f, t - 0.3f) / 0.5f);
      // At full depth the vibrato moves the pitch by 0.25 percent, about 4 cents, and it gets
      // there 0.8 s into the note.
      float f = frequency * Cents(d) * (1.0f + depth * std::sin(lfoPhase + kTwoPi * rate * t));
      out[i] += 0.25f * saw.Next(f, sampleRate);
    }
  }
  // The cutoff follows the pitch so low notes keep a similar balance of overtones: 220 Hz gives
  // 1100 Hz, and from 640 Hz upwards it stays at 3200 Hz.
  Biquad body = Biquad::LowPass(std::min(3200.0f, frequency * 5.0f), 0.6f, sampleRate);
  Biquad air = Biquad::LowPass(6000.0f, 0.7f, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    // The envelope comes after the filters, so their ringing is faded out along with the note.
    out[i] = air.Process(body.Process(out[i])) * env.Level(t, held) * velocity;
  }
  return out;
}

std::vector<float> PadNote(float frequency, float held, float velocity, float sampleRate,
                           uint32_t seed) {
  Noise noise(seed);
  Adsr env{1.4f, 0.5f, 0.9f, 2.0f};
  std::vector<float> out(Frames(env.Length(held), sampleRate), 0.0f);
  Saw a(noise.Uniform(0, 1)), b(noise.Uniform(0, 1));
  // An undetuned sine at the note's own pitch keeps the fundamental steady while the two saws beat
  // around it.
  Phasor sub(frequency, sampleRate);
  Biquad filter;
  float lfo = noise.Uniform(0, kTwoPi);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    // Retuning every 64 samples saves work, and the slow sweep between 450 and 950 Hz, about 9 s
    // per cycle, hides the steps. Sample 0 is included, so the filter is set before its first use.
    if (i % 64 == 0)
      filter.SetLowPass(700.0f + 250.0f * std::sin(lfo + 0.7f * t), 0.8f, sampleRate);
    float x = 0.35f * a.Next(frequency * Cents(-9), sampleRate) +
              0.35f * b.Next(frequency * Cents(9), sampleRate) + 0.4f * sub.Next();
    out[i] = filter.Process(x) * env.Level(t, held) * velocity;
  }
  return out;
}

std::vector<float> CelloNote(float frequency, float held, float velocity, float sampleRate,
                             uint32_t seed) {
  Noise noise(seed);
  Adsr env{0.25f, 0.3f, 0.8f, 0.8f};
  std::vector<float> out(Frames(env.Length(held), sampleRate), 0.0f);
  Saw a(noise.Uniform(0, 1)), b(noise.Uniform(0, 1));
  Biquad body = Biquad::LowPass(900.0f, 0.9f, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    // Both saws share this vibrato, which keeps them 8 cents apart while the pitch moves by up to
    // about 3.5 cents.
    float vib = 1.0f + 0.002f * std::min(1.0f, t / 0.8f) * std::sin(kTwoPi * 4.6f * t);
    float x = 0.5f * a.Next(frequency * vib * Cents(-4), sampleRate) +
              0.5f * b.Next(frequency * vib * Cents(4), sampleRate);
    out[i] = body.Process(x) * env.Level(t, held) * velocity;
  }
  return out;
}

// Renders the dry string signal for a chord or single note. If it is meant for GuitarAmp,
// sampleRate here must be twice the output rate.
std::vector<float> GuitarClean(const GuitarNote& note, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  float release = note.palmMuted ? 0.02f : 0.05f;
  float length = note.palmMuted ? std::min(note.held, 0.16f) : note.held;
  std::vector<float> out(Frames(length + release, sampleRate), 0.0f);
  OnePole pick;
  pick.SetCutoff(note.palmMuted ? 650.0f : 3200.0f, sampleRate);
  std::vector<Saw> saws;
  std::vector<float> detune;
  for (size_t k = 0; k < note.frequencies.size(); ++k) {
    // Each frequency adds two saws, so saw s belongs to frequency s / 2: in a three-note chord
    // saws 4 and 5 play the third note. Both vectors must grow together.
    for (float c : {-4.0f, 4.0f}) {
      saws.emplace_back(noise.Uniform(0, 1));
      detune.push_back(Cents(c + noise.Uniform(-1.5f, 1.5f)));
    }
  }
  size_t attack = Frames(0.003f, sampleRate);
  size_t gate = Frames(length, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    float bend = 1.0f;
    // The slide is a ratio taken from the first frequency and applied to the whole chord. From 110
    // to 220 Hz the bend is 0.5 at the start, 0.71 after 20 ms and 1 at 40 ms.
    if (note.glideFrom > 0.0f && !note.frequencies.empty() && t < 0.04f)
      bend = std::pow(note.glideFrom / note.frequencies[0], 1.0f - t / 0.04f);
    // Vibrato depth is in semitones. Its sine and its depth both start from zero at 0.25 s, so the
    // pitch does not jump when it sets in.
    if (note.vibrato > 0.0f && t > 0.25f) {
      float depth = note.vibrato * std::min(1.0f, (t - 0.25f) / 0.3f);
      bend *= std::pow(2.0f, depth * std::sin(kTwoPi * 5.5f * (t - 0.25f)) / 12.0f);
    }
    float x = 0.0f;
    for (size_t s = 0; s < saws.size(); ++s)
      x += saws[s].Next(note.frequencies[s / 2] * detune[s] * bend, sampleRate);
    // A muted note falls to about a tenth by its 0.16 s limit, while an open one settles at 0.6
    // until the gate.
    float env = note.palmMuted ? std::exp(-t / 0.07f) : 0.6f + 0.4f * std::exp(-t / 0.4f);
    if (i < attack) env *= static_cast<float>(i) / static_cast<float>(attack);
    if (i > gate)
      env *= std::max(0.0f, 1.0f - static_cast<float>(i - gate) / (release * sampleRate));
    // Dividing by the saw count stops larger chords from driving the amp harder merely by having
    // more notes.
    out[i] = pick.Process(x) * env * note.velocity / static_cast<float>(saws.size());
  }
  return out;
}

// Distortion creates new overtones, so it runs at double rate, where fewer fold back as false
// tones. Only the linear cabinet filters run at the output rate.
std::vector<float> GuitarAmp(const std::vector<float>& clean2x, const AmpSettings& amp,
                             float sampleRate) {
  float rate2x = 2.0f * sampleRate;
  std::vector<float> driven(clean2x.size());
  Biquad tight = Biquad::HighPass(amp.lowCut, 0.7071f, rate2x);
  Biquad fizz = Biquad::LowPass(9000.0f, 0.7071f, rate2x);
  for (size_t i = 0; i < clean2x.size(); ++i) {
    // Two soft stages, the second slightly biased for warmth, then the bias taken out.
    float x = std::tanh(amp.gain * tight.Process(clean2x[i]));
    // The bias makes the clipping lopsided, which adds even harmonics: the result lies between
    // about -1.14 and 0.78. Subtracting tanh(0.2) maps silent input to exactly zero.
    x = std::tanh(2.0f * x + 0.2f) - std::tanh(0.2f);
    driven[i] = fizz.Process(x);
  }
  std::vector<float> out = Downsample2x(driven, sampleRate);
  Biquad cab1 = Biquad::LowPass(amp.cabinetHz, 0.9f, sampleRate);
  Biquad cab2 = Biquad::LowPass(amp.cabinetHz * 1.4f, 0.6f, sampleRate);
  Biquad mid = Biquad::Peak(amp.midHz, 0.8f, amp.midDb, sampleRate);
  Biquad low = Biquad::HighPass(70.0f, 0.7071f, sampleRate);
  // The innermost call runs first: both cabinet low-passes, then the mid peak, then the rumble
  // cut.
  for (float& v : out) v = low.Process(mid.Process(cab2.Process(cab1.Process(v))));
  return out;
}

std::vector<float> BassNote(float frequency, float held, float velocity, float sampleRate,
                            uint32_t seed) {
  Noise noise(seed);
  float release = 0.03f;
  std::vector<float> out(Frames(held + release, sampleRate), 0.0f);
  Saw saw(noise.Uniform(0, 1));
  // This sine bypasses the saturation and the low-pass, so the fundamental stays solid under the
  // driven saw.
  Phasor sub(frequency, sampleRate);
  Biquad tone = Biquad::LowPass(700.0f, 0.8f, sampleRate);
  size_t gate = Frames(held, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    float x =
        tone.Process(std::tanh(2.5f * saw.Next(frequency, sampleRate))) * 0.6f + 0.5f * sub.Next();
    float env = (0.7f + 0.3f * std::exp(-t / 0.08f)) * std::min(1.0f, t / 0.002f);
    if (i > gate)
      env *= std::max(0.0f, 1.0f - static_cast<float>(i - gate) / (release * sampleRate));
    out[i] = x * env * velocity;
  }
  return out;
}

std::vector<float> Kick(float velocity, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  std::vector<float> out(Frames(0.3f, sampleRate));
  float phase = 0.0f;
  OnePole click;
  click.SetCutoff(5000.0f, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    float f = 48.0f + 130.0f * std::exp(-t / 0.022f);
    // The phase is summed sample by sample because the frequency keeps changing, from 178 Hz down
    // towards 48 Hz. Multiplying the current frequency by t would give the wrong pitch.
    phase += kTwoPi * f / sampleRate;
    // A short, tight body so fast double bass drums stay distinct.
    float body = std::sin(phase) * std::exp(-t / 0.09f);
    float beater = click.Process(noise.Next()) * std::exp(-t / 0.004f);
    float x = std::tanh(1.8f * body + 0.8f * beater);
    float fadeOut = std::min(1.0f, (0.3f - t) / 0.05f);
    out[i] = x * velocity * fadeOut;
  }
  return out;
}

std::vector<float> Snare(float velocity, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  std::vector<float> out(Frames(0.35f, sampleRate));
  Biquad wires = Biquad::BandPass(4200.0f, 0.6f, sampleRate);
  Biquad low = Biquad::HighPass(1200.0f, 0.7071f, sampleRate);
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    phase += kTwoPi * (175.0f + 40.0f * std::exp(-t / 0.01f)) / sampleRate;
    // The phase is never wrapped to one turn: 1.86 is not a whole number, so wrapping would make
    // the second sine jump.
    float shell = (std::sin(phase) + 0.4f * std::sin(1.86f * phase)) * std::exp(-t / 0.055f);
    float n = noise.Next();
    float rattle = (1.6f * wires.Process(n) + 0.5f * low.Process(n)) * std::exp(-t / 0.13f);
    float fadeOut = std::min(1.0f, (0.35f - t) / 0.05f);
    // Velocity scales the sound after the saturation, so a soft hit is quieter but keeps the same
    // tone.
    out[i] = std::tanh(0.7f * shell + rattle) * velocity * fadeOut * std::min(1.0f, t / 0.0008f);
  }
  return out;
}

namespace {
// Six detuned square waves: the metallic core of the cymbals.
float Metal(float t) {
  constexpr float kRatios[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
  float sum = 0.0f;
  // Each wave is high for the first half of its cycle and low for the second. The 1.9 scales all
  // the pitches, so 205.3 gives about 390 Hz.
  for (float f : kRatios) sum += std::fmod(t * f * 1.9f, 1.0f) < 0.5f ? 1.0f : -1.0f;
  return sum / 6.0f;
}
}  // namespace

std::vector<float> HiHat(float velocity, bool open, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  float length = open ? 0.45f : 0.09f;
  // The closed hat has decayed to under 2 percent by its end and the open one to about 2 percent;
  // the 20 ms fade removes the rest.
  float tau = open ? 0.12f : 0.022f;
  std::vector<float> out(Frames(length, sampleRate));
  Biquad band = Biquad::BandPass(10000.0f, 0.8f, sampleRate);
  Biquad high = Biquad::HighPass(7000.0f, 0.7071f, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    float x = high.Process(band.Process(0.6f * Metal(t) + 0.7f * noise.Next()));
    float fadeOut = std::min(1.0f, (length - t) / 0.02f);
    out[i] = 2.5f * x * std::exp(-t / tau) * velocity * fadeOut;
  }
  return out;
}

std::vector<float> Crash(float velocity, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  float length = 2.2f;
  std::vector<float> out(Frames(length, sampleRate));
  Biquad high = Biquad::HighPass(4000.0f, 0.7071f, sampleRate);
  Biquad shimmer = Biquad::Peak(7500.0f, 1.0f, 4.0f, sampleRate);
  OnePole dull;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    // The wash darkens as it fades.
    if (i % 64 == 0) dull.SetCutoff(14000.0f * std::exp(-t / 1.2f) + 3000.0f, sampleRate);
    // Scaling time by 1.3 raises the metal tones by the same factor, setting the crash apart from
    // the hi-hat.
    float x = dull.Process(shimmer.Process(high.Process(0.4f * Metal(t * 1.3f) + noise.Next())));
    // A fast and a slow decay add up to 1 at the start: a brief splash over a long wash, with the
    // last 0.3 s faded out.
    float env = (0.3f * std::exp(-t / 0.08f) + 0.7f * std::exp(-t / 0.7f)) *
                std::min(1.0f, t / 0.002f) * std::min(1.0f, (length - t) / 0.3f);
    out[i] = x * env * velocity;
  }
  return out;
}

std::vector<float> Tom(float frequency, float velocity, float sampleRate, uint32_t seed) {
  Noise noise(seed);
  std::vector<float> out(Frames(0.45f, sampleRate));
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sampleRate;
    // The pitch starts at one and a half times the given frequency and settles within a few 30 ms
    // time constants: a 100 Hz tom begins at 150 Hz.
    phase += kTwoPi * frequency * (1.0f + 0.5f * std::exp(-t / 0.03f)) / sampleRate;
    float head = std::sin(phase) * std::exp(-t / 0.2f);
    float stick = noise.Next() * std::exp(-t / 0.006f) * 0.3f;
    float fadeOut = std::min(1.0f, (0.45f - t) / 0.05f);
    out[i] = std::tanh(1.4f * head + stick) * velocity * fadeOut;
  }
  return out;
}

}  // namespace synth
