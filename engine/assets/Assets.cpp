// The resource store: sprites, audio clips, fonts and materials by path, loaded once and cached.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Internal.h"
#include "engine/draw/Text_Pool.h"
#include "engine/host/Devices.h"

namespace {

const std::string kNoPath;

// Clips at least this long stream through the mixer's one music stream instead of being decoded.
constexpr double kStreamSeconds = 10;

bool FileExists(const std::string& path) { return resources::PlainFile(path); }

std::string Full(const std::string& path, const char* ext) {
  return host::AssetsDir() + path + ext;
}

template <class T>
std::unordered_map<std::string, T>& Cache() {
  static std::unordered_map<std::string, T> cache;
  return cache;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out, std::string* why) {
  return resources::ReadPlainFile(path, 256 << 20, out, why);
}

// Keeps an image of at most 256 colours as one byte a pixel into a palette; false (and the
// asset unchanged) for an image of more colours.
bool Palettise(SpriteAsset& a, SDL_Surface* s) {
  constexpr size_t kSlots = 1024;  // open addressing, at most a quarter full
  std::vector<uint32_t> keys(kSlots);
  std::vector<int16_t> slots(kSlots, -1);
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices(static_cast<size_t>(s->w) * s->h);
  if (SDL_LockSurface(s) != 0) return false;
  uint32_t last = 0;
  int lastIndex = -1;
  bool fits = true;
  for (int y = 0; y < s->h && fits; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t c = row[x];
      if (c != last || lastIndex < 0) {
        size_t h = (c * 2654435761u) >> 22;  // 10 bits
        while (slots[h] >= 0 && keys[h] != c) h = (h + 1) & (kSlots - 1);
        if (slots[h] < 0) {
          if (palette.size() == 256) {
            fits = false;
            break;
          }
          keys[h] = c;
          slots[h] = static_cast<int16_t>(palette.size());
          palette.push_back(c);
        }
        last = c;
        lastIndex = slots[h];
      }
      indices[static_cast<size_t>(y) * s->w + x] = static_cast<uint8_t>(lastIndex);
    }
  }
  SDL_UnlockSurface(s);
  if (!fits) return false;
  palette.resize(256, 0);
  a.indices = std::move(indices);
  a.palette = std::move(palette);
  return true;
}

bool Opaque(SDL_Surface* s) {
  if (SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(s);
  return opaque;
}

}  // namespace

SpriteAsset::~SpriteAsset() {
  // Textures belong to their renderer, which frees them when it goes; only the pixels are ours.
  if (surface) SDL_FreeSurface(static_cast<SDL_Surface*>(surface));
  draw::ForgetSprite(this);
}

AudioAsset::~AudioAsset() {
  // Also after the mixer closed: the cache lets go of its clips only at exit, after Shutdown.
  if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  if (music) Mix_FreeMusic(static_cast<Mix_Music*>(music));
}

// The rasterised text is kept a while for another object showing the same text.
TextComp::~TextComp() { text_pool::Release(*this, true); }

// Sprites -------------------------------------------------------------------------------------

const std::string& Sprite::Path() const { return asset ? asset->path : kNoPath; }

std::string Sprite::Name() const {
  if (!asset) return "";
  size_t slash = asset->path.rfind('/');
  return slash == std::string::npos ? asset->path : asset->path.substr(slash + 1);
}

int Sprite::PixelWidth() const { return asset ? asset->width : 0; }
int Sprite::PixelHeight() const { return asset ? asset->height : 0; }

void resources::ReportRefused(const std::string& file, const std::string& why) {
  // Once per file: a font is opened again for every pixel size.
  static std::unordered_set<std::string> reported;
  if (reported.insert(file).second)
    std::fprintf(stderr, "tavik: %s: %s; not loaded\n", file.c_str(), why.c_str());
}

void resources::Forget(const std::string& path) {
  Cache<Sprite>().erase(path);
  Cache<AudioClip>().erase(path);
  Cache<Font>().erase(path);
  Cache<Material>().erase(path);
}

bool resources::PlainFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  ReportRefused(path, "not a plain file (a FIFO, a device or a folder)");
  return false;
}

bool resources::ReadPlainFile(const std::string& path, size_t limit,
                              std::vector<unsigned char>& out, std::string* why) {
  out.clear();
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    out.clear();
    return false;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("unreadable");
  struct stat st;
  std::string fault;
  if (fstat(fd, &st) != 0)
    fault = "unreadable";
  else if (!S_ISREG(st.st_mode))
    fault = "not a plain file (a FIFO, a device or a folder)";
  else if (st.st_size <= 0)
    fault = "empty";
  else if (static_cast<unsigned long long>(st.st_size) > limit)
    fault = "a file of more than " + std::to_string(limit >> 20) + " MB";
  if (fault.empty()) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != out.size()) fault = "unreadable";  // it shrank, or a read failed
  }
  close(fd);
  return fault.empty() || fail(fault);
}

