// The software renderer's cheap copies against SDL's own: scaled, clipped, mirrored, tinted and
// rotated sprites must come out as SDL draws them (blended pixels within two levels).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Internal.h"
#include "engine/draw/Copy_Cache.h"
#include "engine/host/Host.h"

namespace {

// Writes a 61 x 43 image: a colour ramp, translucent rows at the top, a transparent corner.
std::string ImageDir() {
  static std::string dir;
  if (!dir.empty()) return dir;
  char pattern[] = "/tmp/tavik-shortcuts-XXXXXX";
  dir = std::string(mkdtemp(pattern)) + "/";
  mkdir((dir + "Test").c_str(), 0755);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 61, 43, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Uint32 a = y < 9 ? 40 + 20 * y : (x < 6 && y > 36 ? 0 : 255);
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          a << 24 | (x * 4) << 16 | (y * 5) << 8 | ((x + y) * 3 & 255);
    }
  IMG_SavePNG(s, (dir + "Test/Ramp.png").c_str());
  SDL_FreeSurface(s);
  // The same picture in 224 colours: kept as a palette and drawn from it.
  s = SDL_CreateRGBSurfaceWithFormat(0, 61, 43, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Uint32 a = y < 9 ? 40 + 20 * (y / 2) : (x < 6 && y > 36 ? 0 : 255);
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          a << 24 | (x / 4 * 16) << 16 | (y / 4 * 20) << 8 | 90;
    }
  IMG_SavePNG(s, (dir + "Test/Few.png").c_str());
  SDL_FreeSurface(s);
  // Opaque pictures, in full colour and in 160 colours, for copies drawn translucent.
  for (const char* name : {"Test/Solid", "Test/SolidFew"}) {
    const bool few = std::string(name) == "Test/SolidFew";
    s = SDL_CreateRGBSurfaceWithFormat(0, 67, 41, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            few ? 0xFF000000u | (x / 4 * 15) << 16 | (y / 4 * 25) << 8 | 200
                : 0xFF000000u | (x * 3) << 16 | (y * 6) << 8 | ((x * y) & 255);
    IMG_SavePNG(s, (dir + name + ".png").c_str());
    SDL_FreeSurface(s);
  }
  // Large enough (over 1 MB of pixels) for its texture to go while it is not drawn.
  s = SDL_CreateRGBSurfaceWithFormat(0, 700, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
  IMG_SavePNG(s, (dir + "Test/Large.png").c_str());
  SDL_FreeSurface(s);
  // A nine-slice panel with a border of 16 pixels, in full colour and in under 256 colours: a
  // middle of one translucent colour, top and bottom edges whose rows are each one colour, left
  // and right edges and corners that change along their rows, a transparent corner pixel.
  for (const char* name : {"Test/Panel", "Test/PanelFew"}) {
    const bool few = std::string(name) == "Test/PanelFew";
    s = SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const bool midX = x >= 16 && x < 80, midY = y >= 16 && y < 48;
        Uint32 p;
        if (midX && midY)
          p = 0xC0203050u;
        else if (midX)
          p = static_cast<Uint32>(90 + 5 * y) << 24 | (y * 7) << 16 | 200 << 8 | (255 - y * 3);
        else if (midY)
          p = static_cast<Uint32>(70 + 9 * (x % 16)) << 24 | (x * 2) << 16 | 40 << 8 | 120;
        else
          p = (x + y) % 7 == 0 ? 0u
                               : static_cast<Uint32>(120 + (few ? x / 4 * 4 : x)) << 24 |
                                     (few ? y / 4 * 16 : y * 4) << 16 | 90 << 8 | 30;
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = p;
      }
    IMG_SavePNG(s, (dir + name + ".png").c_str());
    SDL_FreeSurface(s);
  }
  // A font, copied from the built assets (next to the tests' folder unless given).
  const char* built = std::getenv("TAVIK_TEST_ASSETS");
  const std::string assets = built ? std::string(built) : Host::ExecutableDir() + "../assets";
  mkdir((dir + "Fonts").c_str(), 0755);
  std::ifstream in(assets + "/Fonts/Arimo_Regular.ttf", std::ios::binary);
  if (in) std::ofstream(dir + "Fonts/Shortcut_Test.ttf", std::ios::binary) << in.rdbuf();
  return dir;
}

struct Case {
  const char* what;
  Vector3 position, scale;
  float angle;
  Color color;
  bool rotated;
};

const Case kCases[] = {
    {"scaled up", {0.3f, 0.2f, 0}, {2.37f, 1.9f, 1}, 0, {1, 1, 1, 1}, false},
    {"scaled down", {-1.1f, 0.7f, 0}, {0.61f, 0.33f, 1}, 0, {1, 1, 1, 1}, false},
    {"past the screen edges", {-2, 1, 0}, {31, 23, 1}, 0, {1, 1, 1, 1}, false},
    {"across the left edge", {-5.4f, -1.3f, 0}, {3.3f, 2.1f, 1}, 0, {1, 1, 1, 1}, false},
    {"mirrored", {1.2f, -0.4f, 0}, {-1.7f, 1.3f, 1}, 0, {1, 1, 1, 1}, false},
    {"upside down", {1.2f, -0.4f, 0}, {1.5f, 1.5f, 1}, 180, {1, 1, 1, 1}, false},
    {"tinted", {0.5f, 0.5f, 0}, {1.9f, 2.6f, 1}, 0, {0.8f, 0.3f, 1, 1}, false},
    {"tinted translucent", {0.5f, 0.5f, 0}, {1, 1, 1}, 0, {1, 0.5f, 0.2f, 0.6f}, false},
    {"large tinted", {0, 0, 0}, {25, 19, 1}, 0, {0.5f, 1, 1, 0.7f}, false},
    {"rotated", {0.2f, -0.3f, 0}, {1.23f, 1.23f, 1}, 33, {1, 1, 1, 1}, true},
    {"rotated and tinted", {-0.6f, 0.1f, 0}, {1.25f, 1.25f, 1}, -152, {0.7f, 0.9f, 1, 0.5f}, true},
    {"rotated across an edge", {5.5f, 3.1f, 0}, {2, 2, 1}, 71, {1, 1, 1, 1}, true},
};

class DrawShortcutsTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      HostConfig config;
      config.headless = true;
      config.assetsDir = ImageDir();
      std::string error;
      ASSERT_TRUE(Host::Init(config, &error)) << error;
    }
  }
  void SetUp() override {
    saved = host::AssetsDir();
    host::AssetsDir() = ImageDir();
    scene::Clear();
    Object camera = Scene::Create("Main Camera");
    camera.AddCamera(3.2f);
    camera.SetPosition({0, 0, -10});
    // A backdrop to blend onto.
    Object back = Scene::Create("back");
    back.AddSprite(Resources::LoadSprite("Test/Ramp"));
    back.SetPosition({0, 0, 1});
    back.SetLocalScale({20, 16, 1});
  }
  void TearDown() override {
    draw::SetShortcuts(true);
    scene::Clear();
    host::AssetsDir() = saved;
  }
  std::vector<Uint32> Frame(bool shortcuts, int width = 1136, int height = 640) {
    draw::SetShortcuts(shortcuts);
    InputFrame input;
    input.screenWidth = width;
    input.screenHeight = height;
    Host::RunFrame(input, 0.02f, false);
    const std::string png = ImageDir() + "shot.png";
    EXPECT_TRUE(Host::SaveScreenshot(png));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    SDL_Surface* shot =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    std::vector<Uint32> pixels;
    if (!shot) return pixels;
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x)
        pixels.push_back(static_cast<const Uint32*>(shot->pixels)[y * shot->pitch / 4 + x]);
    SDL_FreeSurface(shot);
    return pixels;
  }
  std::string saved;
};

