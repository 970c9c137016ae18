// Voices of both music tracks: each renders one note into a mono buffer that starts at the note-on.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

// Soft piano: inharmonic partials decaying at their own rates, two strings a note, felt hammer.
std::vector<float> PianoNote(float frequency, float held, float velocity, float sampleRate,
                             uint32_t seed);
// Bowed string section: detuned saws with delayed vibrato behind a gentle low-pass.
std::vector<float> StringsNote(float frequency, float held, float velocity, float sampleRate,
                               uint32_t seed);
// Warm pad: slowly breathing filtered saws over a sine.
std::vector<float> PadNote(float frequency, float held, float velocity, float sampleRate,
                           uint32_t seed);
// Low bowed bass line for the slow track.
std::vector<float> CelloNote(float frequency, float held, float velocity, float sampleRate,
                             uint32_t seed);

// Clean guitar signal before the amplifier: saws for the given pitches (a power chord or one
// lead note). A palm-muted note is short and dark; `glideFrom` bends up from a previous pitch.
struct GuitarNote {
  std::vector<float> frequencies;
  float held = 0.2f;
  float velocity = 1.0f;
  bool palmMuted = false;
  float glideFrom = 0.0f;  // Hz, 0 for none
  float vibrato = 0.0f;    // depth in semitones, starting after a quarter second
};
std::vector<float> GuitarClean(const GuitarNote& note, float sampleRate, uint32_t seed);
// Amplifier and cabinet: takes a clean signal at twice `sampleRate`, returns one at `sampleRate`.
struct AmpSettings {
  float gain = 12.0f;
  float lowCut = 110.0f;  // before the drive, keeps palm mutes tight
  float cabinetHz = 5200.0f;
  float midHz = 800.0f;
  float midDb = -4.0f;
};
std::vector<float> GuitarAmp(const std::vector<float>& clean2x, const AmpSettings& amp,
                             float sampleRate);
// Electric bass: a rounded saw with a little growl.
std::vector<float> BassNote(float frequency, float held, float velocity, float sampleRate,
                            uint32_t seed);

// Drum kit.
std::vector<float> Kick(float velocity, float sampleRate, uint32_t seed);
std::vector<float> Snare(float velocity, float sampleRate, uint32_t seed);
std::vector<float> HiHat(float velocity, bool open, float sampleRate, uint32_t seed);
std::vector<float> Crash(float velocity, float sampleRate, uint32_t seed);
std::vector<float> Tom(float frequency, float velocity, float sampleRate, uint32_t seed);

}  // namespace synth
