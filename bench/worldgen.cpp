// Chunk generation figures over a fixed 32 x 32 chunk area of the built-in planet (res/, the
// "custom" scenario set up for seed 12, as a game starts it). Prints, in one run: the median and 99th
// percentile of one chunk on one thread, the median of the same chunk's noise fields alone
// (the floor) and their ratio, and chunks per second on 1, 2, 4 and 8 workers with the
// scaling against linear, the heap allocations of one chunk, and the fingerprint of the
// area (a faster generator must give the same one). Then runs the Google Benchmark cases;
// BM_GenerateArea (the whole area once per iteration) is the one to profile:
//   valgrind --tool=callgrind --toggle-collect='game::MapGenerator::generate(*'
//     build/bench_worldgen --benchmark_filter=BM_GenerateArea --benchmark_min_time=0.01
// (BM_GenerateLandingSiteArea the same for the chunks around the landing site alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/support/BuiltinContent.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "game/content/ProcGen.h"
#include "game/content/ScenarioData.h"
#include "game/world/ChunkHash.h"
#include "game/world/MapGenerator.h"

// Every allocation of the process is counted, so one chunk's count can be read around it.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
const game::Vec2i kFrom{-16, -4}, kTo{15, 27};

constexpr int64_t kSeed = 12;

struct Setup {
  builtin::BuiltinContent content{"worldgen"};
  game::MapGenerator gen;
  engine::Json names = engine::Json::object();
  std::vector<game::Vec2i> chunks;
  Setup() {
    if (auto* sc = content.collections->find<game::ScenarioData>("custom")) {
      sc->setup(kSeed);
      content.gen.scenario = sc;
    } else {
      std::fprintf(stderr, "worldgen: the built-in content has no \"custom\" scenario\n");
    }
    gen.content = &content.gen;
    gen.init(kSeed);
    for (int y = kFrom.y; y <= kTo.y; ++y)
      for (int x = kFrom.x; x <= kTo.x; ++x) chunks.push_back({x, y});
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double chunksPerSecond(Setup& s, int workers) {
  engine::ThreadPool pool(workers);
  std::atomic<int> done{0};
  const auto t0 = Clock::now();
  for (auto c : s.chunks)
    pool.submit([&s, &done, c] {
      auto r = s.gen.generate(c, nullptr, s.names, true);
      benchmark::DoNotOptimize(r);
      done.fetch_add(1);
    });
  pool.waitIdle();
  return double(done.load()) / std::chrono::duration<double>(Clock::now() - t0).count();
}

void printFigures() {
  Setup& s = setup();
  std::vector<double> gen, noise, noiseAll, allocs, siteGen, siteNoise;
  for (int pass = 0; pass < 2; ++pass) {  // the first pass warms caches
    gen.clear();
    noise.clear();
    noiseAll.clear();
    allocs.clear();
    siteGen.clear();
    siteNoise.clear();
    for (auto c : s.chunks) {
      const bool site = std::abs(c.x) <= 4 && c.y >= -2 && c.y <= 4;
      const long a0 = gAllocations.load();
      auto t0 = Clock::now();
      auto r = s.gen.generate(c, nullptr, s.names, true);
      benchmark::DoNotOptimize(r);
      gen.push_back(micros(Clock::now() - t0));
      allocs.push_back(double(gAllocations.load() - a0));
      const game::Vec2i coord{c.x * 16, c.y * 16};
      const game::BiomeData* b = s.gen.getBiome(coord);
      if (!b) continue;
      auto t1 = Clock::now();
      auto n = s.gen.noisesFor(*b);
      game::MapGenerator::Fields f;
      s.gen.generateNoises(coord, *b, n, {}, f);
      benchmark::DoNotOptimize(f);
      const auto t2 = Clock::now();
      noise.push_back(micros(t2 - t1));
      if (site) {
        siteGen.push_back(gen.back());
        siteNoise.push_back(noise.back());
      }
      // The pocket lookup of every rock tile of the chunk is noise work of the same chunk too.
      const int scale = std::max(1, b->voro_scale);
      for (int j = coord.y; j < coord.y + 16; ++j)
        for (int i = coord.x; i < coord.x + 16; ++i)
          if (f.fg(i, j) == s.content.gen.defaultTile)
            benchmark::DoNotOptimize(game::ProcGen::voronoiNoise(s.gen.SEED, game::Vec2{float(double(i) / scale), float(double(j) / scale)}));
      noiseAll.push_back(micros(Clock::now() - t1));
    }
  }
  const double med = percentile(gen, 0.5), p99 = percentile(gen, 0.99), nmed = percentile(noise, 0.5);
  std::printf("worldgen: content = built-in (%zu biomes, scenario custom, seed %lld), area = 32 x 32 chunks\n",
              s.content.gen.biomes.size(), (long long)kSeed);
  std::printf("worldgen: one chunk, one thread: median %.1f us, p99 %.1f us (goal: median <= 1000 us)\n", med, p99);
  const double smed = percentile(siteGen, 0.5), snmed = percentile(siteNoise, 0.5);
  std::printf("worldgen: around the landing site (chunks -4..4 x -2..4): median %.1f us (goal < 100 us), "
              "noise it must evaluate %.1f us, generation / noise = %.2f\n", smed, snmed, smed / snmed);
  const double amed = percentile(noiseAll, 0.5);
  std::printf("worldgen: noise fields alone: median %.1f us; generation / noise = %.2f (goal < 1.5)\n", nmed, med / nmed);
  std::printf("worldgen: noise fields + pocket lookups: median %.1f us; generation / that = %.2f\n", amed, med / amed);
  std::printf("worldgen: heap allocations per chunk: median %.0f, p99 %.0f (the result's own maps and lists included)\n",
              percentile(allocs, 0.5), percentile(allocs, 0.99));
  std::printf("worldgen: fingerprint of the area: %s\n",
              game::hashArea(s.gen, game::ChunkArea{kFrom, kTo}, 4).c_str());
  double one = 0;
  for (int w : {1, 2, 4, 8}) {
    double best = 0;
    for (int rep = 0; rep < 3; ++rep) best = std::max(best, chunksPerSecond(s, w));
    if (w == 1) one = best;
    std::printf("worldgen: %d worker(s): %.0f chunks/s, scaling %.2f of linear\n", w, best, best / (one * w));
  }
  std::fflush(stdout);
}

void BM_GenerateChunk(benchmark::State& state) {
  Setup& s = setup();
  size_t k = 0;
  for (auto _ : state) {
    auto r = s.gen.generate(s.chunks[k++ % s.chunks.size()], nullptr, s.names, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_GenerateChunk);

// The chunks around the landing site alone (chunks -4..4 x -2..4), where a game starts.
void BM_GenerateLandingSite(benchmark::State& state) {
  Setup& s = setup();
  std::vector<game::Vec2i> site;
  for (auto c : s.chunks)
    if (std::abs(c.x) <= 4 && c.y >= -2 && c.y <= 4) site.push_back(c);
  size_t k = 0;
  for (auto _ : state) {
    auto r = s.gen.generate(site[k++ % site.size()], nullptr, s.names, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_GenerateLandingSite);

// Every landing-site chunk once per iteration: the site's case to profile, as BM_GenerateArea.
void BM_GenerateLandingSiteArea(benchmark::State& state) {
  Setup& s = setup();
  std::vector<game::Vec2i> site;
  for (auto c : s.chunks)
    if (std::abs(c.x) <= 4 && c.y >= -2 && c.y <= 4) site.push_back(c);
  for (auto _ : state)
    for (auto c : site) {
      auto r = s.gen.generate(c, nullptr, s.names, true);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(site.size()));
}
BENCHMARK(BM_GenerateLandingSiteArea)->Unit(benchmark::kMillisecond);

// Every chunk of the area once per iteration: the case to profile (one iteration under
// callgrind gives the instruction counts of the whole area, the same on every run).
void BM_GenerateArea(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state)
    for (auto c : s.chunks) {
      auto r = s.gen.generate(c, nullptr, s.names, true);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.chunks.size()));
}
BENCHMARK(BM_GenerateArea)->Unit(benchmark::kMillisecond);

void BM_ChunkToJson(benchmark::State& state) {
  Setup& s = setup();
  auto r = s.gen.generate({0, 2}, nullptr, s.names, true);
  for (auto _ : state) benchmark::DoNotOptimize(r->toJson().dump());
}
BENCHMARK(BM_ChunkToJson);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::setStderr(false);
  // Asking for benchmarks by name (a profile of one case) skips the printed figures.
  bool filtered = false;
  for (int i = 1; i < argc; ++i) filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0;
  if (!filtered) printFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
