// The master stage over the mixed output: headroom, then a look-ahead limiter on the true
// (inter-sample) peak, so that the sum of music and effects never clips.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <vector>

namespace audio {

class MasterStage {
 public:
  // Headroom: the mix is lowered by 3 dB before the limiter, music and effects alike, so their
  // balance holds; the limiter only catches the moments where many sounds add up.
  static constexpr float kHeadroom = 0.7079458f;
  // The limiter's ceiling on the 4x-oversampled peak: -1.5 dBFS, half a decibel under the
  // -1 dBTP that the output must keep.
  static constexpr float kCeiling = 0.8413951f;
  static constexpr int kLookAhead = 64;  // frames (1.5 ms at 44.1 kHz) the gain takes to fall
  // The peak detector sees a frame 4 frames late; the signal waits a little longer than the
  // gain's fall, and each wanted gain is held over it, so the full depth meets the peak.
  static constexpr int kDelay = kLookAhead + 5;
  static constexpr int kHold = kLookAhead + 3;

  MasterStage(int rate, int channels);
  // Any thread, one caller at a time (the mixer's): interleaved float samples, in place.
  void Process(float* samples, int frames);
  // The gain the limiter applies now (1: not limiting), for tests.
  float Gain() const { return released; }

 private:
  float TruePeak(const float* frame);  // of the newest frame and the three points before it

  int channels;
  float release;                // per frame, towards 1
  std::vector<float> history;   // the last frames, for the oversampling filter
  std::vector<float> delay;     // the input of the last kDelay frames
  std::vector<float> holdRing;  // the gains wanted over the last kHold frames
  std::vector<float> boxRing;   // the released gains of the last kLookAhead frames
  double boxSum = kLookAhead;
  float released = 1;
  size_t delayAt = 0, holdAt = 0, boxAt = 0;
};

}  // namespace audio
