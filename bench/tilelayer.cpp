// Drawing one chunk layer (16 x 16 tiles) with the software renderer: from the cached
// texture, with one cell changed per frame (cache redrawn), and cell by cell.
// Compare the three in the same run; the machines are noisy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"

namespace {

struct Fixture {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  engine::Canvas canvas{renderer};
  engine::TileLayer layer{"Chunk", std::make_shared<engine::TileSet>()};
  Fixture(bool cached) {
    engine::Image sheet(72, 72, engine::Rgba8{90, 80, 70, 255});
    for (int i = 0; i < 72; i += 3) sheet.setPixel(i, i, engine::Rgba8{250, 250, 250, 255});
    auto tex = engine::Texture::make(sheet);
    for (int id = 0; id < 16; ++id) {
      auto& t = layer.tileSet()->createTile(id);
      t.texture = tex;
      t.region = {(id % 8) * 9, (id / 8) * 9, 8, 8};
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) layer.setCell({x, y}, (x * 7 + y * 3) % 16, x & 1, y & 1, (x + y) % 3 == 0);
    layer.setCached(cached);
  }
  ~Fixture() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

void BM_ChunkLayerCached(benchmark::State& state) {
  Fixture f(true);
  for (auto _ : state) f.layer.draw(f.canvas);
  state.counters["redraws"] = f.layer.cacheRedraws();
}
BENCHMARK(BM_ChunkLayerCached);

void BM_ChunkLayerCachedOneCellChangedPerFrame(benchmark::State& state) {
  Fixture f(true);
  int i = 0;
  for (auto _ : state) {
    f.layer.setCell({i % 16, 0}, (i + i / 16) % 16);  // a new value every frame
    ++i;
    f.layer.draw(f.canvas);
  }
}
BENCHMARK(BM_ChunkLayerCachedOneCellChangedPerFrame);

void BM_ChunkLayerUncached(benchmark::State& state) {
  Fixture f(false);
  for (auto _ : state) f.layer.draw(f.canvas);
}
BENCHMARK(BM_ChunkLayerUncached);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