int ChannelDifference(Uint32 a, Uint32 b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)));
  return d;
}

// Each case with a full-colour image and with a paletted one (drawn from its palette by the
// shortcuts, from a full texture by SDL).
TEST_P(DrawShortcutsTest, MatchesSdlsOwnCopy) {
  const Case& c = GetParam();
  for (const char* image : {"Test/Ramp", "Test/Few"}) {
    scene::Clear();
    SetUp();
    Sprite sprite = Resources::LoadSprite(image);
    ASSERT_FALSE(sprite.Empty());
    EXPECT_EQ(sprite.asset->palette.empty(), std::string(image) == "Test/Ramp");
    Object o = Scene::Create("sprite");
    o.AddSprite(sprite);
    o.SetPosition(c.position);
    o.SetLocalScale(c.scale);
    o.SetLocalEuler({0, 0, c.angle});
    o.SetSpriteColor(c.color);
    const std::vector<Uint32> sdl = Frame(false);
    ASSERT_EQ(sdl.size(), 1136u * 640u);
    // The first frame draws through the scratch texture, the second from the kept copy.
    for (const char* frame : {"first", "repeated"}) {
      const std::vector<Uint32> ours = Frame(true);
      ASSERT_EQ(ours.size(), sdl.size());
      // Rotations sample by their own rule: texels at most one off (the ramp steps 4 and 5
      // levels a texel, the paletted one up to 20), coverage different along the edges only.
      const bool paletted = std::string(image) == "Test/Few";
      const int allowed = c.rotated ? (paletted ? 24 : 12) : 2;
      long off = 0;
      for (size_t i = 0; i < sdl.size(); ++i)
        if (ChannelDifference(sdl[i], ours[i]) > allowed) ++off;
      EXPECT_LE(off, c.rotated ? 300 : 0) << c.what << ", " << image << ", " << frame << " frame";
    }
  }
}

