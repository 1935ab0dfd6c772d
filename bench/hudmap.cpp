// The bag's map is built one ring of chunks per frame so that opening it never stalls a
// frame on the whole explored world. Measures the frame that draws ring N (8 N chunk
// pictures and their nodes) against building every ring up to N at once, the cost the
// incremental build spreads out; the ratio of the two is the figure to compare.
//
//   bench_hudmap
#include <benchmark/benchmark.h>

#include <map>

#include "game/hud/HudContext.h"
#include "game/hud/MapPanel.h"
#include "game/hud/MapWorld.h"

namespace {

using engine::Vec2i;

// Every chunk within `radius` of the origin exists, generated, with a cave band and an
// ore vein.
struct World : game::MapWorld {
  int radius;
  game::MapChunk proto;
  explicit World(int r) : radius(r) {
    proto.generated = true;
    proto.biomeColor = engine::Color{0.4f, 0.5f, 0.3f, 1};
    for (int i = 0; i < 256; ++i) proto.ids[size_t(i)] = (i / 16) % 5 == 0 ? 2 : 9 + i % 3;
    proto.dark[5] = proto.dark[6] = true;
    proto.darkCount = 2;
  }
  bool ready() const override { return true; }
  bool exists(Vec2i c) const override { return std::max(std::abs(c.x), std::abs(c.y)) <= radius; }
  std::optional<game::MapChunk> chunk(Vec2i c) const override {
    if (!exists(c)) return std::nullopt;
    return proto;
  }
  int firstSolidTileId() const override { return 5; }
};

void BM_MapRingFrame(benchmark::State& state) {
  const int ring = int(state.range(0));
  World world(ring + 1);
  game::HudContext ctx;
  ctx.mapWorld = [&world]() -> game::MapWorld* { return &world; };
  game::MapPanel map(ctx);
  for (auto _ : state) {
    state.PauseTiming();
    map.clearMap();
    map.showMap();
    map.distance = ring;  // the rings before it were drawn in earlier frames
    state.ResumeTiming();
    map.drawNextRing();
  }
  state.counters["chunks"] = double(game::MapPanel::ring(ring).size());
}

void BM_MapWholeBuild(benchmark::State& state) {
  const int rings = int(state.range(0));
  World world(rings + 1);
  game::HudContext ctx;
  ctx.mapWorld = [&world]() -> game::MapWorld* { return &world; };
  game::MapPanel map(ctx);
  for (auto _ : state) {
    state.PauseTiming();
    map.clearMap();
    map.showMap();
    state.ResumeTiming();
    for (int d = 0; d <= rings; ++d) map.drawNextRing();
  }
  state.counters["chunks"] = double((2 * rings + 1) * (2 * rings + 1));
}

}  // namespace

BENCHMARK(BM_MapRingFrame)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapWholeBuild)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
