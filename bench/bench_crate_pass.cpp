// Cost of one round frame with many crates resting in towers: the crate pass must stay linear.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/Bench_Host.h"
#include "engine/host/Host.h"
#include "round/Crate_Factory.h"
#include "round/Script_Game.h"
#include "screens/Script_Menu.h"
#include "tools/Round_Test_Scene.h"

namespace {

constexpr int kTowerHeight = 10;  // Box17 crates bear 17, so towers of ten never break
constexpr float kFrame = static_cast<float>(Time::kStep);

void ClearScene() {
  for (Object o : Scene::AllObjects())
    if (!o.Parent()) Scene::Destroy(o);
  Host::RunFrame({}, kFrame, false);
}

// A round whose towers stand `crates` / 10 lanes wide and ten crates high, with no more drops.
void BuildTowers(int crates) {
  const int lanes = crates / kTowerHeight;
  StartQuietRound(lanes);
  for (int lane = 0; lane < lanes; ++lane)
    for (int level = 1; level <= kTowerHeight; ++level)
      SpawnCrate("Box17", {LaneCentre(lane, lanes), static_cast<float>(level), -0.4f});
  for (int i = 0; i < 5; ++i) Host::RunFrame({}, kFrame, false);
}

void BM_RoundFrame(benchmark::State& state) {
  const int crates = static_cast<int>(state.range(0));
  EnsureHost();
  ClearScene();
  BuildTowers(crates);
  const int resting = static_cast<int>(Scene::FindAllWithTag("Box").size());
  for (auto _ : state) Host::RunFrame({}, kFrame, false);
  if (resting != crates) state.SkipWithError("towers did not stand");
  state.SetItemsProcessed(state.iterations() * crates);
  state.counters["per_crate"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * crates,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RoundFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
