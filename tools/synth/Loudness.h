// Loudness as ITU-R BS.1770 measures it (K-weighted, in LUFS), and levelling to a loudness.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

#include "Dsp.h"

namespace synth {

// Integrated loudness of a whole track: 400 ms blocks overlapping by 75 %, gated at -70 LUFS
// and 10 LU under the mean of the blocks above that.
float IntegratedLoudness(const Stereo& s, float sampleRate);
// The loudest 400 ms of a short sound (silence counted where the sound is shorter): how loud an
// effect is heard over the music.
float MaxMomentaryLoudness(const std::vector<float>& mono, float sampleRate);

// Scales a track to an integrated loudness.
void NormaliseLoudness(Stereo& s, float lufs, float sampleRate);
// Scales an effect so that its loudest 400 ms reach `lufs`, rounding off peaks above
// `ceilingDb` (dBFS) on the way instead of clipping them.
void NormaliseLoudness(std::vector<float>& mono, float lufs, float ceilingDb, float sampleRate);

}  // namespace synth
