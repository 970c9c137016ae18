// The round's own sound effects: crates landing, breaking, turning to glass and being drilled,
// blasts, healing, plasma shots, robots going down and the hero dropping into the lava.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "Dsp.h"
#include "Tracks.h"

namespace synth {

namespace {

std::vector<float> Silence(float seconds, float sr) {
  return std::vector<float>(static_cast<size_t>(seconds * sr), 0.0f);
}

float Time(size_t i, float sr) { return static_cast<float>(i) / sr; }

// A crate set down: a short low wooden knock with a dull scuff.
std::vector<float> CrateLand(float sr) {
  auto out = Silence(0.22f, sr);
  Noise noise(701);
  Biquad scuff = Biquad::LowPass(900.0f, 0.7071f, sr);
  Biquad body = Biquad::BandPass(180.0f, 2.0f, sr);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    phase += kTwoPi * (95.0f + 60.0f * std::exp(-t / 0.015f)) / sr;
    const float knock = std::sin(phase) * std::exp(-t / 0.045f);
    const float n = noise.Next();
    out[i] = knock + 1.5f * body.Process(n) * std::exp(-t / 0.03f) +
             0.6f * scuff.Process(n) * std::exp(-t / 0.012f);
  }
  return out;
}

// A crate crushed: a heavy knock, then splinters crackling apart.
std::vector<float> CrateBreak(float sr) {
  auto out = Silence(0.45f, sr);
  Noise noise(702);
  Biquad crack;
  Biquad thud = Biquad::LowPass(300.0f, 0.7071f, sr);
  float phase = 0, crackEnv = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    if (i % 32 == 0) crack.SetBandPass(noise.Uniform(900.0f, 3200.0f), 3.0f, sr);
    // Splinters: random sharp bursts, thinning out.
    if (noise.Uniform(0, 1) < 0.004f * std::exp(-t / 0.15f)) crackEnv = 1.0f;
    crackEnv *= 0.996f;
    phase += kTwoPi * (70.0f + 80.0f * std::exp(-t / 0.02f)) / sr;
    const float n = noise.Next();
    out[i] = 0.9f * std::sin(phase) * std::exp(-t / 0.07f) +
             1.2f * thud.Process(n) * std::exp(-t / 0.05f) + 2.5f * crack.Process(n) * crackEnv;
  }
  return out;
}

// Glass crate shattered: a bright crash and many small tinkling shards.
std::vector<float> GlassBreak(float sr) {
  auto out = Silence(0.7f, sr);
  Noise noise(703);
  Biquad hiss = Biquad::HighPass(4000.0f, 0.7071f, sr);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    out[i] = 0.8f * hiss.Process(noise.Next()) * std::exp(-t / 0.06f);
  }
  for (int shard = 0; shard < 26; ++shard) {
    const float start = noise.Uniform(0.0f, 0.35f) * noise.Uniform(0.2f, 1.0f);
    const float f = noise.Uniform(2800.0f, 7500.0f), decay = noise.Uniform(0.03f, 0.12f);
    const float level = noise.Uniform(0.15f, 0.4f);
    Phasor ping(f, sr, noise.Uniform(0, 1));
    for (size_t i = static_cast<size_t>(start * sr); i < out.size(); ++i)
      out[i] += level * ping.Next() * std::exp(-(Time(i, sr) - start) / decay);
  }
  return out;
}

// A row turning to glass: a quick rising ripple of clear bell tones.
std::vector<float> Glass(float sr) {
  auto out = Silence(0.8f, sr);
  const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) {
    const float start = 0.06f * static_cast<float>(k), f = NoteFrequency(notes[k]);
    for (float ratio : {1.0f, 2.76f, 5.4f}) {
      Phasor partial(f * ratio, sr, 0.1f * static_cast<float>(k));
      const float level = 0.35f / ratio;
      for (size_t i = static_cast<size_t>(start * sr); i < out.size(); ++i) {
        const float u = Time(i, sr) - start;
        out[i] +=
            level * partial.Next() * std::min(1.0f, u / 0.003f) * std::exp(-u / (0.35f / ratio));
      }
    }
  }
  return out;
}

// The driller biting through a crate: a grinding buzz that judders as it bores.
std::vector<float> Drill(float sr) {
  auto out = Silence(0.5f, sr);
  Noise noise(705);
  Saw motor;
  Biquad grit = Biquad::BandPass(2200.0f, 1.5f, sr);
  Biquad tone = Biquad::LowPass(2500.0f, 0.7071f, sr);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    const float judder = 0.6f + 0.4f * std::sin(kTwoPi * 32.0f * t);
    const float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (0.5f - t) / 0.12f);
    const float buzz = tone.Process(motor.Next(120.0f + 25.0f * std::sin(kTwoPi * 7.0f * t), sr));
    out[i] = (0.8f * buzz + 1.4f * grit.Process(noise.Next())) * judder * env;
  }
  return out;
}

