// Writes 16-bit PCM WAV files.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "Dsp.h"

namespace synth {

// Both return false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& mono, int sampleRate);
bool WriteWav(const std::string& path, const Stereo& stereo, int sampleRate);

}  // namespace synth