SDL_Surface* resources::DecodeImage(const std::vector<unsigned char>& file, std::string* why) {
  // PNG alone: the image library would also decode formats the game never ships (SVG, BMP,
  // XCF...), whose sizes nothing here checks.
  if (!PlausiblePng(file, why)) return nullptr;
  SDL_RWops* in = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  SDL_Surface* loaded = in ? IMG_LoadPNG_RW(in) : nullptr;
  if (in) SDL_RWclose(in);
  if (!loaded) {
    if (why) *why = std::string("a damaged PNG image (") + IMG_GetError() + ")";
    return nullptr;
  }
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!pixels && why) *why = "out of memory";
  if (pixels && (pixels->w <= 0 || pixels->h <= 0)) {
    SDL_FreeSurface(pixels);
    pixels = nullptr;
  }
  return pixels;
}

SDL_Surface* resources::DecodeImageFile(const std::string& path) {
  if (!FileExists(path)) return nullptr;
  std::vector<unsigned char> bytes;
  std::string why;
  SDL_Surface* pixels = ReadFile(path, bytes, &why) ? DecodeImage(bytes, &why) : nullptr;
  if (!pixels && !why.empty()) ReportRefused(path, why);
  return pixels;
}

SDL_Surface* resources::ExpandPalette(const SpriteAsset& a) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, a.width, a.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < a.height; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    const uint8_t* in = a.indices.data() + static_cast<size_t>(y) * a.width;
    for (int x = 0; x < a.width; ++x) row[x] = a.palette[in[x]];
  }
  return s;
}

SDL_Surface* resources::ReloadImage(const SpriteAsset& a) {
  std::vector<unsigned char> read;
  const std::vector<unsigned char>* file = &a.file;
  if (file->empty()) {
    if (!ReadFile(Full(a.path, ".png"), read, nullptr)) return nullptr;
    file = &read;
  }
  SDL_Surface* pixels = DecodeImage(*file, nullptr);
  if (pixels && (pixels->w != a.width || pixels->h != a.height)) {
    SDL_FreeSurface(pixels);
    pixels = nullptr;
  }
  return pixels;
}

namespace {

// The pixels of every picture loaded so far, in bytes of ARGB (each counted once, however often
// it is let go and made again).
uint64_t& ImageBytesLoaded() {
  static uint64_t bytes = 0;
  return bytes;
}

// A PNG file's pixels as its header declares them, in bytes of ARGB; 0 when it has no header.
uint64_t DeclaredImageBytes(const std::vector<unsigned char>& png) {
  if (png.size() < 24) return 0;
  auto be = [&](size_t at) {
    return (uint64_t(png[at]) << 24) | (uint64_t(png[at + 1]) << 16) |
           (uint64_t(png[at + 2]) << 8) | png[at + 3];
  };
  return be(16) * be(20) * 4;
}

}  // namespace

Sprite Resources::LoadSprite(const std::string& path) {
  auto& cache = Cache<Sprite>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Sprite result;
  const std::string file = Full(path, ".png");
  std::vector<unsigned char> bytes;
  std::string why;
  if (FileExists(file) && ReadFile(file, bytes, &why)) {
    const uint64_t wanted = DeclaredImageBytes(bytes);
    SDL_Surface* pixels = nullptr;
    if (ImageBytesLoaded() + wanted > resources::kMaxImageBytesInAll) {
      why = "beyond the pictures' budget of " +
            std::to_string(resources::kMaxImageBytesInAll >> 20) + " MB in all";
    } else {
      pixels = resources::DecodeImage(bytes, &why);
    }
    if (pixels) {
      ImageBytesLoaded() += static_cast<uint64_t>(pixels->w) * pixels->h * 4;
      auto a = std::make_shared<SpriteAsset>();
      a->path = path;
      a->width = pixels->w;
      a->height = pixels->h;
      a->surface = pixels;
      a->opaque = Opaque(pixels);
      if (Palettise(*a, pixels)) {
        SDL_FreeSurface(pixels);
        a->surface = nullptr;
      }
      // Large pictures keep their (small) file, to be decoded again after a rest.
      if (static_cast<size_t>(a->width) * a->height * 4 >= resources::kReleasableBytes)
        a->file = std::move(bytes);
      result = Sprite(a);
    }
  }
  if (!why.empty()) resources::ReportRefused(file, why);
  cache.emplace(path, result);
  return result;
}

// Audio ---------------------------------------------------------------------------------------

const std::string& AudioClip::Path() const { return asset ? asset->path : kNoPath; }
float AudioClip::Length() const { return asset ? asset->length : 0; }

