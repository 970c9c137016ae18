// Pixel checks of headless drawing: placement, depth order, mirroring, tints, fills, planes,
// the overlay canvas and text anchors, read back from screenshots.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Internal.h"
#include "engine/host/Host.h"

namespace {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};

// A PNG of the given pixels (the store loads PNG images only).
void WriteImage(const std::string& file, int w, int h, const std::function<Rgb(int, int)>& at) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const Rgb c = at(x, y);
      row[x] = 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
}

std::string Assets() {
  static std::string dir;
  if (!dir.empty()) return dir;
  char pattern[] = "/tmp/tavik-render-XXXXXX";
  dir = mkdtemp(pattern);
  dir += "/";
  mkdir((dir + "Test").c_str(), 0755);
  auto solid = [](Rgb c) { return [c](int, int) { return c; }; };
  WriteImage(dir + "Test/Red.png", 100, 100, solid(kRed));
  WriteImage(dir + "Test/Green.png", 100, 100, solid(kGreen));
  WriteImage(dir + "Test/White.png", 100, 100, solid(kWhite));
  // Left half red, right half blue: shows mirroring.
  WriteImage(dir + "Test/Halves.png", 100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
  // Top half red, bottom half green: shows which way up a texture is drawn.
  WriteImage(dir + "Test/TopBottom.png", 100, 140,
             [](int, int y) { return y < 70 ? kRed : kGreen; });
  WriteImage(dir + "Test/Wide.png", 200, 100, solid(kRed));
  // A 20-pixel frame: red corners, green edges, a blue middle (a nine-slice panel).
  WriteImage(dir + "Test/Framed.png", 100, 100, [](int x, int y) {
    const bool edgeX = x < 20 || x >= 80, edgeY = y < 20 || y >= 80;
    return edgeX && edgeY ? kRed : edgeX || edgeY ? kGreen : kBlue;
  });
  // Quarters: red, blue over green, white.
  WriteImage(dir + "MAT_TEST.png", 100, 140, [](int x, int y) {
    return y < 70 ? (x < 50 ? kRed : kBlue) : (x < 50 ? kGreen : kWhite);
  });
  // A font, copied from the built assets (next to the tests' folder unless given).
  const char* built = std::getenv("TAVIK_TEST_ASSETS");
  const std::string assets = built ? std::string(built) : Host::ExecutableDir() + "../assets";
  mkdir((dir + "Fonts").c_str(), 0755);
  std::ifstream in(assets + "/Fonts/Arimo_Regular.ttf", std::ios::binary);
  if (in) std::ofstream(dir + "Fonts/Render_Test.ttf", std::ios::binary) << in.rdbuf();
  return dir;
}

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Another suite of this binary may have started the host already.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      HostConfig config;
      config.headless = true;
      config.assetsDir = Assets();
      std::string error;
      ASSERT_TRUE(Host::Init(config, &error)) << error;
    }
  }
  void SetUp() override {
    savedAssets = host::AssetsDir();
    host::AssetsDir() = Assets();
    scene::Clear();
    camera = Scene::Create("Main Camera");
    camera.AddCamera(3.2f);  // 640 pixels high: 100 pixels a unit
    camera.SetPosition({0, 0, -10});
  }
  void TearDown() override {
    scene::Clear();
    if (shot) SDL_FreeSurface(shot);
    host::AssetsDir() = savedAssets;
  }

  // Draws one frame at 1136 x 640 and reads it back.
  void Draw(int w = 1136, int h = 640) {
    InputFrame input;
    input.screenWidth = w;
    input.screenHeight = h;
    Host::RunFrame(input, 0.02f, false);
    const std::string png = Assets() + "shot.png";
    ASSERT_TRUE(Host::SaveScreenshot(png));
    if (shot) SDL_FreeSurface(shot);
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, w);
    ASSERT_EQ(shot->h, h);
  }
  // The pixel at (x, y) from the top left of the window.
  Rgb At(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }
  // The pixel at world (x, y) for the default camera.
  Rgb AtWorld(float x, float y) const {
    return At(static_cast<int>(568 + x * 100), static_cast<int>(320 - y * 100));
  }
  Object SpriteAt(const std::string& name, const std::string& sprite, Vector3 p) {
    Object o = Scene::Create(name);
    o.AddSprite(Resources::LoadSprite(sprite));
    o.SetPosition(p);
    return o;
  }
  // The bounding box of non-black pixels: left, top, right, bottom (inclusive); all -1 if none.
  SDL_Rect Lit() const {
    int l = -1, t = -1, r = -1, b = -1;
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x)
        if (!(At(x, y) == kBlack)) {
          if (l < 0 || x < l) l = x;
          if (t < 0) t = y;
          if (x > r) r = x;
          b = y;
        }
    return {l, t, r, b};
  }

  Object camera;
  SDL_Surface* shot = nullptr;
  std::string savedAssets;
};

