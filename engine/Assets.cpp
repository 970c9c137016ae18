// The resource store: sprites, audio clips, fonts and materials by path, loaded once and cached.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/Host_State.h"
#include "engine/Internal.h"

namespace {

// Turns resource paths into assets. A loader first looks in the cache for its type; on a miss it
// tries a file under host::AssetsDir() and stores the outcome, even an empty handle. Image bytes
// go through ReadFile, PlausiblePng and DecodeImage to 32-bit pixels, which Palettise shrinks
// where it can; ExpandPalette and ReloadImage go the other way, from a stored sprite back to
// pixels. Audio ends up as a music stream, a decoded chunk or, with no mixer open, a bare length.
// The destructors give the SDL objects back.
const std::string kNoPath;

// Clips at least this long stream through the mixer's one music stream instead of being decoded.
constexpr double kStreamSeconds = 10;

// The S_ISREG test matters because stat also succeeds on a directory that happens to bear the
// name.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The parts are joined as they are, with no separator added. Cache keys are the bare path, without
// folder or extension.
std::string Full(const std::string& path, const char* ext) {
  return host::AssetsDir() + path + ext;
}

// One map per asset type, so a sprite and a material of the same path do not collide. It is built
// on first use and lives until exit.
template <class T>
std::unordered_map<std::string, T>& Cache() {
  static std::unordered_map<std::string, T> cache;
  return cache;
}

// The CRC-32 that PNG chunks carry. The table is filled on the first call by running each byte
// value through eight shift steps; after that a byte of input costs one lookup.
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

// The casts come before the shifts because a plain int would overflow for a first byte of 0x80 or
// more.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Walks a PNG's chunks before the decoder sees it: a chunk that claims to reach past the end of
// the file, a bad checksum or absurd dimensions make libpng spin for ever on some inputs, so
// such a file is refused (an empty sprite) instead.
// Other image formats the loader recognises by content are passed on as they are.
bool PlausiblePng(const std::vector<unsigned char>& d) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 8 || std::memcmp(d.data(), signature, 8) != 0) return true;
  // The smallest possible file: 8 bytes of signature, 25 for the header chunk (12 of framing and
  // 13 of data) and 12 for an empty end chunk.
  if (d.size() < 8 + 25 + 12) return false;
  size_t at = 8;
  bool first = true;
  while (at + 12 <= d.size()) {
    const uint32_t length = BigEndian(&d[at]);
    // Subtracting from the size, rather than adding to `at`, cannot wrap, since the loop condition
    // guarantees at + 12 <= size. In a 45-byte file with at = 8, a length of up to 25 passes.
    if (length > d.size() - at - 12) return false;
    const unsigned char* type = &d[at + 4];
    // The checksum covers the type and the data but not the length field, hence 4 + length bytes
    // from the type on. The bounds check above must come first, as both reads rely on it.
    if (Crc32(type, 4 + length) != BigEndian(&d[at + 8 + length])) return false;
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      const uint32_t w = BigEndian(&d[at + 8]), h = BigEndian(&d[at + 12]);
      if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
      first = false;
    }
    // Bytes after the end chunk are not looked at. Running out of chunks before reaching it
    // refuses the file.
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, so that and an empty file both stop here, before `out` is resized.
  // Exactly 256 MiB still passes.
  if (size <= 0 || size > (256 << 20)) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), size);
  // A short read sets the stream's fail bit and gives false; `out` then holds partial data and
  // must not be used.
  return static_cast<bool>(in);
}

