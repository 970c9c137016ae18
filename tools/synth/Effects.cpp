// The game's sound effects: menu click, death, the hero's attacks and hits on robots, and the
// levelling of every effect for the mix.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "Dsp.h"
#include "Loudness.h"
#include "Tracks.h"

namespace synth {

namespace {
std::vector<float> Silence(float seconds, float sampleRate) {
  return std::vector<float>(static_cast<size_t>(seconds * sampleRate), 0.0f);
}

float Time(size_t i, float sampleRate) { return static_cast<float>(i) / sampleRate; }

// Soft click: a small sine pop falling in pitch, with a faint tick on top.
std::vector<float> ButtonPress(float sr) {
  auto out = Silence(0.12f, sr);
  Noise noise(101);
  OnePole tick;
  tick.SetCutoff(3500.0f, sr);
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    phase += kTwoPi * (620.0f + 500.0f * std::exp(-t / 0.012f)) / sr;
    float pop = (std::sin(phase) + 0.25f * std::sin(2.3f * phase) * std::exp(-t / 0.008f)) *
                std::exp(-t / 0.024f);
    float click = tick.Process(noise.Next()) * std::exp(-t / 0.0015f);
    out[i] = pop + 0.3f * click;
  }
  return out;
}

// Hurt: a dull body blow with a short pained "oof" over it, over before the next hit.
std::vector<float> Hurt(float sr) {
  auto out = Silence(0.26f, sr);
  Noise noise(611);
  Biquad thud = Biquad::LowPass(420.0f, 0.7071f, sr);
  Biquad vowelLow = Biquad::BandPass(650.0f, 4.0f, sr);
  Biquad vowelHigh = Biquad::BandPass(1100.0f, 5.0f, sr);
  float blow = 0, voice = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i, sr);
    // The blow: a pitch-dropping thump with a slap of noise.
    blow += kTwoPi * (75.0f + 130.0f * std::exp(-t / 0.02f)) / sr;
    const float thump = std::sin(blow) * std::exp(-t / 0.05f);
    const float slap = thud.Process(noise.Next()) * std::exp(-t / 0.015f);
    // The voice: a buzzy tone falling a few semitones, shaped into an "o" by two formants.
    voice += kTwoPi * (220.0f * std::pow(0.8f, t / 0.2f)) / sr;
    const float buzz = std::tanh(3.0f * std::sin(voice));
    const float u = t - 0.02f;
    const float env = u > 0 ? std::min(1.0f, u / 0.015f) * std::exp(-u / 0.07f) : 0.0f;
    const float oof = (vowelLow.Process(buzz) + 0.5f * vowelHigh.Process(buzz)) * env;
    out[i] = 0.9f * thump + 0.8f * slap + 1.6f * oof;
  }
  return out;
}

// Sad falling tone: a short sigh, then a long slide down with widening vibrato and an echo.
std::vector<float> PlayerDeath(float sr) {
  auto out = Silence(0.8f, sr);
  float phase = 0.0f;
  Biquad soft = Biquad::LowPass(2600.0f, 0.7071f, sr);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    float f, env;
    if (t < 0.2f) {
      f = 392.0f;  // G4
      env = std::min(1.0f, t / 0.012f) * (1.0f - 0.5f * t / 0.2f);
    } else {
      float u = t - 0.2f;
      // From F sharp 4 down more than an octave, slowing as it falls.
      f = 370.0f * std::pow(0.42f, std::min(1.0f, u / 0.5f));
      f *= 1.0f + 0.018f * std::min(1.0f, u / 0.3f) * std::sin(kTwoPi * 6.0f * u);
      // Carries on from the first note's level, so the step down is heard only in pitch.
      env = (0.5f + 0.5f * std::min(1.0f, u / 0.03f)) * std::max(0.0f, 1.0f - u / 0.6f);
    }
    phase += kTwoPi * f / sr;
    // A rounded square: hollow like an old game, but not buzzy.
    float tone = std::tanh(2.2f * std::sin(phase)) * 0.7f + 0.3f * std::sin(0.5f * phase);
    out[i] = soft.Process(tone) * env;
  }
  // A short echo makes it sound lonely.
  size_t d = static_cast<size_t>(0.11f * sr);
  for (size_t i = out.size(); i-- > d;) out[i] += 0.3f * out[i - d];
  return out;
}

// Whoosh: noise through a band that sweeps up and back down as the blade passes.
std::vector<float> SwipeAttack(float sr) {
  auto out = Silence(0.36f, sr);
  Noise noise(303);
  Biquad band, upper;
  Biquad air = Biquad::LowPass(5000.0f, 0.7071f, sr);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    float u = t / 0.36f;
    float sweep = std::sin(kPi * std::pow(u, 0.7f));
    if (i % 16 == 0) {
      band.SetBandPass(350.0f + 2200.0f * sweep, 1.6f, sr);
      upper.SetBandPass(900.0f + 4200.0f * sweep, 2.5f, sr);
    }
    float n = noise.Next();
    float env = std::pow(std::sin(kPi * std::pow(u, 0.6f)), 2.0f);
    out[i] = air.Process(band.Process(n) + 0.4f * upper.Process(n)) * env;
  }
  return out;
}