TEST_F(RenderTest, SpritesArePlacedAtOneHundredPixelsAUnitAroundTheCamera) {
  SpriteAt("red", "Test/Red", {1, 0.5f, 0});
  camera.SetPosition({0.5f, 0, -10});  // the view follows the camera
  Draw();
  SDL_Rect lit = Lit();
  // Centre (1 - 0.5, 0.5) world: pixels 568 + 50 and 320 - 50; the sprite is 100 x 100.
  EXPECT_EQ(lit.x, 568);
  EXPECT_EQ(lit.y, 220);
  EXPECT_EQ(lit.w, 667);
  EXPECT_EQ(lit.h, 319);
  EXPECT_EQ(At(618, 270), kRed);

  // A wider window shows more units, not larger ones; a taller one scales everything.
  Draw(1600, 640);
  EXPECT_EQ(At(800 + 50, 320 - 50), kRed);
  Draw(568, 320);
  lit = Lit();
  EXPECT_EQ(lit.x, 284);
  EXPECT_EQ(lit.w - lit.x + 1, 50);
}

TEST_F(RenderTest, ScreenToWorldInvertsTheDrawingOnEveryScreenShape) {
  struct Case {
    int w, h;
    Vector3 camera;
    float half;
  };
  // Neither 16:9 nor 640 high, a zoomed camera, a high-DPI-sized target, a narrow one.
  const Case cases[] = {
      {1136, 640, {0, 0, -10}, 3.2f},          {1024, 768, {2, -1, -10}, 4.26f},
      {2560, 1080, {-3, 4, -10}, 3.2f},        {800, 600, {5.68f, -3.2f, -10}, 1.07f},
      {2272, 1280, {5.68f, -3.2f, -10}, 3.2f}, {640, 1136, {1, 1, -10}, 10.1f}};
  for (const Case& c : cases) {
    scene::Clear();
    camera = Scene::Create("Main Camera");
    camera.AddCamera(c.half);
    camera.SetPosition(c.camera);
    const Vector3 centre{c.camera.x + 0.7f, c.camera.y - 0.4f, 0};
    SpriteAt("red", "Test/Red", centre);  // 1 x 1 units
    Draw(c.w, c.h);
    const SDL_Rect lit = Lit();
    ASSERT_GE(lit.x, 0) << c.w << "x" << c.h;
    // The centres of the drawn corner pixels, in pointer pixels (origin bottom left).
    const Vector2 topLeft =
        Screen::ToWorld({static_cast<float>(lit.x) + 0.5f, static_cast<float>(c.h - lit.y) - 0.5f});
    const Vector2 bottomRight =
        Screen::ToWorld({static_cast<float>(lit.w) + 0.5f, static_cast<float>(c.h - lit.h) - 0.5f});
    // Half a pixel from the corner pixels' centres plus the drawing's own snapping of a scaled
    // picture to whole pixels (up to two at the picture's far edges).
    const float pixel = 2.5f * (2 * c.half / static_cast<float>(c.h));
    EXPECT_NEAR(topLeft.x, centre.x - 0.5f, pixel) << c.w << "x" << c.h;
    EXPECT_NEAR(topLeft.y, centre.y + 0.5f, pixel) << c.w << "x" << c.h;
    EXPECT_NEAR(bottomRight.x, centre.x + 0.5f, pixel) << c.w << "x" << c.h;
    EXPECT_NEAR(bottomRight.y, centre.y - 0.5f, pixel) << c.w << "x" << c.h;
  }
  // Without a camera that can draw, nothing is drawn and no point is mapped.
  scene::Clear();
  EXPECT_TRUE(Screen::ToWorld({10, 10}) == (Vector2{0, 0}));
}

