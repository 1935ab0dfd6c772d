#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/stateData.h"
#include "game/player/PlayerStateComp.h"
#include "tests/support/Records.h"

// A player as the network tick sees it: 20 stats, 60 item kinds, 40 achievements. The
// tick sends a partial record 20 times a second per player; a complete one only after a
// change forces it. The partial read is compared with the complete one in the same run.
namespace {

struct Content : game::PlayerContent {
  RecordWorld world;
  std::vector<const game::stateData*> statList;
  std::vector<game::AchievementData*> achievementList;
  game::Record* find(std::string_view s, std::string_view n) const override { return world.find(s, n); }
  std::vector<const game::stateData*> stats() const override { return statList; }
  std::vector<game::TradeData*> trades() const override { return {}; }
  std::vector<game::AchievementData*> achievements() const override { return achievementList; }
  template <class T>
  T* add(const std::string& name) { return &world.add<T>(name); }
};

struct Fixture {
  Content content;
  std::unique_ptr<game::PlayerStateComp> state;
  Fixture() {
    for (int i = 0; i < 20; ++i) content.statList.push_back(content.add<game::stateData>("stat_" + std::to_string(i)));
    for (int i = 0; i < 40; ++i) {
      auto* a = content.add<game::AchievementData>("ach_" + std::to_string(i));
      if (i % 2) a->setCompleted();
      content.achievementList.push_back(a);
    }
    game::PlayerContext ctx;
    ctx.content = &content;
    state = std::make_unique<game::PlayerStateComp>(nullptr, ctx);
    for (int i = 0; i < 60; ++i) state->handleAddItem(content.add<game::BlockData>("block_" + std::to_string(i)), i);
    state->getState(false);
  }
};

}  // namespace

static void BM_PlayerStatePartialRecord(benchmark::State& st) {
  Fixture f;
  for (auto _ : st) benchmark::DoNotOptimize(f.state->getState(false));
}
BENCHMARK(BM_PlayerStatePartialRecord);

static void BM_PlayerStateCompleteRecord(benchmark::State& st) {
  Fixture f;
  for (auto _ : st) benchmark::DoNotOptimize(f.state->getSaveState());
}
BENCHMARK(BM_PlayerStateCompleteRecord);

// Reading a peer's complete record back (what a join or a load does per player).
static void BM_PlayerStateReadCompleteRecord(benchmark::State& st) {
  Fixture f;
  const engine::Json rec = f.state->getSaveState();
  for (auto _ : st) f.state->setState(rec, false);
}
BENCHMARK(BM_PlayerStateReadCompleteRecord);

BENCHMARK_MAIN();