// Rotated sprites across each edge of the view are kept from their second frame, as those wholly
// on screen are (a shuriken flying out of the view is not rasterised afresh every frame), and
// come out as SDL draws them where they are on screen, cut at the edge.
TEST_F(DrawShortcutsTest, RotatedCopiesAcrossTheEdgesAreKeptAndCut) {
  // Half the view is 5.68 x 3.2 units; each sprite about 1.5 units across, its centre on an edge.
  const Vector3 places[] = {{-5.68f, 0.4f, 0}, {5.68f, -0.7f, 0}, {1.1f, 3.2f, 0}, {-2, -3.2f, 0}};
  for (const char* image : {"Test/Ramp", "Test/Few"}) {
    scene::Clear();
    SetUp();
    int n = 0;
    for (const Vector3& at : places) {
      Object o = Scene::Create("sprite");
      o.AddSprite(Resources::LoadSprite(image));
      o.SetPosition(at);
      o.SetLocalScale({1.9f, 1.9f, 1});
      o.SetLocalEuler({0, 0, 27.0f + 40.0f * static_cast<float>(n++)});
    }
    const std::vector<Uint32> sdl = Frame(false);
    ASSERT_EQ(sdl.size(), 1136u * 640u);
    Frame(true);
    Frame(true);
    int kept = 0;
    for (const auto& [key, entry] : draw::Cache().entries) kept += entry.rotated ? 1 : 0;
    EXPECT_EQ(kept, 4) << image;
    const std::vector<Uint32> ours = Frame(true);
    ASSERT_EQ(ours.size(), sdl.size());
    // As for any rotated copy: texels at most one off, coverage different along the edges only.
    const int allowed = std::string(image) == "Test/Few" ? 24 : 12;
    long off = 0;
    for (size_t i = 0; i < sdl.size(); ++i)
      if (ChannelDifference(sdl[i], ours[i]) > allowed) ++off;
    EXPECT_LE(off, 4 * 300) << image;
  }
}

