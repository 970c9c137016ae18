// Whole-frame costs of a reference round, and the engine's overhead over bare SDL and Box2D.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "actors/Actions_Enemy.h"
#include "actors/Actions_Projectile.h"
#include "actors/Damage_Number.h"
#include "bench/Bench_Host.h"
#include "engine/Host.h"
#include "engine/Host_State.h"
#include "engine/Internal.h"
#include "round/Crate_Factory.h"
#include "round/Round_Test_Scene.h"
#include "round/Script_Game.h"
#include "screens/Game_Entry.h"
#include "screens/Script_Menu.h"
#include "settings/Settings.h"

namespace {

constexpr float kFrame = 0.02f;

InputFrame Screen1136() {
  InputFrame in;
  in.screenWidth = 1136;
  in.screenHeight = 640;
  return in;
}

void ResetScene() {
  scene::Clear();
  Script_Menu::IsChanging = false;
  Script_Menu::DoorStatus = 0;
}

void Towers(int crates, int lanes, int height) {
  int made = 0;
  for (int lane = 0; lane < lanes && made < crates; ++lane)
    for (int level = 1; level <= height && made < crates; ++level, ++made)
      SpawnCrate("Box17", {LaneCentre(lane, lanes), static_cast<float>(level), -0.4f});
}

// The reference round: 300 crates in towers, 50 robots, 20 shurikens with trails, damage
// numbers and the overlay, seen at 1136 x 640.
void BuildReferenceRound() {
  ResetScene();
  StartQuietRound(30);
  Towers(300, 30, 10);
  Object hero = Scene::Find("Player");
  const Vector3 at = hero.Position();
  for (int i = 0; i < 50; ++i) {
    Object robot = Scene::Create("Enemy");
    robot.SetTag("Enemy");
    robot.SetPosition(at + Vector3{-4.0f + 0.16f * i, 3.0f + (i % 5) * 0.5f, 0});
    const float s = (i % 10 == 0 ? 5.0f : 3.0f) / 25;
    robot.SetLocalScale({s, s, 0});
    robot.AddBehaviour<Actions_Enemy>();
  }
  for (int i = 0; i < 20; ++i) {
    Object shot = Scene::Create("Player_Shuriken");
    shot.SetTag("Projectile");
    shot.SetPosition(at + Vector3{0, 1, -0.2f});
    shot.SetLocalScale({2.0f / 3, 2.0f / 3, 18.0f * i});
    shot.AddSprite(Resources::LoadSprite("Weapons/Shot"));
    shot.AddCircleColliderFitted();
    shot.AddBehaviour<Actions_Projectile>();
  }
  for (int i = 0; i < 40; ++i) Host::RunFrame(Screen1136(), kFrame, false);
  for (int i = 0; i < 10; ++i) {
    Object target = Scene::Create("marker");
    target.SetPosition(at + Vector3{-2.0f + 0.4f * i, 2, 0});
    MakeDamageNumber(target, 25);
  }
}

void BM_ReferenceFrame(benchmark::State& state) {
  EnsureHost();
  BuildReferenceRound();
  for (auto _ : state) Host::RunFrame(Screen1136(), kFrame, true);
  state.counters["objects"] = static_cast<double>(Scene::ObjectCount());
}

void BM_ReferenceFrameStepsOnly(benchmark::State& state) {
  EnsureHost();
  BuildReferenceRound();
  for (auto _ : state) Host::RunFrame(Screen1136(), kFrame, false);
}

// Drawing the reference frame through the scene graph, against the same sprites drawn by bare
// SDL_RenderCopyF calls with no scene graph (same textures, same destinations, same renderer).
void BM_DrawEngine(benchmark::State& state) {
  EnsureHost();
  BuildReferenceRound();
  Host::RunFrame(Screen1136(), kFrame, true);
  for (auto _ : state) render::DrawFrame();
}

// The texture a plain SDL program would draw the image from: the engine's own, or for an image
// the engine draws from its palette, a full-colour one made here (kept in `owned`).
SDL_Texture* BareTexture(const SpriteAsset& a, std::map<const SpriteAsset*, SDL_Texture*>* owned) {
  if (a.palette.empty()) return static_cast<SDL_Texture*>(a.texture);
  auto it = owned->find(&a);
  if (it != owned->end()) return it->second;
  SDL_Surface* s = resources::ExpandPalette(a);
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(host::Renderer(), s) : nullptr;
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, a.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  (*owned)[&a] = t;
  return t;
}

void BM_DrawBare(benchmark::State& state) {
  EnsureHost();
  BuildReferenceRound();
  Host::RunFrame(Screen1136(), kFrame, true);
  SDL_Renderer* r = host::Renderer();
  struct Quad {
    SDL_Texture* texture;
    SDL_FRect dst;
  };
  std::vector<Quad> quads;
  std::map<const SpriteAsset*, SDL_Texture*> owned;
  Object camera = scene::MainCamera();
  ObjectData* cam = scene::Get(camera.Id());
  const float ppu = 640 / (2 * cam->camera->halfHeight);
  const Vector3 c = camera.Position();
  for (ObjectData* d : scene::All()) {
    if (!d->sprite || d->sprite->overlay || d->sprite->sprite.Empty() ||
        !scene::ActiveInHierarchy(*d))
      continue;
    SDL_Texture* tex = BareTexture(*d->sprite->sprite.asset, &owned);
    if (!tex) continue;
    const Matrix& m = scene::WorldMatrix(*d);
    const float w = d->sprite->sprite.PixelWidth() / 100.0f * std::abs(m.m[0][0]) * ppu;
    const float h = d->sprite->sprite.PixelHeight() / 100.0f * std::abs(m.m[1][1]) * ppu;
    const float x = (m.m[0][3] - c.x) * ppu + 568 - w / 2,
                y = 320 - (m.m[1][3] - c.y) * ppu - h / 2;
    if (x > 1136 || y > 640 || x + w < 0 || y + h < 0) continue;
    quads.push_back({tex, {x, y, w, h}});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Quad& q : quads) SDL_RenderCopyF(r, q.texture, nullptr, &q.dst);
  }
  state.counters["sprites"] = static_cast<double>(quads.size());
  for (auto& [asset, texture] : owned) SDL_DestroyTexture(texture);
}

