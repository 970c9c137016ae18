// The resource store, audio players without a device and headless drawing.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Internal.h"
#include "engine/host/Host.h"

namespace {

// A silent mono 16-bit WAV file.
void WriteSilence(const std::string& path, uint32_t rate, uint32_t frames) {
  std::ofstream wav(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
  wav << "RIFF";
  u32(36 + frames * 2);
  wav << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  wav << "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(0);
}

// A temporary assets folder with a few files, one of them corrupt.
std::string MakeAssets() {
  static std::string dir;
  if (!dir.empty()) return dir;
  char pattern[] = "/tmp/tavik-assets-XXXXXX";
  dir = mkdtemp(pattern);
  dir += "/";
  mkdir((dir + "Sprites").c_str(), 0755);
  mkdir((dir + "Sounds").c_str(), 0755);
  std::ofstream(dir + "Sprites/Broken.png") << "not a png at all";
  std::ofstream(dir + "Sounds/Broken.wav") << "RIFF....WAVEjunk";
  // A valid 2 x 1 PNG, and a 0.5 s silent WAV, from the built assets when present.
  if (const char* built = std::getenv("TAVIK_TEST_ASSETS")) {
    std::string b = built;
    std::ifstream in(b + "/Boxes/Box3.png", std::ios::binary);
    std::ofstream(dir + "Sprites/Crate.png", std::ios::binary) << in.rdbuf();
  }
  WriteSilence(dir + "Sounds/Half.wav", 22050, 11025);  // 0.5 s
  // Long enough to stream instead of being decoded whole.
  WriteSilence(dir + "Sounds/LongA.wav", 8000, 8000 * 12);
  WriteSilence(dir + "Sounds/LongB.wav", 8000, 8000 * 15);
  return dir;
}

class MediaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HostConfig config;
    config.headless = true;
    config.assetsDir = MakeAssets();
    std::string error;
    ASSERT_TRUE(Host::Init(config, &error)) << error;
  }
  void SetUp() override { scene::Clear(); }
  void TearDown() override { scene::Clear(); }
};

TEST_F(MediaTest, ResourcesAreCachedAndMissesAreEmpty) {
  Sprite a = Resources::LoadSprite("Sprites/Crate");
  if (std::getenv("TAVIK_TEST_ASSETS")) {
    ASSERT_FALSE(a.Empty());
    EXPECT_EQ(a.PixelWidth(), 250);
    EXPECT_EQ(a.Path(), "Sprites/Crate");
    EXPECT_EQ(a.Name(), "Crate");
  }
  EXPECT_TRUE(Resources::LoadSprite("Sprites/Crate") == a);  // the same asset, not a reload
  // Missing and corrupt files give empty resources, silently, and stay cached as misses.
  for (const char* path : {"Sprites/Missing", "Sprites/Broken"}) {
    EXPECT_TRUE(Resources::LoadSprite(path).Empty()) << path;
    std::ofstream(MakeAssets() + path + ".png") << "still not an image";
    EXPECT_TRUE(Resources::LoadSprite(path).Empty()) << path;
  }
  EXPECT_TRUE(Resources::LoadAudioClip("Sounds/Broken").Empty());
  EXPECT_TRUE(Resources::LoadFont("Fonts/Missing").Empty());
  EXPECT_TRUE(Resources::LoadMaterial("MAT_MISSING").Empty());
  // An empty sprite on an object is drawn as nothing.
  Object o = Scene::Create("ghost");
  o.AddSprite(Resources::LoadSprite("Sprites/Missing"));
  o.AddBoxColliderFitted();
  EXPECT_EQ(o.BoxColliderSize(), (Vector2{1, 1}));
}

TEST_F(MediaTest, PlayersKeepTimeAndEndOrLoop) {
  AudioClip clip = Resources::LoadAudioClip("Sounds/Half");
  ASSERT_FALSE(clip.Empty());
  EXPECT_NEAR(clip.Length(), 0.5f, 1e-3f);
  Object a = Scene::Create("Music");
  AudioSource once = a.AddAudioSource();
  once.SetClip(clip);
  once.Play();
  EXPECT_TRUE(once.IsPlaying());
  audio::Update(0.3f);
  EXPECT_NEAR(once.Time(), 0.3f, 1e-5f);
  audio::Update(0.3f);
  EXPECT_FALSE(once.IsPlaying());

  Object b = Scene::Create("Loop");
  AudioSource loop = b.AddAudioSource();
  loop.SetClip(clip);
  loop.SetLoop(true);
  loop.SetTime(0.25f);
  loop.Play();  // from the playback position
  audio::Update(0.4f);
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_NEAR(loop.Time(), 0.15f, 1e-4f);
  loop.Stop();
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_EQ(loop.Time(), 0);
  // A missing clip plays nothing.
  loop.SetClip(Resources::LoadAudioClip("Sounds/Missing"));
  loop.Play();
  EXPECT_FALSE(loop.IsPlaying());
}