// An opaque picture drawn translucent (the death screen's backdrop) is blended at a uniform
// alpha from a copy without alpha: as SDL blends it, while it fades and once it stands still.
TEST_F(DrawShortcutsTest, OpaquePictureDrawnTranslucentMatchesSdl) {
  struct Look {
    Vector3 scale;
    Color color;
  };
  const Look looks[] = {{{1, 1, 1}, {1, 1, 1, 0.8f}},
                        {{2.3f, 1.7f, 1}, {1, 1, 1, 0.35f}},
                        {{1, 1, 1}, {0.6f, 0.9f, 0.4f, 0.5f}}};
  for (const char* image : {"Test/Solid", "Test/SolidFew"}) {
    for (const Look& look : looks) {
      scene::Clear();
      SetUp();
      Sprite sprite = Resources::LoadSprite(image);
      ASSERT_TRUE(sprite.asset && sprite.asset->opaque) << image;
      EXPECT_EQ(sprite.asset->palette.empty(), std::string(image) == "Test/Solid");
      Object o = Scene::Create("sprite");
      o.AddSprite(sprite);
      o.SetPosition({0.305f, -0.215f, 0});
      o.SetLocalScale(look.scale);
      o.SetSpriteColor(look.color);
      const std::vector<Uint32> sdl = Frame(false);
      for (const char* frame : {"first", "repeated", "kept"}) {
        const std::vector<Uint32> ours = Frame(true);
        ASSERT_EQ(ours.size(), sdl.size());
        long off = 0;
        for (size_t i = 0; i < sdl.size(); ++i)
          if (ChannelDifference(sdl[i], ours[i]) > 2) ++off;
        EXPECT_EQ(off, 0) << image << " alpha " << look.color.a << ", " << frame << " frame";
      }
    }
  }
}

// A paletted image drawn at its own size, untinted, has no texture for SDL to copy: it comes
// from the palette, pixel for pixel as SDL copies its full-colour twin.
TEST_F(DrawShortcutsTest, PalettedImageAtItsOwnSizeIsCopiedExactly) {
  Object o = Scene::Create("sprite");
  Sprite few = Resources::LoadSprite("Test/Few");
  o.AddSprite(few);
  o.SetPosition({0.305f, -0.215f, 0});
  const std::vector<Uint32> sdl = Frame(false);
  EXPECT_EQ(Frame(true), sdl);
  EXPECT_EQ(Frame(true), sdl);
}

// A picture laid out a hair off its own size (a full-screen backdrop at 1135.9999 pixels) is
// copied at its own size, not squeezed by a pixel, with or without the shortcuts.
TEST_F(DrawShortcutsTest, PictureWithinAPixelOfItsSizeIsDrawnAtItsSize) {
  Object o = Scene::Create("sprite");
  o.AddSprite(Resources::LoadSprite("Test/Ramp"));
  o.SetPosition({0.305f, -0.215f, 0});
  const std::vector<Uint32> exact = Frame(false);
  for (float scale : {0.99999f, 1.00001f}) {
    o.SetLocalScale({scale, scale, 1});
    EXPECT_EQ(Frame(false), exact) << scale;
    EXPECT_EQ(Frame(true), exact) << scale;
  }
}

// A large image not drawn for a second gives its texture back, and is drawn the same after.
TEST_F(DrawShortcutsTest, LargeImageTexturesGoWhileUnusedAndComeBackTheSame) {
  Object o = Scene::Create("large");
  Sprite large = Resources::LoadSprite("Test/Large");
  ASSERT_FALSE(large.Empty());
  o.AddSprite(large);
  o.SetPosition({0.4f, -0.3f, 0});
  const std::vector<Uint32> before = Frame(true);
  EXPECT_NE(large.asset->texture, nullptr);
  o.SetActive(false);
  for (int i = 0; i < 60; ++i) Host::RunFrame({}, 0.02f, true);
  EXPECT_EQ(large.asset->texture, nullptr);
  o.SetActive(true);
  EXPECT_EQ(Frame(true), before);
  EXPECT_NE(large.asset->texture, nullptr);
}

