// Building blocks of the synthesiser: oscillators, envelopes, filters, reverb and mixing helpers.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

// Equal temperament, A4 = MIDI 69 = 440 Hz.
float NoteFrequency(float midi);
float DbToGain(float db);

// Small deterministic noise source: every sound seeds its own so renders never change.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  uint32_t NextBits();
  float Next();  // uniform in [-1, 1)
  float Uniform(float lo, float hi);

 private:
  uint32_t state;
};

// Attack-decay-sustain-release envelope, gated off at releaseAt seconds after the start.
struct Adsr {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 1.0f;
  float release = 0.1f;
  float Level(float t, float releaseAt) const;
  float Length(float releaseAt) const { return releaseAt + release; }
};

// Band-limited sawtooth (PolyBLEP) with a phase in [0, 1).
class Saw {
 public:
  explicit Saw(float startPhase = 0.0f) : phase(startPhase) {}
  float Next(float frequency, float sampleRate);

 private:
  float phase;
};

// Sine by rotating a unit phasor: cheap enough for many additive partials.
class Phasor {
 public:
  Phasor(float frequency, float sampleRate, float startPhase = 0.0f);
  float Next();

 private:
  double re, im, stepRe, stepIm;
  int sinceRenorm = 0;
};

// One-pole low-pass smoother.
class OnePole {
 public:
  void SetCutoff(float hz, float sampleRate);
  float Process(float x);

 private:
  float a = 1.0f;
  float y = 0.0f;
};

// Biquad in transposed direct form II (RBJ cookbook designs).
class Biquad {
 public:
  static Biquad LowPass(float hz, float q, float sampleRate);
  static Biquad HighPass(float hz, float q, float sampleRate);
  static Biquad BandPass(float hz, float q, float sampleRate);
  static Biquad Peak(float hz, float q, float gainDb, float sampleRate);
  void SetLowPass(float hz, float q, float sampleRate);
  void SetBandPass(float hz, float q, float sampleRate);
  float Process(float x);

 private:
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;
};

// Stereo signal as two equally long channels.
struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t Frames() const { return left.size(); }
};

// Adds a mono signal into a stereo one at a frame offset with constant-power panning
// (pan -1 left .. 1 right); samples past the end are dropped.
void MixInto(Stereo& out, const std::vector<float>& mono, size_t offset, float gain, float pan);
void MixInto(Stereo& out, const Stereo& in, float gain);
// Adds a mono signal into another at a frame offset, dropping what falls past the end.
void AddInto(std::vector<float>& out, const std::vector<float>& in, size_t offset);

// Freeverb-style room: parallel damped combs, then series all-passes, per channel.
struct ReverbSettings {
  float roomSize = 0.8f;  // comb feedback
  float damping = 0.4f;   // high-frequency loss in the tail
  float width = 1.0f;
};
Stereo Reverb(const Stereo& in, const ReverbSettings& settings, float sampleRate);

// Tempo-synced echo with filtered feedback, left and right offset for width.
Stereo Echo(const Stereo& in, float delaySeconds, float feedback, float toneHz, float sampleRate);

// Mono helpers over whole buffers.
void HighPassInPlace(std::vector<float>& x, float hz, float sampleRate);
// Halves the rate of a signal rendered at twice the output rate, filtering above the new Nyquist.
std::vector<float> Downsample2x(const std::vector<float>& x, float outRate);

// Master stage: removes DC, saturates softly above `knee`, scales the peak to peakDb.
void SoftClip(Stereo& s, float knee);
void RemoveDc(Stereo& s, float sampleRate);
void NormalisePeak(Stereo& s, float peakDb);
void NormalisePeak(std::vector<float>& s, float peakDb);
// Fades the ends to exact silence so a file never starts or stops on a step.
void FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds, float sampleRate);
void FadeEdges(Stereo& s, float inSeconds, float outSeconds, float sampleRate);
// Scales the difference between the channels (the side) by `side`, keeping their sum: below 1
// the image narrows and a mono downmix keeps more of the sound.
void SetWidth(Stereo& s, float side);
// Air: the band above 2.5 kHz rectified, whose new overtones (an octave up) above 5 kHz are
// mixed back in at `amount` (linear), brightening a mix that has little up there.
void AddAir(Stereo& s, float amount, float sampleRate);
// Folds everything past `frames` back onto the start, for a track that loops seamlessly.
void WrapTail(Stereo& s, size_t frames);

}  // namespace synth