TEST_F(RenderTest, HighDpiPressesMapLikeTheSameShapeAtOneX) {
  // A 1136 x 640 window whose drawable is twice as large: a click at a window point lands on
  // the world point drawn under it, the same as on a plain 1136 x 640 screen.
  camera.SetPosition({5.68f, -3.2f, -10});  // the menus' view
  const int points[][2] = {{0, 0}, {568, 320}, {1135, 639}, {300, 500}, {1000, 27}};
  for (const auto& pt : points) {
    auto mapped = [&](int scale) {
      InputFrame input;
      input.screenWidth = 1136 * scale;
      input.screenHeight = 640 * scale;
      Host::RunFrame(input, 0.02f, false);
      return Screen::ToWorld(
          host::WindowPointToPixel(pt[0], pt[1], 1136, 640, 1136 * scale, 640 * scale));
    };
    const Vector2 once = mapped(1), twice = mapped(2);
    EXPECT_NEAR(once.x, twice.x, 1e-4f) << pt[0] << "," << pt[1];
    EXPECT_NEAR(once.y, twice.y, 1e-4f) << pt[0] << "," << pt[1];
    // The window's top left point is the view's top left corner.
    if (pt[0] == 0 && pt[1] == 0) {
      EXPECT_NEAR(twice.x, 0, 1e-4f);
      EXPECT_NEAR(twice.y, 0, 1e-4f);
    }
  }
}

TEST(FirstWindow, FitsTheUsableAreaCentredKeepingItsShape) {
  struct Case {
    int w, h, areaX, areaY, areaW, areaH;
    host::WindowRect expected;
  } cases[] = {
      // The default window on an 800 x 600 desktop: as wide as the desktop, centred.
      {1136, 640, 0, 0, 800, 600, {0, 75, 800, 450}},
      // The same with a 32-point panel at the top: the usable area is lower and shorter.
      {1136, 640, 0, 32, 800, 568, {0, 91, 800, 450}},
      // A tall, narrow area: the height rules.
      {1136, 640, 0, 0, 1280, 400, {285, 0, 710, 400}},
      // It fits: its own size, centred.
      {1136, 640, 0, 0, 1920, 1080, {392, 220, 1136, 640}},
      // On a second display to the right.
      {1136, 640, 1920, 0, 1024, 768, {1920, 96, 1024, 576}},
      // Degenerate sizes stay at least one point.
      {0, 0, 0, 0, 800, 600, {399, 299, 1, 1}},
      {5000, 1, 0, 0, 800, 600, {0, 299, 800, 1}},
  };
  for (const Case& c : cases) {
    const host::WindowRect r = host::FitWindowTo(c.w, c.h, c.areaX, c.areaY, c.areaW, c.areaH);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    EXPECT_GE(r.x, c.areaX);
    EXPECT_GE(r.y, c.areaY);
    EXPECT_LE(r.x + r.w, c.areaX + c.areaW);
    EXPECT_LE(r.y + r.h, c.areaY + c.areaH);
  }
}

TEST_F(RenderTest, FarToNearByWorldZThenCreationOrder) {
  struct Case {
    float redZ, greenZ;
    Rgb seen;
  } cases[] = {{0, -1, kGreen}, {-1, 0, kRed}, {0, 0, kGreen}, {-0.5f, -0.5f, kGreen}};
  for (const Case& c : cases) {
    scene::Clear();
    camera = Scene::Create("Main Camera");
    camera.AddCamera(3.2f);
    camera.SetPosition({0, 0, -10});
    SpriteAt("red", "Test/Red", {0, 0, c.redZ});
    SpriteAt("green", "Test/Green", {0.3f, 0, c.greenZ});
    Draw();
    EXPECT_EQ(AtWorld(0.1f, 0), c.seen) << c.redZ << " " << c.greenZ;
    EXPECT_EQ(AtWorld(-0.3f, 0), kRed);
  }
  // Z comes from the world transform: a child drawn by its parent's depth.
  scene::Clear();
  camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({0, 0, -10});
  Object parent = Scene::Create("parent");
  parent.SetPosition({0, 0, -2});
  Object red = SpriteAt("red", "Test/Red", {0, 0, 0});
  red.SetParent(parent);
  red.SetLocalPosition({0, 0, 0});
  SpriteAt("green", "Test/Green", {0, 0, -1});
  Draw();
  EXPECT_EQ(AtWorld(0, 0), kRed);
}