// Long clips stream through the mixer's one music stream: the player that starts it takes it
// over, the others keep their time silently, and stopping, destroying or looping past the end
// leaves the stream in the right state.
TEST_F(MediaTest, LongClipsStreamAndShareTheOneMusicStream) {
  AudioClip a = Resources::LoadAudioClip("Sounds/LongA");
  AudioClip b = Resources::LoadAudioClip("Sounds/LongB");
  ASSERT_FALSE(a.Empty());
  EXPECT_NEAR(a.Length(), 12.0f, 1e-3f);
  EXPECT_NEAR(b.Length(), 15.0f, 1e-3f);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) GTEST_SKIP() << "no mixer, not even silent";
  EXPECT_NE(a.asset->music, nullptr);
  EXPECT_EQ(a.asset->chunk, nullptr);
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/Half").asset->music, nullptr);

  Object first = Scene::Create("Music");
  AudioSource music = first.AddAudioSource();
  music.SetClip(a);
  music.SetLoop(true);
  music.SetTime(11.5f);
  music.Play();
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  audio::Update(1.0f);  // past the end: the loop goes on from the start
  EXPECT_NEAR(music.Time(), 0.5f, 1e-4f);
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  Object second = Scene::Create("Other");
  AudioSource other = second.AddAudioSource();
  other.SetClip(b);
  other.Play();  // takes the stream; the first keeps time
  EXPECT_TRUE(music.IsPlaying());
  audio::Update(0.5f);
  EXPECT_NEAR(music.Time(), 1.0f, 1e-4f);
  music.Stop();  // not the stream's player: the stream plays on
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  Scene::Destroy(second);
  scene::FlushDestroyed();
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  music.SetLoop(false);
  music.SetTime(13);  // beyond the end of the clip
  music.Play();
  EXPECT_EQ(Mix_PlayingMusic(), 1);  // Play rewinds a finished clip to its start
  music.Stop();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The player's volumes and mute: a music player takes the music volume, every other player the
// effects volume, each over its own volume, at once and for players started later.
TEST_F(MediaTest, MusicAndEffectsVolumesAndMuteReachTheMixer) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) GTEST_SKIP() << "no mixer, not even silent";
  AudioSource music = Scene::Create("Music").AddAudioSource();
  music.SetMusic(true);
  music.SetClip(Resources::LoadAudioClip("Sounds/LongA"));
  music.SetLoop(true);
  AudioSource effect = Scene::Create("SoundFX").AddAudioSource();
  effect.SetClip(Resources::LoadAudioClip("Sounds/Half"));
  effect.SetVolume(0.5f);
  music.Play();
  effect.Play();
  const int channel = [] {
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
      if (Mix_Playing(c)) return c;
    return -1;
  }();
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  Mixer::SetVolumes(0.25f, 0.5f);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
  Mixer::SetVolumes(-3, 7);  // out of range: silent and full
  EXPECT_EQ(Mixer::MusicVolume(), 0);
  EXPECT_EQ(Mixer::EffectsVolume(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  Mixer::SetMuted(true);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  Mixer::SetMuted(false);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  Mixer::SetVolumes(1, 1);
  music.Stop();
  effect.Stop();
}

TEST_F(MediaTest, HeadlessFrameDrawsEveryRendererAndSavesAScreenshot) {
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({0, 0, -10});
  Object crate = Scene::Create("crate");
  crate.AddSprite(Resources::LoadSprite("Sprites/Crate"));
  crate.SetLocalScale({-0.4f, 0.4f, 1});
  crate.SetLocalEuler({0, 0, 30});
  crate.SetSpriteColor({1, 0.5f, 0.5f, 0.8f});
  Object text = Scene::Create("text");
  text.AddText("ROUND TIME:\nline two");
  text.SetFontSize(28);
  Object fill = Scene::Create("fill");
  Material black = Material::Create("fill");
  black.SetColor({0, 0, 0, 0.5f});
  fill.AddScreenFill(black);
  Object canvas = Scene::Create("Canvas");
  canvas.AddCanvas(8);
  Object label = Scene::Create("label");
  label.SetParent(canvas);
  label.AddOverlayText("SCORE: 0");
  label.SetLocalScale({2.5f, 2.5f, 0});
  InputFrame input;
  input.screenWidth = 320;
  input.screenHeight = 180;
  Host::RunFrame(input, 0.02f, true);
  input.screenWidth = 1;  // a 1 x 1 window must not divide by zero
  input.screenHeight = 1;
  Host::RunFrame(input, 0.02f, true);
  input.screenWidth = 640;
  input.screenHeight = 360;
  const std::string png = MakeAssets() + "shot.png";
  Host::RunFrame(input, 0.0f, false);
  ASSERT_TRUE(Host::SaveScreenshot(png));
  struct stat st;
  ASSERT_EQ(stat(png.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 1000);
}

}  // namespace