// A quiet round on a floor wide enough for `crates` in towers ten high, the towers standing.
void TowerRound(int crates) {
  EnsureHost();
  ResetScene();
  const int lanes = std::max(5, crates / 10);
  StartQuietRound(lanes);
  Towers(crates, lanes, 10);
}

void CountPerCrate(benchmark::State& state, int crates) {
  state.counters["per_crate"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * crates,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The crate pass at growing crate counts in a wide arena: the cost per crate must stay flat.
void BM_CratePass(benchmark::State& state) {
  const int crates = static_cast<int>(state.range(0));
  TowerRound(crates);
  for (int i = 0; i < 5; ++i) Host::RunFrame(Screen1136(), kFrame, false);
  for (auto _ : state) Host::RunFrame(Screen1136(), kFrame, false);
  CountPerCrate(state, crates);
}

// The crate pass's two queries per resting crate (a short probe down, the unlimited column test)
// through the engine, against the same queries made by bare Box2D calls on the same layout.
void BM_RaysEngine(benchmark::State& state) {
  const int crates = static_cast<int>(state.range(0));
  TowerRound(crates);
  Host::RunFrame(Screen1136(), kFrame, false);
  std::vector<Object> boxes = Scene::FindAllWithTag("Box");
  std::vector<RayHit> hits;
  size_t total = 0;
  for (auto _ : state) {
    for (Object b : boxes) {
      const Vector3 p = b.Position();
      Physics::RayCastAll({p.x, p.y}, {0, -1}, 0.53f, hits);
      total += hits.size();
      Physics::RayCastAll({p.x, p.y - 0.5f}, {0, -1}, Physics::kUnlimited, hits);
      total += hits.size();
    }
  }
  benchmark::DoNotOptimize(total);
  CountPerCrate(state, crates);
}

struct CollectAll : b2RayCastCallback {
  std::vector<std::pair<float, b2Fixture*>>* out;
  float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
    out->push_back({fraction, f});
    return 1;
  }
};

void BM_RaysBareBox2D(benchmark::State& state) {
  const int crates = static_cast<int>(state.range(0));
  const int lanes = std::max(5, crates / 10);
  b2World world(b2Vec2(0, 0));
  std::vector<b2Vec2> centres;
  b2BodyDef ground;
  b2Body* floor = world.CreateBody(&ground);
  b2PolygonShape floorShape;
  floorShape.SetAsBox(lanes * 0.5f, 0.5f);
  floor->CreateFixture(&floorShape, 0);
  int made = 0;
  for (int lane = 0; lane < lanes && made < crates; ++lane) {
    for (int level = 1; level <= 10 && made < crates; ++level, ++made) {
      b2BodyDef def;
      def.position.Set(lane - lanes / 2.0f + 0.5f, static_cast<float>(level));
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.isSensor = true;
      body->CreateFixture(&fd);
      centres.push_back(def.position);
    }
  }
  std::vector<std::pair<float, b2Fixture*>> hits;
  CollectAll cb;
  cb.out = &hits;
  size_t total = 0;
  for (auto _ : state) {
    for (const b2Vec2& p : centres) {
      hits.clear();
      world.RayCast(&cb, p, b2Vec2(p.x, p.y - 0.53f));
      std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
      total += hits.size();
      hits.clear();
      world.RayCast(&cb, b2Vec2(p.x, p.y - 0.5f), b2Vec2(p.x, p.y - 10000));
      std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
      total += hits.size();
    }
  }
  benchmark::DoNotOptimize(total);
  CountPerCrate(state, crates);
}

// From nothing to the first drawn frame of the logo screen, headless (the host is opened once
// per process, so this measures the scene's build and the first frame with its resource loads).
void BM_StartToFirstFrame(benchmark::State& state) {
  EnsureHost();
  for (auto _ : state) {
    ResetScene();
    const auto t0 = std::chrono::steady_clock::now();
    BuildFirstScene();
    Host::RunFrame(Screen1136(), kFrame, true);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
}

}  // namespace

BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFrameStepsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CratePass)->Arg(50)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysEngine)->Arg(50)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysBareBox2D)->Arg(50)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