TEST_F(RenderTest, ScaleRotationAndMirroring) {
  Object halves = SpriteAt("halves", "Test/Halves", {-2, 0, 0});
  halves.SetLocalScale({-1, 1, 1});  // mirrored: blue on the left
  Object wide = SpriteAt("wide", "Test/Wide", {2, 0, 0});
  wide.SetLocalEuler({0, 0, 90});  // 2 x 1 turned upright
  Object small = SpriteAt("small", "Test/Halves", {0, 2, 0});
  small.SetLocalScale({0.5f, 0.5f, 0});
  Object upside = SpriteAt("upside", "Test/TopBottom", {0, -2, 0});
  upside.SetLocalScale({1, -1, 1});  // mirrored vertically: green on top
  Draw();
  EXPECT_EQ(AtWorld(-2.25f, 0), kBlue);
  EXPECT_EQ(AtWorld(-1.75f, 0), kRed);
  EXPECT_EQ(AtWorld(2, 0.9f), kRed);
  EXPECT_EQ(AtWorld(2.9f, 0), kBlack);
  EXPECT_EQ(AtWorld(-0.15f, 2), kRed);
  EXPECT_EQ(AtWorld(0.15f, 2), kBlue);
  EXPECT_EQ(AtWorld(-0.3f, 2), kBlack);
  EXPECT_EQ(AtWorld(0, -1.5f), kGreen);
  EXPECT_EQ(AtWorld(0, -2.5f), kRed);
}

TEST_F(RenderTest, NineSlicePanelsKeepTheirCornersAtEveryShape) {
  struct Case {
    float sx, sy;
  } cases[] = {{4, 1}, {1, 3}, {0.5f, 2}, {3.3f, 1.7f}, {1, 1}};
  for (const Case& c : cases) {
    scene::Clear();
    camera = Scene::Create("Main Camera");
    camera.AddCamera(3.2f);
    camera.SetPosition({0, 0, -10});
    Object panel = SpriteAt("panel", "Test/Framed", {0, 0, 0});
    panel.SetSpriteSlices(20);
    panel.SetLocalScale({c.sx, c.sy, 1});
    Draw();
    // The drawn rectangle, from the picture itself.
    const SDL_Rect lit = Lit();
    const int w = lit.w - lit.x + 1, h = lit.h - lit.y + 1;
    EXPECT_NEAR(w, 100 * c.sx, 1) << c.sx << "x" << c.sy;
    EXPECT_NEAR(h, 100 * c.sy, 1) << c.sx << "x" << c.sy;
    // Corners square, 20 pixels scaled by the smaller scale; edges and middle fill the rest.
    const int corner = static_cast<int>(std::lround(20 * std::min(c.sx, c.sy)));
    const int in = corner / 2, past = corner + 2;
    for (const auto& [x, y] :
         {std::pair{lit.x, lit.y}, {lit.w, lit.y}, {lit.x, lit.h}, {lit.w, lit.h}}) {
      const int dx = x == lit.x ? 1 : -1, dy = y == lit.y ? 1 : -1;
      EXPECT_EQ(At(x + dx * in, y + dy * in), kRed) << c.sx << "x" << c.sy;
      EXPECT_EQ(At(x + dx * past, y + dy * in), kGreen) << c.sx << "x" << c.sy;
      EXPECT_EQ(At(x + dx * in, y + dy * past), kGreen) << c.sx << "x" << c.sy;
      EXPECT_EQ(At(x + dx * past, y + dy * past), kBlue) << c.sx << "x" << c.sy;
    }
  }
  // Turned, the panel is drawn whole (its corners turn with it).
  scene::Clear();
  camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({0, 0, -10});
  Object turned = SpriteAt("turned", "Test/Framed", {0, 0, 0});
  turned.SetSpriteSlices(20);
  turned.SetLocalScale({2, 1, 1});
  turned.SetLocalEuler({0, 0, 90});
  Draw();
  EXPECT_EQ(AtWorld(0, 0), kBlue);
  EXPECT_EQ(AtWorld(0.4f, 0.9f), kRed);  // a corner 40 x 20 pixels, stretched whole
}

