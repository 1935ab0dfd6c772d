#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/ConfigFile.h"
#include "engine/core/Log.h"

// Reading settings files of N lines. The shapes that once took time cubic in N (lists
// that never close) and the ordinary file of N keys should both grow linearly: compare
// the per-byte figure across N, and between the shapes in the same run.
static std::string settingsText(int lines, bool broken) {
  std::string s = "[settings]\n";
  for (int i = 0; i < lines; ++i) s += broken ? "k = [\n" : "key" + std::to_string(i) + " = [1, 2.5, \"three\"]\n";
  return s;
}

static void readSettings(benchmark::State& state, bool broken) {
  engine::Log::setStderr(false);
  const std::string text = settingsText(int(state.range(0)), broken);
  for (auto _ : state) {
    engine::ConfigFile cf;
    cf.parse(text);
    benchmark::DoNotOptimize(cf);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

static void BM_ConfigUnclosedLists(benchmark::State& state) { readSettings(state, true); }
static void BM_ConfigGoodLists(benchmark::State& state) { readSettings(state, false); }
BENCHMARK(BM_ConfigUnclosedLists)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_ConfigGoodLists)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000);

BENCHMARK_MAIN();
