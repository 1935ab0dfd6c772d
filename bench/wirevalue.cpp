// The network's value encoding of a game state of 200 modified chunks and of a player
// state packet, against the JSON text of the same values: encode and decode times and
// sizes. The wire form must be the smaller and the faster one (ratios in the counters).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Json.h"
#include "engine/net/WireValue.h"

namespace {

using engine::Json;

// The values depend only on the loop counters, so both encodings get the same input on every run.
// The two players are copies of one record.
Json gameState() {
  Json chunks = Json::object();
  for (int n = 0; n < 200; ++n) {
    std::string tiles;
    // The letters step by 7 and start at a different one for neighbouring chunks: for n = 1 and t
    // = 4 the sum is 29, which wraps to 3 and gives D.
    for (int t = 0; t < 96; ++t) tiles += char('A' + (t * 7 + n) % 26);
    // Keys run over 20 columns and 10 rows, so none repeats and all 200 chunks stay in the object.
    // Chunk 45 gets the key 5,2.
    chunks[std::to_string(n % 20) + "," + std::to_string(n / 20)] = Json{{"m", tiles}, {"d", {n % 8, n % 5}}, {"e", Json::array()}};
  }
  Json player{{"position", {120.5, -48.25}}, {"motion", {3.5, 0.0}}, {"aim", {0.75, -0.5}}, {"buttons", {true, false, false}},
              {"items", {{"rock", 12}, {"copper", 3}}}, {"stats", {{"health", 5}, {"fuel", 87.5}}}};
  return Json{{"players", {{"0", player}, {"1", player}}},
              {"world", {{"gameName", "bench"}, {"seed", 12}, {"scenario", "custom"}, {"timeSinceStart", 1234.5},
                         {"entityCount", 40}, {"chunks", chunks}, {"dataMap", {{"Block", {"rock", "copper", "dirt"}}}}}},
              {"playerid", 1}};
}

Json playerStatePacket() {
  return Json{{"type", 3},
              {"data", {{"playerId", 2}, {"playerState", {{"position", {120.5, -48.25}}, {"motion", {3.5, 0.0}},
                                                          {"aim", {0.75, -0.5}}, {"buttons", {true, false, false}}}}}}};
}

// One iteration is a full round trip, encode and then decode, so the reported time is the sum of
// both. The value is built before the loop and is not timed.
void measure(benchmark::State& state, const Json& value, bool wire) {
  size_t size = 0;
  for (auto _ : state) {
    if (wire) {
      std::string bytes = engine::net::encodeValue(value);
      auto back = engine::net::decodeValue(bytes);
      size = bytes.size();
      benchmark::DoNotOptimize(back);
    } else {
      std::string text = engine::json::dump(value);
      auto back = engine::json::parse(text);
      size = text.size();
      benchmark::DoNotOptimize(back);
    }
  }
  state.counters["bytes"] = double(size);
  // The rate counts each form's own encoded size once per round trip. Compare times, not bytes per
  // second, between forms: 100 bytes in 1 us shows 100 MB/s, while 200 bytes in 1.6 us shows 125
  // MB/s and is still slower.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_GameStateWire(benchmark::State& s) { measure(s, gameState(), true); }
void BM_GameStateJsonText(benchmark::State& s) { measure(s, gameState(), false); }
void BM_PlayerStateWire(benchmark::State& s) { measure(s, playerStatePacket(), true); }
void BM_PlayerStateJsonText(benchmark::State& s) { measure(s, playerStatePacket(), false); }
BENCHMARK(BM_GameStateWire)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameStateJsonText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerStateWire);
BENCHMARK(BM_PlayerStateJsonText);

}  // namespace

BENCHMARK_MAIN();