TEST_F(RenderTest, TintsModulateAndFillsCoverAtTheirDepth) {
  Object white = SpriteAt("white", "Test/White", {-1, 0, 0});
  white.SetSpriteColor({0, 1, 0, 1});
  Object faint = SpriteAt("faint", "Test/White", {1, 0, 0});
  faint.SetSpriteColor({1, 1, 1, 0.5f});
  SpriteAt("front", "Test/Red", {0, 2, -3});
  Object fill = Scene::Create("fill");
  Material blue = Material::Create("blue");
  blue.SetColor({0, 0, 1, 1});
  fill.AddScreenFill(blue);
  fill.SetPosition({0, 0, -2});  // over the two tinted sprites, under the red one
  Draw();
  EXPECT_EQ(AtWorld(-1, 0), kBlue);
  EXPECT_EQ(AtWorld(0, 2), kRed);
  fill.SetPosition({0, 0, 1});  // behind everything
  blue.SetColor({0, 0, 1, 0});  // and invisible
  Draw();
  EXPECT_EQ(AtWorld(-1, 0), kGreen);
  Rgb half = AtWorld(1, 0);
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_EQ(half.r, half.g);
  EXPECT_EQ(AtWorld(0, -2), kBlack);
}

TEST_F(RenderTest, InactiveAndStrayOverlaySpritesAreNotDrawn) {
  Object parent = Scene::Create("parent");
  Object hidden = SpriteAt("hidden", "Test/Red", {0, 0, 0});
  hidden.SetParent(parent);
  parent.SetActive(false);
  Object stray = Scene::Create("stray");
  stray.AddOverlayImage(Resources::LoadSprite("Test/Red"));
  SpriteAt("missing", "Test/Missing", {0, 0, 0});
  Draw();
  EXPECT_EQ(Lit().x, -1);
}

TEST_F(RenderTest, PlaneFacesTheCameraWithItsTextureRepeated) {
  // The dropper's set-up: a plane turned to face the camera, 4 x 1.4 units, here with its
  // texture repeated twice, upright and unmirrored.
  Material m = Resources::LoadMaterial("MAT_TEST");
  ASSERT_FALSE(m.Empty());
  EXPECT_EQ(m.GetColor(), (Color{1, 1, 1, 1}));
  m.SetMainTextureScale({2, 1});
  Object plane = Scene::Create("Dropper");
  plane.AddPlane(m);
  plane.SetPosition({0, 1, 0});
  plane.SetLocalEuler({90, 180, 0});
  plane.SetLocalScale({0.4f, 0, 0.14f});
  Draw();
  SDL_Rect lit = Lit();
  EXPECT_NEAR(lit.x, 568 - 200, 1);
  EXPECT_NEAR(lit.w, 568 + 200 - 1, 1);
  EXPECT_NEAR(lit.y, 320 - 100 - 70, 1);
  EXPECT_NEAR(lit.h, 320 - 100 + 70 - 1, 1);
  // Two tiles of 2 units, each upright: its red and blue half above its green and white one.
  for (int tile = 0; tile < 2; ++tile) {
    const float left = -2.0f + 2 * tile;
    const Rgb topLeft = AtWorld(left + 0.5f, 1.35f), topRight = AtWorld(left + 1.5f, 1.35f);
    const bool mirrored = topLeft == kBlue;
    EXPECT_EQ(topLeft, mirrored ? kBlue : kRed) << tile;
    EXPECT_EQ(topRight, mirrored ? kRed : kBlue) << tile;
    EXPECT_EQ(AtWorld(left + 0.5f, 0.65f), mirrored ? kWhite : kGreen) << tile;
    EXPECT_EQ(AtWorld(left + 1.5f, 0.65f), mirrored ? kGreen : kWhite) << tile;
  }
}

