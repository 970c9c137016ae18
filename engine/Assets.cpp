// The resource store: sprites, audio clips, fonts and materials by path, loaded once and cached.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <unordered_map>

#include "engine/Host_State.h"
#include "engine/Internal.h"

namespace {

const std::string kNoPath;

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Full(const std::string& path, const char* ext) {
  return host::AssetsDir() + path + ext;
}

template <class T>
std::unordered_map<std::string, T>& Cache() {
  static std::unordered_map<std::string, T> cache;
  return cache;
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
}

AudioAsset::~AudioAsset() {
  // Also after the mixer closed: the cache lets go of its clips only at exit, after Shutdown.
  if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
}

TextComp::~TextComp() {
  // A texture of an earlier renderer went with that renderer.
  if (cacheTexture && host::Renderer() && cacheGeneration == host::RendererGeneration())
    SDL_DestroyTexture(static_cast<SDL_Texture*>(cacheTexture));
}

// Sprites -------------------------------------------------------------------------------------

const std::string& Sprite::Path() const { return asset ? asset->path : kNoPath; }

std::string Sprite::Name() const {
  if (!asset) return "";
  size_t slash = asset->path.rfind('/');
  return slash == std::string::npos ? asset->path : asset->path.substr(slash + 1);
}

int Sprite::PixelWidth() const { return asset ? asset->width : 0; }
int Sprite::PixelHeight() const { return asset ? asset->height : 0; }

Sprite Resources::LoadSprite(const std::string& path) {
  auto& cache = Cache<Sprite>();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Sprite result;
  const std::string file = Full(path, ".png");
  if (FileExists(file)) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      if (pixels && pixels->w > 0 && pixels->h > 0) {
        auto a = std::make_shared<SpriteAsset>();
        a->path = path;
        a->width = pixels->w;
        a->height = pixels->h;
        a->surface = pixels;
        a->opaque = Opaque(pixels);
        result = Sprite(a);
      } else if (pixels) {
        SDL_FreeSurface(pixels);
      }
    }
  }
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
      Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) break;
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
      SDL_AudioSpec spec;
      Uint8* buffer = nullptr;
      Uint32 length = 0;
      if (SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        auto a = std::make_shared<AudioAsset>();
        a->path = path;
        a->length = frameBytes > 0 && spec.freq > 0
                        ? static_cast<float>(length) / frameBytes / spec.freq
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
