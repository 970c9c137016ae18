// Whole-frame costs of the reference round, the crate pass and its ray queries against bare Box2D,
// and start-up.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Bench_Host.h"
#include "bench/Reference_Round.h"
#include "engine/host/Host.h"
#include "screens/Game_Entry.h"

namespace {

using bench::kFrame;
using bench::ResetScene;
using bench::Screen1136;
using bench::Towers;

void BM_ReferenceFrame(benchmark::State& state) {
  EnsureHost();
  bench::BuildReferenceRound(bench::Zoom::Intro);
  for (auto _ : state) Host::RunFrame(Screen1136(), kFrame, true);
  state.counters["objects"] = static_cast<double>(Scene::ObjectCount());
}

void BM_ReferenceFrameStepsOnly(benchmark::State& state) {
  EnsureHost();
  bench::BuildReferenceRound(bench::Zoom::Intro);
  for (auto _ : state) Host::RunFrame(Screen1136(), kFrame, false);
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
BENCHMARK(BM_CratePass)->Arg(50)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysEngine)->Arg(50)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysBareBox2D)->Arg(50)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
