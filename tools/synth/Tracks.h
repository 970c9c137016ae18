// The two music tracks and the sound effects, each rendered whole into memory.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Dsp.h"

namespace synth {

// Beat clock of a track.
struct Tempo {
  float secondsPerBeat;
  float sampleRate;
  float Seconds(float beats) const { return beats * secondsPerBeat; }
  size_t Frame(float beat) const {
    return static_cast<size_t>(std::max(0.0f, beat) * secondsPerBeat * sampleRate);
  }
};

// The slow, sad arrangement for the menus; a phrase starts just after 30.7 s, where the
// game starts playing it.
Stereo RenderSadTetris(float sampleRate);
// The fast metal arrangement for rounds; loops seamlessly from its end to its start.
Stereo RenderMetalRemix(float sampleRate);

// Every sound effect as (resource path without extension, mono samples), levelled for the mix:
// the loudest 400 ms of each within 3 dB of the music's loudness.
std::vector<std::pair<std::string, std::vector<float>>> RenderEffects(float sampleRate);
// The round's crate, blast, healing and robot sounds, raw (RenderEffects levels them too).
std::vector<std::pair<std::string, std::vector<float>>> RenderArenaEffects(float sampleRate);

// The loudness both tracks are levelled to, in LUFS (integrated), and where the effects sit.
inline constexpr float kMusicLufs = -19.0f;

}  // namespace synth