TEST_F(RenderTest, OverlayElementsArePlacedInPixelsFromTheScreenCentre) {
  camera.SetPosition({3, 3, -10});  // the overlay does not move with the camera
  Object canvas = Scene::Create("Canvas");
  canvas.AddCanvas(8);  // depth -2
  Object group = Scene::Create("group");
  group.SetParent(canvas);
  group.SetLocalPosition({100, 50, 0});
  group.SetLocalScale({2, 2, 0});
  Object image = Scene::Create("image");
  image.AddOverlayImage(Resources::LoadSprite("Test/Green"));
  image.SetParent(group);
  image.SetLocalPosition({10, 0, 0});  // 20 pixels under the group's scale
  image.SetLocalScale({0.25f, 0.5f, 0});
  // In front of the canvas (nearer than -2) and behind it.
  SpriteAt("front", "Test/Red", {3 + 1.8f, 3 + 0.5f, -3});
  SpriteAt("back", "Test/Red", {3 + 1.2f, 3 - 2, 0});
  Object back = Scene::Create("backimage");
  back.AddOverlayImage(Resources::LoadSprite("Test/Green"));
  back.SetParent(canvas);
  back.SetLocalPosition({120, -200, 0});
  Draw();
  // The image: centre (568 + 120, 320 - 50), 50 x 100 pixels; its right part is under "front".
  EXPECT_EQ(At(568 + 120 - 20, 320 - 50), kGreen);
  EXPECT_EQ(At(568 + 120 - 30, 320 - 50), kBlack);
  EXPECT_EQ(At(568 + 120 - 20, 320 - 50 - 49), kGreen);
  EXPECT_EQ(At(568 + 120 - 20, 320 - 50 - 51), kBlack);
  EXPECT_EQ(At(568 + 120 + 20, 320 - 50), kRed);
  EXPECT_EQ(At(568 + 120, 320 + 200), kGreen);  // the canvas hides the sprite behind it
}

TEST_F(RenderTest, WorldTextSitsByItsAnchorAndOverlayTextFromItsUpperLeft) {
  const Font font = Resources::LoadFont("Fonts/Render_Test");
  if (font.Empty()) GTEST_SKIP() << "no built font";
  struct Case {
    TextAnchor anchor;
    int dx, dy;  // where the block lies from the position: -1 before, 0 around, 1 after
  } cases[] = {{TextAnchor::UpperLeft, 1, 1},
               {TextAnchor::MiddleCenter, 0, 0},
               {TextAnchor::LowerRight, -1, -1},
               {TextAnchor::UpperCenter, 0, 1},
               {TextAnchor::MiddleLeft, 1, 0}};
  for (const Case& c : cases) {
    scene::Clear();
    camera = Scene::Create("Main Camera");
    camera.AddCamera(3.2f);
    camera.SetPosition({0, 0, -10});
    Object text = Scene::Create("text");
    text.AddText("HHHH\nHH");
    text.SetFont(font);
    text.SetFontSize(10);  // 1 unit a line: 100 pixels
    text.SetTextAnchor(c.anchor);
    text.SetPosition({1, 1, 0});
    Draw();
    SDL_Rect lit = Lit();
    ASSERT_GE(lit.x, 0);
    const float cx = (lit.x + lit.w) / 2.0f - 668, cy = (lit.y + lit.h) / 2.0f - 220;
    const float halfW = (lit.w - lit.x) / 2.0f, halfH = (lit.h - lit.y) / 2.0f;
    EXPECT_GT(halfH, 70) << static_cast<int>(c.anchor);  // two lines of about 100 pixels
    EXPECT_NEAR(cx, c.dx * halfW, 0.3f * halfW) << static_cast<int>(c.anchor);
    EXPECT_NEAR(cy, c.dy * halfH, 0.35f * halfH) << static_cast<int>(c.anchor);
  }
  // Overlay text: size 14 times the scale, from the upper left of its 100 x 100 rect with a
  // margin of a quarter of the 35-pixel size across and a tenth of it down.
  scene::Clear();
  camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  Object canvas = Scene::Create("Canvas");
  canvas.AddCanvas(8);
  Object label = Scene::Create("label");
  label.SetParent(canvas);
  label.AddOverlayText("SCORE: 0");
  label.SetFont(font);
  label.SetLocalScale({2.5f, 2.5f, 0});
  label.SetLocalPosition({-200, 100, 0});
  Draw();
  SDL_Rect lit = Lit();
  EXPECT_NEAR(lit.x, 568 - 200 - 125 + 8.75f, 4);
  EXPECT_NEAR(lit.y, 320 - 100 - 125 + 3.5f, 12);
  EXPECT_NEAR(lit.h - lit.y, 25, 6);  // cap height of 35-pixel text
}

}  // namespace