// Sword dive landing: a deep thump under a bright slash.
std::vector<float> SwipeAttackLand(float sr) {
  auto out = Silence(0.55f, sr);
  Noise noise(404);
  Biquad thumpNoise = Biquad::LowPass(280.0f, 0.7071f, sr);
  Biquad slashHigh = Biquad::HighPass(2500.0f, 0.7071f, sr);
  Biquad slashBand;
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    phase += kTwoPi * (38.0f + 90.0f * std::exp(-t / 0.04f)) / sr;
    float thud = std::sin(phase) * std::exp(-t / 0.17f) * std::min(1.0f, t / 0.002f);
    float n = noise.Next();
    float dirt = thumpNoise.Process(n) * std::exp(-t / 0.06f) * 2.0f;
    if (i % 16 == 0) slashBand.SetBandPass(6500.0f * std::exp(-t / 0.09f) + 1500.0f, 1.2f, sr);
    float slash =
        slashBand.Process(slashHigh.Process(n)) * std::exp(-t / 0.07f) * std::min(1.0f, t / 0.004f);
    out[i] = std::tanh(1.3f * thud + 0.8f * dirt) + 0.9f * slash;
  }
  return out;
}

// Shuriken throw: a short high swish with a faint whistle.
std::vector<float> TapAttack(float sr) {
  auto out = Silence(0.16f, sr);
  Noise noise(505);
  Biquad band;
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    float u = t / 0.16f;
    if (i % 16 == 0) band.SetBandPass(3000.0f + 4000.0f * u, 2.2f, sr);
    phase += kTwoPi * (2600.0f + 1200.0f * u) / sr;
    float env = std::min(1.0f, t / 0.012f) * std::pow(1.0f - u, 1.6f);
    out[i] = (band.Process(noise.Next()) + 0.12f * std::sin(phase)) * env;
  }
  return out;
}

// Robot hit: a clank of inharmonic partials with a falling electric zap.
std::vector<float> EnemyHit(float sr) {
  auto out = Silence(0.36f, sr);
  Noise noise(606);
  constexpr float kRatios[] = {1.0f, 2.32f, 3.76f, 4.9f, 6.3f};
  constexpr float kDecays[] = {0.16f, 0.11f, 0.08f, 0.06f, 0.045f};
  constexpr float kLevels[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f};
  for (int p = 0; p < 5; ++p) {
    Phasor partial(520.0f * kRatios[p], sr, 0.13f * p);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] += 0.3f * kLevels[p] * partial.Next() * std::exp(-Time(i, sr) / kDecays[p]);
  }
  Biquad zapTone = Biquad::LowPass(4000.0f, 0.7071f, sr);
  OnePole strike;
  strike.SetCutoff(6000.0f, sr);
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = Time(i, sr);
    phase += kTwoPi * (250.0f + 1150.0f * std::exp(-t / 0.04f)) / sr;
    float zap = zapTone.Process(std::tanh(4.0f * std::sin(phase))) * std::exp(-t / 0.06f);
    float hit = strike.Process(noise.Next()) * std::exp(-t / 0.003f);
    out[i] = (out[i] + 0.35f * zap + 0.5f * hit) * std::min(1.0f, t / 0.0007f);
  }
  return out;
}

// Gentle edges and one loudness scale: the loudest 400 ms of every effect `offset` dB from the
// music's loudness, its peaks rounded off under -1 dBFS.
std::vector<float> Finished(std::vector<float> sound, float offset, float sr) {
  HighPassInPlace(sound, 15.0f, sr);
  FadeEdges(sound, 0.001f, 0.015f, sr);
  NormaliseLoudness(sound, kMusicLufs + offset, -1.0f, sr);
  return sound;
}
}  // namespace

std::vector<std::pair<std::string, std::vector<float>>> RenderEffects(float sr) {
  // The action sounds stand 2 dB over the music, the click and the frequent landings under it.
  std::vector<std::pair<std::string, std::vector<float>>> out = {
      {"Sounds/ButtonPress", Finished(ButtonPress(sr), -1.0f, sr)},
      {"Sounds/PlayerDeath", Finished(PlayerDeath(sr), 2.0f, sr)},
      {"Sounds/SwipeAttack", Finished(SwipeAttack(sr), 1.0f, sr)},
      {"Sounds/SwipeAttackLand", Finished(SwipeAttackLand(sr), 2.0f, sr)},
      {"Sounds/TapAttack", Finished(TapAttack(sr), 1.0f, sr)},
      {"Sounds/EnemyHit", Finished(EnemyHit(sr), 2.0f, sr)},
      {"Sounds/Hurt", Finished(Hurt(sr), 2.0f, sr)},
  };
  for (auto& [path, sound] : RenderArenaEffects(sr)) {
    const float offset = path == "Sounds/CrateLand" ? -2.5f : path == "Sounds/Blast" ? 2.5f : 1.0f;
    out.emplace_back(path, Finished(std::move(sound), offset, sr));
  }
  return out;
}

}  // namespace synth
