/*
 * Times 2D noise two ways: single fractal samples at 1, 4 and 8 octaves, and one chunk's worth of
 * samples from three generators; both shift the sampled position each iteration instead of
 * repeating one input.
 */
#include <benchmark/benchmark.h>

#include "engine/noise/OpenSimplexNoise.h"

// One fractal 2D evaluation with a biome's default terrain settings.
static void BM_Noise2dFractal(benchmark::State& state) {
  engine::OpenSimplexNoise n(-1133940707);
  n.setOctaves(static_cast<int>(state.range(0)));
  n.setPeriod(20.0);
  n.setPersistence(0.8);
  double x = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n.getNoise2d(x, x * 0.37 + 5.0));
    x += 1.0;
  }
}
BENCHMARK(BM_Noise2dFractal)->Arg(1)->Arg(4)->Arg(8);

// One chunk's noise fields: 18 x 18 tiles, three generators.
static void BM_Noise2dChunkFields(benchmark::State& state) {
  engine::OpenSimplexNoise front(5), back(5), rigid(5);
  front.setOctaves(4);
  back.setOctaves(2);
  rigid.setOctaves(3);
  int cx = 0;
  for (auto _ : state) {
    double acc = 0;
    // Runs from -1 to 16, a one-tile border around the chunk, so neighbours share columns: cx 0
    // covers x -1 to 16, cx 1 covers 15 to 32.
    for (int j = -1; j < 17; ++j)
      for (int i = -1; i < 17; ++i) {
        const double x = cx * 16 + i;
        acc += front.getNoise2d(x, j) + back.getNoise2d(x, j - 3) + rigid.getNoise2d(j, x);
      }
    benchmark::DoNotOptimize(acc);
    ++cx;
  }
}
BENCHMARK(BM_Noise2dChunkFields);

BENCHMARK_MAIN();
