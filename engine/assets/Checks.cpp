// Checks of image and sound files against sane bounds, before any decoding library sees them.
#include <cstring>
#include <fstream>

#include "engine/Internal.h"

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

uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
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

// A RIFF WAVE file of PCM or float samples: the first format chunk and the first data chunk,
// as SDL reads them.
std::string WavFault(std::ifstream& in, uint64_t size) {
  unsigned char h[12];
  if (!ReadAt(in, 0, 12, h) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
    return "not a WAV file";
  uint64_t at = 12;
  bool haveFormat = false;
  uint32_t rate = 0, blockAlign = 0;
  for (int chunks = 0; chunks < 256; ++chunks) {
    unsigned char c[8];
    if (!ReadAt(in, at, 8, c)) break;
    const uint64_t length = Little32(c + 4);
    const uint64_t body = at + 8;
    if (length > size - body) return "a chunk that runs past the end of the file";
    if (std::memcmp(c, "fmt ", 4) == 0 && !haveFormat) {
      unsigned char f[40] = {};
      if (length < 16 || !ReadAt(in, body, length < 40 ? 16 : 40, f)) return "a short format";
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
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!haveFormat) return "data before the format";
      if (static_cast<double>(length) / blockAlign / rate > resources::kMaxSoundSeconds)
        return "more than an hour of sound";
      return {};
    }
    at = body + length + (length & 1);
  }
  return "no sound data";
}

// An Ogg Vorbis file: the first page's packet must be Vorbis's identification header.
std::string OggFault(std::ifstream& in) {
  unsigned char page[27];
  if (!ReadAt(in, 0, 27, page) || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
    return "not an Ogg file";
  const size_t segments = page[26];
  unsigned char packet[30];
  if (!ReadAt(in, 27 + segments, 30, packet) || packet[0] != 1 ||
      std::memcmp(packet + 1, "vorbis", 6) != 0)
    return "not Ogg Vorbis";
  if (Little32(packet + 7) != 0) return "an unknown Vorbis version";
  return SoundFormatFault(packet[11], Little32(packet + 12));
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
  while (at + 12 <= d.size()) {
    const uint32_t length = BigEndian(&d[at]);
    if (length > d.size() - at - 12) return fail("a PNG chunk that runs past the end of the file");
    const unsigned char* type = &d[at + 4];
    if (Crc32(type, 4 + length) != BigEndian(&d[at + 8 + length]))
      return fail("a PNG chunk with a bad checksum");
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return fail("a PNG without IHDR");
      const uint32_t w = BigEndian(&d[at + 8]), h = BigEndian(&d[at + 12]);
      if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
          static_cast<uint64_t>(w) * h > kMaxImagePixels) {
        if (why) *why = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
      }
      first = false;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return fail("a PNG image without its end");
}

std::string resources::SoundFault(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "unreadable";
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return "empty";
  if (size > kMaxSoundFileBytes) return "a sound file of more than 256 MB";
  unsigned char magic[4];
  if (!ReadAt(in, 0, 4, magic)) return "empty";
  if (std::memcmp(magic, "RIFF", 4) == 0) return WavFault(in, static_cast<uint64_t>(size));
  if (std::memcmp(magic, "OggS", 4) == 0) return OggFault(in);
  return "neither WAV nor Ogg Vorbis";
}