// Keeps an image of at most 256 colours as one byte a pixel into a palette; false (and the
// asset unchanged) for an image of more colours.
bool Palettise(SpriteAsset& a, SDL_Surface* s) {
  constexpr size_t kSlots = 1024;  // open addressing, at most a quarter full
  std::vector<uint32_t> keys(kSlots);
  // A slot of -1 is free, and keys[h] means something only where slots[h] is not negative. Colour
  // 0 is thus an ordinary key.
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
      // Runs of one colour skip the hash lookup. The lastIndex test forces a lookup for the first
      // pixel, which could equal the initial `last` of 0.
      if (c != last || lastIndex < 0) {
        size_t h = (c * 2654435761u) >> 22;  // 10 bits
        while (slots[h] >= 0 && keys[h] != c) h = (h + 1) & (kSlots - 1);
        if (slots[h] < 0) {
          // Reached only for a colour not seen before, so an image of exactly 256 colours fits and
          // the 257th colour ends the scan.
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
  // Padded to 256 entries so that whatever a byte index holds, it stays inside the palette.
  palette.resize(256, 0);
  a.indices = std::move(indices);
  a.palette = std::move(palette);
  return true;
}

// Tells TextureOf whether blending can be switched off. A surface that cannot be locked counts as
// not opaque, which costs speed but not correctness.
bool Opaque(SDL_Surface* s) {
  if (SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      // The pixels must be ARGB8888, as DecodeImage delivers them: alpha is then the top byte.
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

// `surface` is null for a palettised sprite, whose pixels sit in vectors that free themselves.
SpriteAsset::~SpriteAsset() {
  // Textures belong to their renderer, which frees them when it goes; only the pixels are ours.
  if (surface) SDL_FreeSurface(static_cast<SDL_Surface*>(surface));
  render::ForgetSprite(this);
}

AudioAsset::~AudioAsset() {
  // Also after the mixer closed: the cache lets go of its clips only at exit, after Shutdown.
  if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  if (music) Mix_FreeMusic(static_cast<Mix_Music*>(music));
}

// Both cached textures are judged by the one cacheGeneration. Destroying a texture whose renderer
// has gone would touch freed memory, so a mismatch leaves them alone.
TextComp::~TextComp() {
  // A texture of an earlier renderer went with that renderer.
  if (!host::Renderer() || cacheGeneration != host::RendererGeneration()) return;
  if (cacheTexture) SDL_DestroyTexture(static_cast<SDL_Texture*>(cacheTexture));
  if (cacheOutlineTexture) SDL_DestroyTexture(static_cast<SDL_Texture*>(cacheOutlineTexture));
}

// Sprites -------------------------------------------------------------------------------------

const std::string& Sprite::Path() const { return asset ? asset->path : kNoPath; }

// The part after the last slash: "art/hero" gives "hero", and a path without a slash comes back
// whole.
std::string Sprite::Name() const {
  if (!asset) return "";
  size_t slash = asset->path.rfind('/');
  return slash == std::string::npos ? asset->path : asset->path.substr(slash + 1);
}

int Sprite::PixelWidth() const { return asset ? asset->width : 0; }
int Sprite::PixelHeight() const { return asset ? asset->height : 0; }

// Returns a surface the caller must free, or null for a refused or undecodable file. The
// conversion to ARGB8888 is what lets Palettise and Opaque read a pixel as one 32-bit value.
SDL_Surface* resources::DecodeImage(const std::vector<unsigned char>& file) {
  if (!PlausiblePng(file)) return nullptr;
  SDL_Surface* loaded =
      IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!loaded) return nullptr;
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (pixels && (pixels->w <= 0 || pixels->h <= 0)) {
    SDL_FreeSurface(pixels);
    pixels = nullptr;
  }
  return pixels;
}

// The reverse of Palettise, for an asset that has indices and a palette. The indices are packed at
// `width` a row while the surface's rows are `pitch` bytes apart, so the two advance separately.
// The caller frees the result.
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

// Decodes from the bytes kept in the asset, or reads the file again if none were kept. The pointer
// avoids copying the kept bytes.
SDL_Surface* resources::ReloadImage(const SpriteAsset& a) {
  std::vector<unsigned char> read;
  const std::vector<unsigned char>* file = &a.file;
  if (file->empty()) {
    if (!ReadFile(Full(a.path, ".png"), read)) return nullptr;
    file = &read;
  }
  SDL_Surface* pixels = DecodeImage(*file);
  // The file on disk may have changed since the load. Pixels of another size would not match the
  // recorded width and height, so they are dropped.
  if (pixels && (pixels->w != a.width || pixels->h != a.height)) {
    SDL_FreeSurface(pixels);
    pixels = nullptr;
  }
  return pixels;
}

Sprite Resources::LoadSprite(const std::string& path) {
  auto& cache = Cache<Sprite>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Sprite result;
  const std::string file = Full(path, ".png");
  std::vector<unsigned char> bytes;
  if (FileExists(file) && ReadFile(file, bytes)) {
    if (SDL_Surface* pixels = resources::DecodeImage(bytes)) {
      auto a = std::make_shared<SpriteAsset>();
      a->path = path;
      a->width = pixels->w;
      a->height = pixels->h;
      a->surface = pixels;
      // Measured while the pixels still exist, since a palettised sprite gives up its surface just
      // below.
      a->opaque = Opaque(pixels);
      // One byte a pixel plus a 1 KB palette replaces four bytes a pixel: a 64 by 64 image goes
      // from 16384 bytes to 4096 + 1024 = 5120.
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
  // A failure is cached too, so a missing file is looked for once and a file added later goes
  // unnoticed until the next run.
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
    if (host::MixerOpen()) {
      // Long clips (the music) stream from their file: decoded whole, a minute and a half of
      // CD-quality sound takes 16 MB.
      if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
        // SDL_mixer answers -1 when it cannot tell the length; that counts as short, and the file
        // is decoded whole below.
        const double seconds = Mix_MusicDuration(music);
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
      Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) break;
      int freq = 0, channels = 0;
      Uint16 format = 0;
      // Mix_LoadWAV converts to the device's format, so the length comes from the open mixer's
      // spec and not from the file's. At 44100 Hz in 16-bit stereo a frame is 4 bytes, and 88200
      // bytes make 88200 / 4 / 44100 = 0.5 seconds.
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
        // Here the samples are still in the file's own format, so its spec gives the frame size.
        // The buffer is freed once its length is known.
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
    // The first file that exists settles the matter, with .ogg before .wav; the other extension is
    // not tried after it.
    break;
  }
  cache.emplace(path, result);
  return result;
}

// Fonts and materials -------------------------------------------------------------------------

const std::string& Font::Path() const { return asset ? asset->path : kNoPath; }

// Does not open the font, as the pixel size is not known yet. FontAt does so later, from the full
// file name kept here.
Font Resources::LoadFont(const std::string& path) {
  auto& cache = Cache<Font>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Font result;
  const std::string file = Full(path, ".ttf");
  if (FileExists(file)) {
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

// The accessors of an empty material fall back to neutral values, and its setters do nothing. The
// name is returned by reference, so the fallback has to be a string that outlives the call.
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

// A material has no file of its own: it is made around the sprite of the same path and takes that
// path as its name. Without a sprite the result is empty.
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