// A bomb going off: a punch, a deep boom and rumbling debris.
std::vector<float> Blast(float sr) {
  auto out = Silence(1.1f, sr);
  Noise noise(706);
  Biquad rumble;
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    if (i % 16 == 0) rumble.SetLowPass(200.0f + 4000.0f * std::exp(-t / 0.08f), 0.8f, sr);
    phase += kTwoPi * (42.0f + 110.0f * std::exp(-t / 0.05f)) / sr;
    const float boom = std::sin(phase) * std::exp(-t / 0.35f);
    const float debris = rumble.Process(noise.Next()) * std::exp(-t / 0.25f);
    out[i] = std::tanh(1.6f * boom + 2.2f * debris) * std::min(1.0f, t / 0.002f);
  }
  return out;
}

// Health flowing in: a soft, warm two-note sparkle rising a fifth.
std::vector<float> Heal(float sr) {
  auto out = Silence(0.4f, sr);
  const float notes[] = {76, 83};  // E5 B5
  for (int k = 0; k < 2; ++k) {
    const float start = 0.07f * static_cast<float>(k), f = NoteFrequency(notes[k]);
    Phasor tone(f, sr), shimmer(2.0f * f * 1.003f, sr);
    for (size_t i = static_cast<size_t>(start * sr); i < out.size(); ++i) {
      const float u = Time(i, sr) - start;
      const float env = std::min(1.0f, u / 0.02f) * std::exp(-u / 0.14f);
      out[i] += (0.5f * tone.Next() + 0.18f * shimmer.Next()) * env;
    }
  }
  return out;
}

// The hero dropping into the lava: a heavy plop, then a hissing sizzle with bubbles bursting.
std::vector<float> LavaSplash(float sr) {
  auto out = Silence(0.9f, sr);
  Noise noise(710);
  Biquad plop = Biquad::LowPass(500.0f, 0.9f, sr);
  Biquad hiss = Biquad::HighPass(3000.0f, 0.7071f, sr);
  float phase = 0, bubble = 0, bubbleEnv = 0, bubbleFreq = 300;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    phase += kTwoPi * (60.0f + 140.0f * std::exp(-t / 0.03f)) / sr;
    const float body = std::sin(phase) * std::exp(-t / 0.08f);
    const float n = noise.Next();
    const float splash = plop.Process(n) * std::exp(-t / 0.06f);
    // The sizzle swells just after the plop and dies away.
    const float sizzle = hiss.Process(n) * std::min(1.0f, t / 0.05f) * std::exp(-t / 0.3f);
    // Thick bubbles: short rising blips, thinning out.
    if (noise.Uniform(0, 1) < 0.0009f * std::exp(-t / 0.4f)) {
      bubbleEnv = 1.0f;
      bubbleFreq = noise.Uniform(180.0f, 420.0f);
    }
    bubbleEnv *= 0.9992f;
    bubbleFreq *= 1.00004f;
    bubble += kTwoPi * bubbleFreq / sr;
    out[i] = 0.8f * body + 1.4f * splash + 0.35f * sizzle + 0.4f * std::sin(bubble) * bubbleEnv;
  }
  return out;
}

// A robot's plasma shot: a falling electric "pew" with a fizzing edge.
std::vector<float> PlasmaShot(float sr) {
  auto out = Silence(0.22f, sr);
  Noise noise(708);
  Biquad fizz = Biquad::BandPass(5000.0f, 1.0f, sr);
  float phase = 0, mod = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    const float f = 300.0f + 1400.0f * std::exp(-t / 0.04f);
    mod += kTwoPi * 2.1f * f / sr;
    phase += kTwoPi * f / sr + 0.9f * std::sin(mod) / sr * 2000.0f;
    const float env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.07f);
    out[i] = (std::tanh(2.0f * std::sin(phase)) + 0.3f * fizz.Process(noise.Next())) * env;
  }
  return out;
}

// A robot going down: a sparking short circuit, a falling whine, and a small pop.
std::vector<float> RobotDeath(float sr) {
  auto out = Silence(0.7f, sr);
  Noise noise(709);
  Biquad spark = Biquad::HighPass(2500.0f, 0.7071f, sr);
  Biquad pop = Biquad::LowPass(600.0f, 0.7071f, sr);
  float phase = 0, sparkEnv = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    if (noise.Uniform(0, 1) < 0.003f) sparkEnv = 1.0f;
    sparkEnv *= 0.997f;
    phase += kTwoPi * (900.0f * std::pow(0.15f, t / 0.5f)) / sr;
    const float whine = std::tanh(3.0f * std::sin(phase)) * std::exp(-t / 0.3f);
    const float n = noise.Next();
    const float popAt = t - 0.45f;
    const float bang = popAt > 0 ? pop.Process(n) * std::exp(-popAt / 0.04f) * 3.0f : 0.0f;
    out[i] = 0.5f * whine + 0.9f * spark.Process(n) * sparkEnv + bang;
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<float>>> RenderArenaEffects(float sr) {
  return {
      {"Sounds/CrateLand", CrateLand(sr)},
      {"Sounds/CrateBreak", CrateBreak(sr)},
      {"Sounds/GlassBreak", GlassBreak(sr)},
      {"Sounds/Glass", Glass(sr)},
      {"Sounds/Drill", Drill(sr)},
      {"Sounds/Blast", Blast(sr)},
      {"Sounds/Heal", Heal(sr)},
      {"Sounds/PlasmaShot", PlasmaShot(sr)},
      {"Sounds/RobotDeath", RobotDeath(sr)},
      {"Sounds/LavaSplash", LavaSplash(sr)},
  };
}

}  // namespace synth
