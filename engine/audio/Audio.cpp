// Audio players over SDL_mixer channels (short clips) and its one music stream (long clips);
// without a device they keep time as if they played.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Internal.h"
#include "engine/host/Devices.h"

namespace {

AudioComp* Comp(Object o) {
  ObjectData* d = scene::Get(o.Id());
  return d && d->audio ? d->audio.get() : nullptr;
}

// Which player owns each mixer channel, so a channel reused by another player is not stopped.
std::vector<AudioComp*>& ChannelOwners() {
  static std::vector<AudioComp*> owners(32, nullptr);
  return owners;
}

// The one player whose clip the mixer's music stream is playing, if any.
AudioComp*& StreamOwner() {
  static AudioComp* owner = nullptr;
  return owner;
}

void FreePart(AudioComp& a) {
  if (a.partChunk) {
    Mix_FreeChunk(static_cast<Mix_Chunk*>(a.partChunk));
    a.partChunk = nullptr;
  }
}

// The player still holds its mixer channel (the mixer may have finished the clip and given the
// channel to another player).
bool OwnsChannel(const AudioComp& a) {
  return a.channel >= 0 && a.channel < static_cast<int>(ChannelOwners().size()) &&
         ChannelOwners()[a.channel] == &a;
}

void Halt(AudioComp& a) {
  if (!host::MixerOpen()) return;
  if (a.channel >= 0 && a.channel < static_cast<int>(ChannelOwners().size()) &&
      ChannelOwners()[a.channel] == &a) {
    Mix_HaltChannel(a.channel);
    ChannelOwners()[a.channel] = nullptr;
  }
  if (StreamOwner() == &a) {
    Mix_HaltMusic();
    StreamOwner() = nullptr;
  }
  a.channel = -1;
  FreePart(a);
}

float& MusicGain() {
  static float gain = 1;
  return gain;
}

float& EffectsGain() {
  static float gain = 1;
  return gain;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

int MixVolume(const AudioComp& a) {
  if (host::Muted()) return 0;
  const float v = Clamp01(a.volume) * (a.music ? MusicGain() : EffectsGain());
  return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

// Starts the music stream on a long clip at the player's position. The stream is one for all
// players: starting it silences the player that had it, which keeps its time as if it played.
void StartStream(AudioComp& a) {
  Mix_Music* music = static_cast<Mix_Music*>(a.clip.asset->music);
  if (a.time >= a.clip.Length()) return;
  if (StreamOwner()) Halt(*StreamOwner());
  const bool fromStart = a.time <= 0;
  // A looping clip loops inside the mixer, which goes on from the very start of the file even
  // when it was started mid-clip (the menus start their music at 30.7 s): the loop point has
  // no gap of a frame.
  const int loops = a.loop ? -1 : 0;
  if (Mix_FadeInMusicPos(music, loops, 0, fromStart ? 0.0 : a.time) != 0) {
    Mix_HaltMusic();
    return;
  }
  StreamOwner() = &a;
  Mix_VolumeMusic(MixVolume(a));
}

// Starts the mixer on the player's clip at its playback position.
void Start(AudioComp& a) {
  Halt(a);
  if (!host::MixerOpen() || !a.clip.asset) return;
  if (a.clip.asset->music) {
    StartStream(a);
    return;
  }
  if (!a.clip.asset->chunk) return;
  Mix_Chunk* full = static_cast<Mix_Chunk*>(a.clip.asset->chunk);
  Mix_Chunk* chunk = full;
  int loops = a.loop ? -1 : 0;
  if (a.time > 0 && a.clip.Length() > 0) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    // In double: a position set far past the clip's end must not wrap round into it.
    const double at = std::floor(static_cast<double>(a.time) * freq) * frameBytes;
    if (!(at < full->alen)) return;
    const Uint32 offset = static_cast<Uint32>(at);
    chunk = Mix_QuickLoad_RAW(full->abuf + offset, full->alen - offset);
    if (!chunk) return;
    a.partChunk = chunk;
    loops = 0;  // the tail plays once; audio::Update continues a loop from the start
  }
  int channel = Mix_PlayChannel(-1, chunk, loops);
  if (channel < 0) {
    FreePart(a);
    return;
  }
  if (channel >= static_cast<int>(ChannelOwners().size()))
    ChannelOwners().resize(channel + 1, nullptr);
  ChannelOwners()[channel] = &a;
  a.channel = channel;
  Mix_Volume(channel, MixVolume(a));
}

}  // namespace

bool AudioSource::Exists() const { return Comp(object) != nullptr; }

AudioClip AudioSource::Clip() const {
  AudioComp* a = Comp(object);
  return a ? a->clip : AudioClip();
}

void AudioSource::SetClip(AudioClip clip) {
  AudioComp* a = Comp(object);
  if (!a) return;
  Halt(*a);
  a->playing = false;
  a->clip = std::move(clip);
  a->time = 0;
}

bool AudioSource::Loop() const {
  AudioComp* a = Comp(object);
  return a && a->loop;
}

void AudioSource::SetLoop(bool loop) {
  if (AudioComp* a = Comp(object)) a->loop = loop;
}

float AudioSource::Volume() const {
  AudioComp* a = Comp(object);
  return a ? a->volume : 0;
}

void AudioSource::SetVolume(float volume) {
  AudioComp* a = Comp(object);
  if (!a) return;
  a->volume = volume;
  audio::Apply(*a);
}

float AudioSource::Time() const {
  AudioComp* a = Comp(object);
  return a ? a->time : 0;
}

void AudioSource::SetTime(float seconds) {
  AudioComp* a = Comp(object);
  if (!a) return;
  a->time = seconds < 0 ? 0 : seconds;
  if (a->playing) Start(*a);
}

void AudioSource::Play() {
  AudioComp* a = Comp(object);
  if (!a) return;
  if (a->clip.Empty()) {
    a->playing = false;
    return;
  }
  if (a->clip.Length() > 0 && a->time >= a->clip.Length()) a->time = 0;
  a->playing = true;
  Start(*a);
}

void AudioSource::Stop() {
  AudioComp* a = Comp(object);
  if (!a) return;
  Halt(*a);
  a->playing = false;
  a->time = 0;
}

bool AudioSource::IsPlaying() const {
  AudioComp* a = Comp(object);
  return a && a->playing;
}

void AudioSource::SetMusic(bool music) {
  AudioComp* a = Comp(object);
  if (!a) return;
  a->music = music;
  audio::Apply(*a);
}

void Mixer::SetMuted(bool muted) { host::SetMuted(muted); }
bool Mixer::Muted() { return host::Muted(); }

void Mixer::SetVolumes(float music, float effects) {
  MusicGain() = Clamp01(music);
  EffectsGain() = Clamp01(effects);
  for (ObjectData* d : scene::All())
    if (d->audio) audio::Apply(*d);
  audio::ApplySourceVolumes();
}

float Mixer::MusicVolume() { return MusicGain(); }
float Mixer::EffectsVolume() { return EffectsGain(); }

namespace audio {

void Update(float dt) {
  for (ObjectData* d : scene::All()) {
    AudioComp* a = d->audio.get();
    if (!a || !a->playing) continue;
    const float length = a->clip.Length();
    a->time += dt;
    if (length <= 0) continue;
    if (a->time >= length) {
      if (a->loop) {
        a->time = std::fmod(a->time, length);
        // A player that started mid-clip played only the tail: go on from the start.
        if (host::MixerOpen() && a->partChunk) {
          const float keep = a->time;
          a->time = 0;
          Start(*a);
          a->time = keep;
        }
      } else {
        a->time = 0;
        a->playing = false;
        Halt(*a);
      }
    }
  }
}

void Apply(ObjectData& o) {
  if (o.audio) Apply(*o.audio);
}

void Apply(AudioComp& a) {
  if (!host::MixerOpen()) return;
  if (OwnsChannel(a)) Mix_Volume(a.channel, MixVolume(a));
  if (StreamOwner() == &a) Mix_VolumeMusic(MixVolume(a));
}

void OnObjectDestroyed(ObjectData& o) {
  if (o.audio) Halt(*o.audio);
}

}  // namespace audio
