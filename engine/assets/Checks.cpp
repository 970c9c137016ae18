// Checks of image and sound files against sane bounds, before any decoding library sees them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <fstream>

#include "engine/Internal.h"
#include "engine/assets/Inflation.h"

namespace {

uint32_t Crc32(const unsigned char* data, size_t n) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Little32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Little16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::string SoundFormatFault(uint32_t channels, uint32_t rate) {
  if (channels < 1 || channels > resources::kMaxSoundChannels)
    return std::to_string(channels) + " channels";
  if (rate < resources::kMinSoundRate || rate > resources::kMaxSoundRate)
    return "a sample rate of " + std::to_string(rate) + " Hz";
  return {};
}

// The bytes at [at, at + n) of a file, or false when the file is shorter.
bool ReadAt(std::ifstream& in, uint64_t at, size_t n, unsigned char* out) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(at));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

// A RIFF WAVE file of PCM or float samples. SDL's decoder takes the first format and data
// chunks, its stream the last: a file with two data chunks, or two format chunks that differ,
// would be judged by one and decoded by the other, so it is refused.
std::string WavFault(std::ifstream& in, uint64_t size, double* seconds) {
  unsigned char h[12];
  if (!ReadAt(in, 0, 12, h) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
    return "not a WAV file";
  uint64_t at = 12;
  bool haveFormat = false, haveData = false;
  unsigned char format[40] = {};
  uint32_t rate = 0, blockAlign = 0;
  for (int chunks = 0; chunks < 256; ++chunks) {
    unsigned char c[8];
    if (!ReadAt(in, at, 8, c)) break;
    const uint64_t length = Little32(c + 4);
    const uint64_t body = at + 8;
    if (length > size - body) return "a chunk that runs past the end of the file";
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char f[40] = {};
      if (length < 16 || !ReadAt(in, body, length < 40 ? 16 : 40, f)) return "a short format";
      if (haveFormat) {
        if (std::memcmp(f, format, sizeof f) != 0) return "two format chunks that disagree";
      } else {
        std::memcpy(format, f, sizeof f);
        uint16_t tag = Little16(f);
        if (tag == 0xFFFE && length >= 40) tag = Little16(f + 24);  // extensible: its sub-format
        if (tag != 1 && tag != 3) return "samples neither PCM nor float";
        const uint32_t channels = Little16(f + 2);
        rate = Little32(f + 4);
        const uint32_t bits = Little16(f + 14);
        if (std::string why = SoundFormatFault(channels, rate); !why.empty()) return why;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && !(tag == 3 && bits == 64))
          return std::to_string(bits) + "-bit samples";
        blockAlign = Little16(f + 12);
        if (blockAlign != channels * bits / 8) return "a frame size that does not match";
        haveFormat = true;
      }
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!haveFormat) return "data before the format";
      if (haveData) return "two data chunks";
      *seconds = static_cast<double>(length) / blockAlign / rate;
      if (*seconds > resources::kMaxSoundSeconds) return "more than an hour of sound";
      haveData = true;
    }
    at = body + length + (length & 1);
  }
  return haveData ? std::string() : "no sound data";
}

// Vorbis's identification header: the format, and the long block's length (the most samples
// per channel that one audio packet can add).
std::string VorbisIdFault(const unsigned char* packet, uint32_t* rate, uint32_t* longBlock) {
  if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return "not Ogg Vorbis";
  if (Little32(packet + 7) != 0) return "an unknown Vorbis version";
  *rate = Little32(packet + 12);
  if (std::string why = SoundFormatFault(packet[11], *rate); !why.empty()) return why;
  const uint32_t shortBlock = 1u << (packet[28] & 15);
  *longBlock = 1u << (packet[28] >> 4);
  if (shortBlock < 64 || *longBlock > 8192 || shortBlock > *longBlock) return "bad Vorbis blocks";
  return {};
}