long PixelsOff(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int allowed) {
  long off = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (ChannelDifference(a[i], b[i]) > allowed) ++off;
  return off + static_cast<long>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// A translucent picture fading in (the death screen's panel) is blended at each step's alpha
// from one copy kept at full alpha: every step as SDL blends it.
TEST_F(DrawShortcutsTest, TranslucentPictureFadingInMatchesSdlAtEveryStep) {
  const float alphas[] = {0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.8f};
  // Scaled, and at its own size (a paletted one then blends straight from its palette).
  struct Look {
    const char* image;
    Vector3 scale;
    Color tint;
  };
  const Look looks[] = {{"Test/Ramp", {2.3f, 1.7f, 1}, {1, 1, 1, 1}},
                        {"Test/Ramp", {2.3f, 1.7f, 1}, {0.6f, 0.9f, 0.4f, 1}},
                        {"Test/Few", {2.3f, 1.7f, 1}, {1, 1, 1, 1}},
                        {"Test/Few", {2.3f, 1.7f, 1}, {0.6f, 0.9f, 0.4f, 1}},
                        {"Test/Ramp", {1, 1, 1}, {1, 1, 1, 1}},
                        {"Test/Few", {1, 1, 1}, {1, 1, 1, 1}}};
  for (const Look& look : looks) {
    const char* image = look.image;
    const Color tint = look.tint;
    {
      scene::Clear();
      SetUp();
      Object o = Scene::Create("panel");
      o.AddSprite(Resources::LoadSprite(image));
      o.SetPosition({0.305f, -0.215f, 0});
      o.SetLocalScale(look.scale);
      std::vector<std::vector<Uint32>> sdl;
      for (float a : alphas) {
        o.SetSpriteColor({tint.r, tint.g, tint.b, a});
        sdl.push_back(Frame(false));
      }
      for (size_t i = 0; i < sdl.size(); ++i) {
        o.SetSpriteColor({tint.r, tint.g, tint.b, alphas[i]});
        EXPECT_EQ(PixelsOff(Frame(true), sdl[i], 2), 0)
            << image << " tint " << tint.r << ", alpha " << alphas[i];
      }
    }
  }
}

// A text is rasterised in its final colour and blended here at its alpha: as SDL blends it, in
// the world and on the overlay.
TEST_F(DrawShortcutsTest, TintedTranslucentTextMatchesSdl) {
  const Font font = Resources::LoadFont("Fonts/Shortcut_Test");
  if (font.Empty()) GTEST_SKIP() << "no built font";
  Object text = Scene::Create("text");
  text.AddText("ROUND TIME:\n0:42");
  text.SetFont(font);
  text.SetFontSize(7);
  text.SetPosition({-1.234f, 0.567f, 0});
  Object canvas = Scene::Create("Canvas");
  canvas.AddCanvas(8);
  Object label = Scene::Create("label");
  label.SetParent(canvas);
  label.AddOverlayText("SCORE: 1234");
  label.SetFont(font);
  label.SetLocalScale({2.5f, 2.5f, 0});
  label.SetLocalPosition({-250.5f, 180.25f, 0});
  for (const Color c : {Color{1, 1, 1, 0.8f}, Color{1, 0.2f, 0.1f, 0.45f}, Color{0.3f, 1, 1, 1}}) {
    text.SetTextColor(c);
    label.SetTextColor(c);
    // SDL's own copy of the text at its alpha.
    const std::vector<Uint32> sdl = Frame(false);
    EXPECT_EQ(PixelsOff(Frame(true), sdl, 2), 0) << c.r << " " << c.g << " " << c.b << " " << c.a;
    EXPECT_EQ(PixelsOff(Frame(true), sdl, 2), 0) << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

// A text object that goes leaves its raster for the next one showing the same text (every death
// screen's titles): not rasterised again, and drawn the same.
TEST_F(DrawShortcutsTest, SameTextOfANewObjectReusesTheRaster) {
  const Font font = Resources::LoadFont("Fonts/Shortcut_Test");
  if (font.Empty()) GTEST_SKIP() << "no built font";
  auto make = [&] {
    Object text = Scene::Create("title");
    text.AddText("ROUND TIME:");
    text.SetFont(font);
    text.SetFontSize(7);
    text.SetPosition({-1.234f, 0.567f, 0});
    text.SetTextColor({1, 1, 1, 0.8f});
    return text;
  };
  Object first = make();
  const std::vector<Uint32> before = Frame(true);
  const void* raster = scene::Get(first.Id())->text->cacheTexture;
  ASSERT_NE(raster, nullptr);
  Scene::Destroy(first);
  // Another text drawn meanwhile (which without the pool would take the freed texture's place).
  Object other = Scene::Create("other");
  other.AddText("TOTAL SCORE:");
  other.SetFont(font);
  other.SetFontSize(7);
  other.SetPosition({-1.234f, -1.5f, 0});
  Frame(true);
  Scene::Destroy(other);
  Object second = make();
  EXPECT_EQ(PixelsOff(Frame(true), before, 0), 0);
  EXPECT_EQ(scene::Get(second.Id())->text->cacheTexture, raster);
}

// A translucent screen fill (the veil behind a panel) is blended as SDL blends a fill, exactly.
TEST_F(DrawShortcutsTest, TranslucentFillMatchesSdlExactly) {
  Object veil = Scene::Create("veil");
  veil.AddScreenFill(Material::Create("Veil"));
  for (const Color c : {Color{0.07f, 0.08f, 0.13f, 0.75f}, Color{1, 0.5f, 0.25f, 0.01f},
                        Color{0.9f, 0.9f, 0.2f, 0.5f}, Color{0.3f, 0.6f, 0.9f, 1}}) {
    veil.RendererMaterial().SetColor(c);
    const std::vector<Uint32> sdl = Frame(false);
    EXPECT_EQ(PixelsOff(Frame(true), sdl, 0), 0) << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

// A veil with a nine-slice panel straight over it (the death screen, the pause) is drawn as one
// layer where the panel's rows are one colour: as SDL draws the two one after the other, while
// they fade in, tinted, on a screen neither 16:9 nor 640 pixels tall, and where the panel leaves
// part of the view to the veil alone.
TEST_F(DrawShortcutsTest, VeilAndPanelOverItMatchSdlsTwoLayers) {
  struct Look {
    const char* image;
    Vector3 scale;
    Color tint;
    float fade;
    int width, height;
  };
  const Look looks[] = {
      {"Test/Panel", {12.5f, 10.6f, 1}, {1, 1, 1, 0.8f}, 1, 1136, 640},
      {"Test/Panel", {12.5f, 10.6f, 1}, {1, 1, 1, 0.8f}, 0.1f, 1136, 640},
      {"Test/Panel", {12.5f, 10.6f, 1}, {1, 1, 1, 0.8f}, 0.55f, 1136, 640},
      {"Test/PanelFew", {12.5f, 10.6f, 1}, {1, 1, 1, 0.8f}, 1, 1136, 640},
      {"Test/PanelFew", {12.5f, 10.6f, 1}, {0.5f, 0.9f, 0.7f, 0.6f}, 0.7f, 1136, 640},
      {"Test/Panel", {30, 11, 1}, {1, 1, 1, 1}, 1, 1000, 700},
      {"Test/PanelFew", {12.5f, 10.6f, 1}, {1, 1, 1, 0.8f}, 0.4f, 777, 1201},
      {"Test/Panel", {6, 4, 1}, {1, 1, 1, 0.8f}, 1, 1136, 640},  // smaller than the view
  };
  for (const Look& look : looks) {
    scene::Clear();
    SetUp();
    Object panel = Scene::Create("panel");
    panel.AddSprite(Resources::LoadSprite(look.image));
    ASSERT_TRUE(panel.HasSprite()) << look.image;
    panel.SetSpriteSlices(16);
    panel.SetPosition({0.013f, -0.021f, -1});
    panel.SetLocalScale(look.scale);
    panel.SetSpriteColor({look.tint.r, look.tint.g, look.tint.b, look.tint.a * look.fade});
    Object veil = Scene::Create("veil");
    veil.AddScreenFill(Material::Create("Veil"));
    veil.SetPosition({0, 0, -0.95f});
    veil.RendererMaterial().SetColor({0.07f, 0.08f, 0.13f, 0.88f * look.fade});
    const std::vector<Uint32> sdl = Frame(false, look.width, look.height);
    ASSERT_EQ(sdl.size(), static_cast<size_t>(look.width) * look.height);
    // Each of the two blends may round up to two levels from SDL's; composed, they round once
    // more: within three.
    for (const char* frame : {"first", "repeated"})
      EXPECT_EQ(PixelsOff(Frame(true, look.width, look.height), sdl, 3), 0)
          << look.image << " scale " << look.scale.x << " fade " << look.fade << " on "
          << look.width << " x " << look.height << ", " << frame << " frame";
  }
}

// A picture held behind a depth (the frozen round under the pause panel) is drawn once, then
// copied back while nothing behind changes: every frame as if drawn afresh, what lies in front
// drawn anew each time, and a change behind (a sprite moved, a fill's colour, a resize) drawn.
TEST_F(DrawShortcutsTest, HeldPictureIsCopiedBackWhileNothingBehindChanges) {
  Object crate = Scene::Create("crate");
  crate.AddSprite(Resources::LoadSprite("Test/Ramp"));
  crate.SetPosition({1.1f, 0.3f, 0.5f});
  crate.SetLocalScale({2.1f, 1.3f, 1});
  Object veil = Scene::Create("veil");
  veil.AddScreenFill(Material::Create("Veil"));
  veil.SetPosition({0, 0, -1});
  veil.RendererMaterial().SetColor({0.07f, 0.08f, 0.13f, 0.6f});
  Object button = Scene::Create("button");
  button.AddSprite(Resources::LoadSprite("Test/Few"));
  button.SetPosition({-0.7f, 0.2f, -2});
  button.SetLocalScale({1.7f, 1.2f, 1});
  auto afresh = [&](int width, int height) {
    Screen::ReleasePicture();
    return Frame(true, width, height);
  };
  const std::vector<Uint32> still = afresh(1136, 640);
  const uint64_t before = draw::HeldPicturesRestored();
  for (int i = 0; i < 3; ++i) {
    Screen::HoldPictureBehind(-1);
    EXPECT_EQ(PixelsOff(Frame(true), still, 0), 0) << "held frame " << i;
  }
  EXPECT_EQ(draw::HeldPicturesRestored(), before + 2);  // kept in the first, copied back after
  // In front: drawn anew over the kept picture.
  button.SetPosition({0.4f, -0.5f, -2});
  Screen::HoldPictureBehind(-1);
  const std::vector<Uint32> moved = Frame(true);
  EXPECT_EQ(draw::HeldPicturesRestored(), before + 3);
  EXPECT_EQ(PixelsOff(moved, afresh(1136, 640), 0), 0);
  // Behind: each change drawn, none copied back.
  // Each change, with the screen's width after it (before it: 1136 x 640).
  const std::pair<const char*, int> changes[] = {
      {"a sprite moved", 1136}, {"a fill's colour", 1136}, {"the screen's size", 1001}};
  for (const auto& [what, width] : changes) {
    Screen::HoldPictureBehind(-1);
    Frame(true);  // kept as it was
    if (std::string(what) == "a sprite moved") crate.SetPosition({1.2f, 0.3f, 0.5f});
    if (std::string(what) == "a fill's colour")
      veil.RendererMaterial().SetColor({0.1f, 0.1f, 0.1f, 0.7f});
    const uint64_t restored = draw::HeldPicturesRestored();
    const std::vector<Uint32> held = Frame(true, width, 640);
    EXPECT_EQ(draw::HeldPicturesRestored(), restored) << what;
    EXPECT_EQ(PixelsOff(held, afresh(width, 640), 0), 0) << what;
  }
  Screen::ReleasePicture();
}

// The clear is left out only under an opaque picture that covers the whole view: a backdrop
// three pixels short of the left edge leaves those columns black, not last frame's picture.
TEST_F(DrawShortcutsTest, ClearedUnlessAnOpaqueBackdropCoversTheView) {
  scene::Clear();
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({0, 0, -10});
  Object back = Scene::Create("back");
  back.AddSprite(Resources::LoadSprite("Test/Solid"));
  ASSERT_TRUE(back.HasSprite());
  back.SetLocalScale({20, 20, 1});  // 1,340 x 820 pixels
  for (bool shortcuts : {false, true}) {
    back.SetPosition({0, 0, 1});
    std::vector<Uint32> covered = Frame(shortcuts);
    ASSERT_EQ(covered.size(), 1136u * 640u);
    EXPECT_NE(covered[320 * 1136 + 1] & 0xFFFFFF, 0u);
    // Its left edge 3 pixels into the view: 568 + 100 x - 670 = 3.
    back.SetPosition({1.05f, 0, 1});
    std::vector<Uint32> shifted = Frame(shortcuts);
    for (int y : {0, 320, 639})
      for (int x : {0, 1, 2}) EXPECT_EQ(shifted[y * 1136 + x] & 0xFFFFFF, 0u) << x << ", " << y;
    EXPECT_NE(shifted[320 * 1136 + 4] & 0xFFFFFF, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, DrawShortcutsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