AudioClip Resources::LoadAudioClip(const std::string& path) {
  auto& cache = Cache<AudioClip>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  AudioClip result;
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string file = Full(path, ext);
    if (!FileExists(file)) continue;
    double decodable = 0;
    if (const std::string why = resources::SoundFault(file, &decodable); !why.empty()) {
      resources::ReportRefused(file, why);
      break;
    }
    if (host::MixerOpen()) {
      // Long clips (the music) stream from their file: decoded whole, a minute and a half of
      // CD-quality sound takes 16 MB.
      if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
        const double seconds = Mix_MusicDuration(music);
        if (!(seconds <= resources::kMaxSoundSeconds)) {
          Mix_FreeMusic(music);
          resources::ReportRefused(file, "more than an hour of sound");
          break;
        }
        if (seconds >= kStreamSeconds) {
          auto a = std::make_shared<AudioAsset>();
          a->path = path;
          a->music = music;
          a->length = static_cast<float>(seconds);
          result = AudioClip(a);
          break;
        }
        Mix_FreeMusic(music);
      }
      if (decodable > resources::kMaxDecodedSeconds) {
        resources::ReportRefused(file, "a short sound that decodes to more than " +
                                           std::to_string(static_cast<int>(decodable)) + " s");
        break;
      }
      Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) {
        resources::ReportRefused(file, std::string("a damaged sound (") + Mix_GetError() + ")");
        break;
      }
      int freq = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&freq, &format, &channels);
      const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
      auto a = std::make_shared<AudioAsset>();
      a->path = path;
      a->chunk = chunk;
      a->length =
          frameBytes > 0 && freq > 0 ? static_cast<float>(chunk->alen) / frameBytes / freq : 0;
      result = AudioClip(a);
    } else if (std::string(ext) == ".wav") {
      // No mixer: learn the length alone, so players keep time as if they played.
      SDL_AudioSpec wavFormat;
      Uint8* buffer = nullptr;
      Uint32 length = 0;
      if (SDL_LoadWAV(file.c_str(), &wavFormat, &buffer, &length)) {
        const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
        auto a = std::make_shared<AudioAsset>();
        a->path = path;
        a->length = frameBytes > 0 && wavFormat.freq > 0
                        ? static_cast<float>(length) / frameBytes / wavFormat.freq
                        : 0;
        SDL_FreeWAV(buffer);
        result = AudioClip(a);
      }
    }
    break;
  }
  cache.emplace(path, result);
  return result;
}

// Fonts and materials -------------------------------------------------------------------------

const std::string& Font::Path() const { return asset ? asset->path : kNoPath; }

namespace {

// Where a link points, or empty when `file` is no link.
std::string LinkTarget(const std::string& file) {
  char target[4096];
  const ssize_t n = readlink(file.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  return std::string(target, static_cast<size_t>(n));
}

// An installed font is a link to the system's own file (Fonts/Arimo_Regular.ttf to
// ../../fonts/truetype/croscore/Arimo-Regular.ttf). In a copied or moved install the link points
// nowhere; the same fonts/... file is then looked for in each of the system's data folders
// ($XDG_DATA_DIRS, else /usr/local/share and /usr/share). Empty when none has it.
std::string SystemFont(const std::string& target) {
  size_t at = target.rfind("/fonts/");
  at = at == std::string::npos ? (target.rfind("fonts/", 0) == 0 ? 0 : std::string::npos) : at + 1;
  if (at == std::string::npos) return {};
  const std::string under = target.substr(at);
  const char* env = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start) {
      std::string path = dirs.substr(start, end - start);
      path += '/';
      path += under;
      if (FileExists(path)) return path;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

Font Resources::LoadFont(const std::string& path) {
  auto& cache = Cache<Font>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Font result;
  std::string file = Full(path, ".ttf");
  struct stat st;
  if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    resources::PlainFile(file);  // reported there, once: a FIFO or a folder is no font at all
    file.clear();
  } else if (!FileExists(file)) {
    const std::string target = LinkTarget(file);
    const std::string system = target.empty() ? std::string() : SystemFont(target);
    if (system.empty()) {
      // Without its font every text is invisible: the player is told so, once per font.
      Debug::Warn("tavik: no font " + file +
                  (target.empty() ? std::string()
                                  : " (a link to " + target + ", found in no system data folder)") +
                  ": its texts are not drawn");
    }
    file = system;
  }
  if (!file.empty()) {
    auto a = std::make_shared<FontAsset>();
    a->path = path;
    a->file = file;
    result = Font(a);
  }
  cache.emplace(path, result);
  return result;
}

Material Material::Create(const std::string& name) {
  auto a = std::make_shared<MaterialAsset>();
  a->name = name;
  return Material(a);
}

const std::string& Material::Name() const { return asset ? asset->name : kNoPath; }
Color Material::GetColor() const { return asset ? asset->color : Color{}; }
void Material::SetColor(Color c) {
  if (asset) asset->color = c;
}
Vector2 Material::MainTextureScale() const {
  return asset ? asset->mainTextureScale : Vector2{1, 1};
}
void Material::SetMainTextureScale(Vector2 s) {
  if (asset) asset->mainTextureScale = s;
}
Sprite Material::MainTexture() const { return asset ? asset->mainTexture : Sprite(); }
void Material::SetMainTexture(Sprite s) {
  if (asset) asset->mainTexture = std::move(s);
}

Material Resources::LoadMaterial(const std::string& path) {
  auto& cache = Cache<Material>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Material result;
  Sprite texture = LoadSprite(path);
  if (!texture.Empty()) {
    result = Material::Create(path);
    result.SetMainTexture(texture);
  }
  cache.emplace(path, result);
  return result;
}
