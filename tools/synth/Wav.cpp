// Writes 16-bit PCM WAV files.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {
// Appends the low 16 bits, low byte first as WAV requires, whatever the host's byte order: 0x1234
// becomes 0x34, 0x12.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Clamping first keeps the cast in range; full scale is symmetric, so -1 gives -32767 and -32768
// never occurs.
int16_t ToPcm(float v) {
  float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  return static_cast<int16_t>(scaled);
}

// Needs at least one channel; the first sets the frame count, so the others must be at least as
// long.
bool Write(const std::string& path, const std::vector<const std::vector<float>*>& channels,
           int sampleRate) {
  const uint32_t count = static_cast<uint32_t>(channels.size());
  const uint32_t frames = static_cast<uint32_t>(channels[0]->size());
  const uint32_t dataBytes = frames * count * 2;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, count);
  Put32(out, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(out, static_cast<uint32_t>(sampleRate) * count * 2);
  Put16(out, count * 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // Samples interleave by frame: left 0, right 0, left 1, right 1.
  for (uint32_t i = 0; i < frames; ++i)
    for (const auto* ch : channels) Put16(out, static_cast<uint16_t>(ToPcm((*ch)[i])));
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // A failed open also ends up here as false, since the stream stays failed through the write.
  return static_cast<bool>(file);
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& mono, int sampleRate) {
  return Write(path, {&mono}, sampleRate);
}

bool WriteWav(const std::string& path, const Stereo& stereo, int sampleRate) {
  return Write(path, {&stereo.left, &stereo.right}, sampleRate);
}

}  // namespace synth
