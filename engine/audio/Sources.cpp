// The sources' sound effects (the hero, the projectiles, the round, the menus) on channels of
// their own, and the master stage over the whole mix.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/Internal.h"
#include "engine/audio/Master_Stage.h"
#include "engine/host/Devices.h"

namespace {

struct ChannelRange {
  int firstChannel, channels;
  bool restartsItsClip;  // a newer sound of the same clip cuts the older; the oldest gives way
};

// The first 32 mixer channels, reserved so that the audio players never take them.
constexpr ChannelRange kSources[] = {
    {0, 6, true},                         // the hero
    {6, 6, false},                        // the projectiles
    {12, Audio::kMaxOneShots, false},     // the round's events
    {12 + Audio::kMaxOneShots, 4, true},  // the menus
};
constexpr int kSourceChannels = 12 + Audio::kMaxOneShots + 4;
constexpr int kPlayerChannels = 32;

size_t Index(SoundSource s) { return static_cast<size_t>(s); }

struct Playing {
  SoundSource source;
  std::string clip;
  Mix_Chunk* chunk;
  double start;
  float length;
  float volume;
  int slot;  // of the source's channels
};

struct Sources {
  std::vector<Playing> voices;
  float gain[4] = {1, 1, 1, 1};
  std::vector<std::pair<SoundSource, std::string>> thisFrame;
  std::vector<std::string> roundThisFrame;
};

Sources& S() {
  static Sources sources;
  return sources;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

int MixVolume(const Playing& v) {
  if (host::Muted()) return 0;
  const float g = v.volume * Mixer::EffectsVolume() * S().gain[Index(v.source)];
  return static_cast<int>(Clamp01(g) * MIX_MAX_VOLUME + 0.5f);
}

int Channel(const Playing& v) { return kSources[Index(v.source)].firstChannel + v.slot; }

// Stops a voice's channel if it still plays that voice's clip (the mixer may have ended it).
void Silence(const Playing& v) {
  if (!host::MixerOpen() || !v.chunk) return;
  const int c = Channel(v);
  if (Mix_Playing(c) && Mix_GetChunk(c) == v.chunk) Mix_HaltChannel(c);
}

// Made when the mixer opens and never freed while its thread may run (not even at exit, when
// the mixer's thread may outlive the statics): replaced only with the post-mix hook unset.
audio::MasterStage*& Master() {
  static audio::MasterStage* stage = nullptr;
  return stage;
}

int& MixChannels() {
  static int channels = 2;
  return channels;
}

// The mixer's thread, after every channel and the music are mixed (in float).
void SDLCALL PostMix(void*, Uint8* stream, int bytes) {
  const int frames = bytes / static_cast<int>(sizeof(float)) / MixChannels();
  if (Master()) Master()->Process(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

const char* SoundSourceName(SoundSource source) {
  switch (source) {
    case SoundSource::Hero:
      return "hero";
    case SoundSource::Projectile:
      return "projectile";
    case SoundSource::Round:
      return "round";
    case SoundSource::Menu:
      return "menu";
  }
  return "?";
}

void Audio::Play(SoundSource source, const AudioClip& clip, float volume) {
  if (clip.Empty()) return;
  Sources& s = S();
  for (const auto& asked : s.thisFrame)
    if (asked.first == source && asked.second == clip.Path()) return;
  s.thisFrame.emplace_back(source, clip.Path());
  if (source == SoundSource::Round) s.roundThisFrame.push_back(clip.Path());
  const ChannelRange& range = kSources[Index(source)];
  auto& voices = s.voices;
  if (range.restartsItsClip) {
    for (auto it = voices.begin(); it != voices.end();) {
      if (it->source == source && it->clip == clip.Path()) {
        Silence(*it);
        it = voices.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A free channel of the source's, as the engine keeps time (the same with or without a
  // device); full, the oldest gives way or the request is dropped.
  std::vector<bool> busy(static_cast<size_t>(range.channels), false);
  auto oldest = voices.end();
  for (auto it = voices.begin(); it != voices.end(); ++it) {
    if (it->source != source) continue;
    busy[static_cast<size_t>(it->slot)] = true;
    if (oldest == voices.end()) oldest = it;
  }
  int slot = static_cast<int>(std::find(busy.begin(), busy.end(), false) - busy.begin());
  if (slot == range.channels) {
    if (!range.restartsItsClip || oldest == voices.end()) return;
    slot = oldest->slot;
    Silence(*oldest);
    voices.erase(oldest);
  }
  Mix_Chunk* chunk = static_cast<Mix_Chunk*>(clip.asset->chunk);
  voices.push_back({source, clip.Path(), chunk, host::Now(), clip.Length(), Clamp01(volume), slot});
  if (!host::MixerOpen() || !chunk) return;
  const Playing& v = voices.back();
  const int channel = Channel(v);
  Mix_Volume(channel, MixVolume(v));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) voices.pop_back();
}

void Audio::PlayOneShot(const AudioClip& clip, float volume) {
  Play(SoundSource::Round, clip, volume);
}

void Audio::SetSourceGain(SoundSource source, float gain) {
  S().gain[Index(source)] = Clamp01(gain);
  audio::ApplySourceVolumes();
}

float Audio::SourceGain(SoundSource source) { return S().gain[Index(source)]; }

void Audio::RestoreSourceGains() {
  for (float& g : S().gain) g = 1;
  audio::ApplySourceVolumes();
}

const std::vector<std::string>& Audio::OneShotsThisFrame() { return S().roundThisFrame; }

const std::vector<std::pair<SoundSource, std::string>>& Audio::AskedThisFrame() {
  return S().thisFrame;
}

std::vector<Audio::Voice> Audio::Sounding() {
  std::vector<Voice> out;
  for (const Playing& v : S().voices) {
    const float g =
        host::Muted() ? 0 : v.volume * Mixer::EffectsVolume() * S().gain[Index(v.source)];
    out.push_back({v.source, v.clip, static_cast<float>(host::Now() - v.start), g});
  }
  return out;
}

namespace audio {

void BeginFrame() {
  S().thisFrame.clear();
  S().roundThisFrame.clear();
}

void UpdateSources() {
  auto& voices = S().voices;
  const double now = host::Now();
  voices.erase(std::remove_if(voices.begin(), voices.end(),
                              [now](const Playing& v) { return now - v.start >= v.length; }),
               voices.end());
}

void ApplySourceVolumes() {
  if (!host::MixerOpen()) return;
  for (const Playing& v : S().voices) {
    const int c = Channel(v);
    if (Mix_GetChunk(c) == v.chunk) Mix_Volume(c, MixVolume(v));
  }
}

void OnMixerOpened(int rate, int channels) {
  Mix_AllocateChannels(kSourceChannels + kPlayerChannels);
  Mix_ReserveChannels(kSourceChannels);
  for (size_t i = 0; i < std::size(kSources); ++i)
    Mix_GroupChannels(kSources[i].firstChannel, kSources[i].firstChannel + kSources[i].channels - 1,
                      static_cast<int>(i) + 1);
  int freq = 0, outChannels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &outChannels) || format != AUDIO_F32SYS) return;
  Mix_SetPostMix(nullptr, nullptr);  // waits for the mixer's thread to leave the hook
  delete Master();
  MixChannels() = std::max(1, channels);
  Master() = new MasterStage(rate, MixChannels());
  Mix_SetPostMix(PostMix, nullptr);
}

}  // namespace audio