// An Ogg Vorbis file, every link of a chained one: each link's identification header, and an
// upper bound on the sound its packets decode to, whatever their granule positions say: each
// audio packet adds at most half a long block per channel. Reads the page headers alone.
std::string OggFault(std::ifstream& in, uint64_t size, double* seconds) {
  uint64_t at = 0;
  double bound = 0;
  uint32_t rate = 0, longBlock = 0;
  uint64_t packets = 0;  // ended in the current link, its three headers included
  int links = 0;
  auto closeLink = [&] {
    if (links > 0 && packets > 3)
      bound += static_cast<double>(packets - 3) * (longBlock / 2) / rate;
  };
  while (at + 27 <= size) {
    unsigned char page[27 + 255];
    if (!ReadAt(in, at, 27, page) || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
      return at == 0 ? "not an Ogg file" : "a damaged Ogg page";
    const size_t segments = page[26];
    if (!ReadAt(in, at + 27, segments, page + 27)) return "a damaged Ogg page";
    uint64_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
      body += page[27 + i];
      if (page[27 + i] < 255) ++packets;
    }
    if (page[5] & 2) {  // the first page of a link: its identification header
      closeLink();
      packets = 0;
      for (size_t i = 0; i < segments; ++i)
        if (page[27 + i] < 255) ++packets;
      unsigned char id[30];
      if (!ReadAt(in, at + 27 + segments, 30, id)) return "not Ogg Vorbis";
      if (std::string why = VorbisIdFault(id, &rate, &longBlock); !why.empty())
        return links == 0 ? why : "link " + std::to_string(links + 1) + ": " + why;
      ++links;
    } else if (links == 0) {
      return "not Ogg Vorbis";
    }
    at += 27 + segments + body;
    if (bound > resources::kMaxSoundSeconds) return "more than an hour of sound";
  }
  closeLink();
  *seconds = bound;
  if (bound > resources::kMaxSoundSeconds) return "more than an hour of sound";
  return links ? std::string() : "not an Ogg file";
}

// The bytes of filtered rows an image's header declares: a filter byte and the packed pixels of
// each row, of each of Adam7's seven passes when interlaced; 0 for a header that makes no sense.
uint64_t DeclaredRowBytes(const unsigned char* ihdr) {
  const uint64_t w = resources::BigEndian(ihdr), h = resources::BigEndian(ihdr + 4);
  const unsigned depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
  const unsigned samples = colour == 0   ? 1
                           : colour == 2 ? 3
                           : colour == 3 ? 1
                           : colour == 4 ? 2
                           : colour == 6 ? 4
                                         : 0;
  if (samples == 0 || depth == 0 || depth > 16) return 0;
  const uint64_t bits = samples * depth;
  auto rows = [&](uint64_t pw, uint64_t ph) {
    return pw && ph ? ph * (1 + (pw * bits + 7) / 8) : 0;
  };
  if (interlace == 0) return rows(w, h);
  // Each pass: its first column and row, and its steps.
  static const unsigned pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& p : pass)
    total += rows(w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0,
                  h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0);
  return total;
}

}  // namespace

bool resources::PlausiblePng(const std::vector<unsigned char>& d, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 8 || std::memcmp(d.data(), signature, 8) != 0) return fail("not a PNG image");
  if (d.size() < 8 + 25 + 12) return fail("a PNG image cut short");
  size_t at = 8;
  bool first = true;
  uint64_t declared = 0;
  while (at + 12 <= d.size()) {
    const uint32_t length = resources::BigEndian(&d[at]);
    if (length > d.size() - at - 12) return fail("a PNG chunk that runs past the end of the file");
    const unsigned char* type = &d[at + 4];
    if (Crc32(type, 4 + length) != resources::BigEndian(&d[at + 8 + length]))
      return fail("a PNG chunk with a bad checksum");
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return fail("a PNG without IHDR");
      const uint32_t w = resources::BigEndian(&d[at + 8]), h = resources::BigEndian(&d[at + 12]);
      if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
          static_cast<uint64_t>(w) * h > kMaxImagePixels) {
        if (why) *why = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
      }
      declared = DeclaredRowBytes(&d[at + 8]);
      if (declared == 0) return fail("a PNG of an unknown pixel format");
      first = false;
    }
    if (std::memcmp(type, "IEND", 4) == 0) {
      if (const char* fault = resources::InflationFault(d, declared)) return fail(fault);
      return true;
    }
    at += 12 + length;
  }
  return fail("a PNG image without its end");
}

std::string resources::SoundFault(const std::string& file, double* decodable) {
  double ignored = 0;
  double* seconds = decodable ? decodable : &ignored;
  std::ifstream in(file, std::ios::binary);
  if (!in) return "unreadable";
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return "empty";
  if (size > kMaxSoundFileBytes) return "a sound file of more than 256 MB";
  unsigned char magic[4];
  if (!ReadAt(in, 0, 4, magic)) return "empty";
  if (std::memcmp(magic, "RIFF", 4) == 0) return WavFault(in, static_cast<uint64_t>(size), seconds);
  if (std::memcmp(magic, "OggS", 4) == 0) return OggFault(in, static_cast<uint64_t>(size), seconds);
  return "neither WAV nor Ogg Vorbis";
}
