// The tile layers' costs: a blast by radius, and one frame of a 640 x 360 world view on the
// software renderer, plain (tile layers only), with the off-screen back and darkness
// surfaces, and with two lights on the light map as well. Compare the variants in the
// same run; the machines are noisy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"
#include "game/content/BlockData.h"
#include "game/world/BackgroundLight.h"
#include "game/world/LightMap.h"
#include "game/world/TileHits.h"
#include "game/world/WorldSurface.h"

namespace {

using engine::Vec2i;

// Breaks like the chunk world: a broken tile clears.
struct Grid : game::TileGrid {
  // A tile never set and a tile that was broken both read as -1. Breaking one overwrites its entry
  // and does not erase it, so the map keeps its size between blasts.
  std::map<Vec2i, int> ids;
  int getTileData(Vec2i t) const override {
    auto it = ids.find(t);
    return it == ids.end() ? -1 : it->second;
  }
  int getTileAlignment(Vec2i) const override { return 0; }
  void setTile(Vec2i t, const game::BlockData* b, const game::BlockData*, int) override { ids[t] = b ? b->id : -1; }
};

// The blast clears what it hits, so each iteration lays the rock again, with the clock stopped,
// and times destroyTiles alone. The refill covers x from -r to r and y from -r - 1 to r: for
// radius 4 that is 9 x 10 = 90 tiles.
void BM_BlastByRadius(benchmark::State& state) {
  const int r = int(state.range(0));
  game::BlockData rock;
  rock.name = rock.pan = "rock";
  rock.collider = true;
  rock.hardness = 1;
  rock.id = 0;
  game::TileContent content;
  // Both callbacks answer for id 0 only, the rock; other ids, such as the -1 of an empty tile,
  // give null. The lambda holds rock by reference, so rock has to outlive hits.
  content.blockById = [&rock](int id) -> const game::BlockData* { return id == 0 ? &rock : nullptr; };
  content.firstSolidTileId = [] { return 0; };
  Grid grid;
  game::TileHits hits(grid, content, {});
  int broken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int x = -r; x <= r; ++x)
      for (int y = -r - 1; y <= r; ++y) grid.ids[{x, y}] = 0;
    state.ResumeTiming();
    broken = hits.destroyTiles({0, 0}, r, 1);
  }
  // The count returned by the last blast. It is comparable across iterations because each one
  // starts from the same full rectangle.
  state.counters["tiles"] = broken;
}
BENCHMARK(BM_BlastByRadius)->Arg(4)->Arg(8)->Arg(16);

enum Variant { PLAIN = 0, SURFACES = 1, LIGHTS = 2 };

// Members are initialised in the order written, and the order matters: the renderer draws into the
// surface and the canvas takes the renderer. One tile set is shared by all the layers, so building
// them costs a single texture.
struct View {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  engine::Canvas canvas{renderer};
  engine::SceneTree tree;
  engine::TileSetPtr set = std::make_shared<engine::TileSet>();

  explicit View(Variant v) {
    engine::Image sheet(72, 72, engine::Rgba8{90, 80, 70, 255});
    for (int i = 0; i < 72; i += 3) sheet.setPixel(i, i, engine::Rgba8{250, 250, 250, 255});
    auto tex = engine::Texture::make(sheet);
    for (int id = 0; id < 16; ++id) {
      auto& t = set->createTile(id);
      t.texture = tex;
      // Tiles of 8 x 8 sit 9 pixels apart on the sheet, eight to a row: id 10 starts at (18, 9).
      t.region = {(id % 8) * 9, (id / 8) * 9, 8, 8};
    }
    tree.setViewportSize({640, 360});
    engine::Node* root = tree.root();
    engine::Node2D* back = root->makeChild<engine::Node2D>("Back");
    engine::Node2D* lights = nullptr;
    engine::Node2D* darkness = nullptr;
    // Back is pointed at a node inside the off-screen surface here, so the back layers built below
    // land in it. With PLAIN it stays a direct child of the root, and lights and darkness stay
    // null.
    if (v != PLAIN) {
      auto* surface = root->makeChild<game::WorldSurface>("BackSurface", game::WorldSurface::Mode::Plain);
      back = surface->content()->makeChild<engine::Node2D>("BackTilemaps");
      lights = surface->content()->makeChild<engine::Node2D>("Lights");
    }
    auto* front = root->makeChild<engine::Node2D>("Front");
    if (v != PLAIN) {
      auto* map = root->makeChild<game::LightMap>();
      map->setLitRoots({front});
      // SURFACES gets the light map too, but with no light source in it, so the step from SURFACES
      // to LIGHTS shows what the two lights add.
      if (v == LIGHTS) {
        map->onSetLightSource({320, 180}, engine::Color{1, 0.6f, 0.3f, 1}, 400, 100, -1);
        map->onSetLightSource({200, 150}, engine::Color{0.5f, 1, 0.5f, 1}, 200, 100, 3);
        map->updateLights(0);
      }
      auto* surface = root->makeChild<game::WorldSurface>("Darkness", game::WorldSurface::Mode::Darkness);
      darkness = surface->content()->makeChild<engine::Node2D>("DarknessLayer");
    }
    auto blob = game::BackgroundLight::makeBlob();
    // 6 x 4 chunks cover the view: a back and a main layer each, a light and, in the
    // lower half, darkness of 16 blobs.
    for (int cy = 0; cy < 4; ++cy)
      for (int cx = 0; cx < 6; ++cx) {
        // Chunks are 128 pixels apart. Columns start at -32 and go to 608, rows start at -64 and
        // go to 320, so the first ones begin outside the view and the last ones reach past its far
        // edges.
        const engine::Vec2 origin{float(cx * 128 - 32), float(cy * 128 - 64)};
        for (engine::Node2D* group : {back, front}) {
          auto* layer = group->makeChild<engine::TileLayer>("Layer", set);
          layer->setPosition(origin);
          // The back layer fills all 256 cells. The front one skips a cell when x + y + cx divides
          // by 3, about a third of them, which leaves holes. Cell (0, 0) is a hole in chunk column
          // 0 and filled in column 1.
          for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
              if (group == back || (x + y + cx) % 3 != 0) layer->setCell({x, y}, (x * 7 + y * 3) % 16);
        }
        if (lights) lights->makeChild<game::BackgroundLight>(blob)->setPosition(origin);
        if (darkness && cy >= 2) {
          auto* chunk = darkness->makeChild<engine::Node2D>("ChunkDarkness");
          chunk->setPosition(origin);
          chunk->setModulate({1, 1, 1, 0.4f});
          // The blobs form a 4 x 4 grid, 32 pixels apart. The division is on integers, so blob 6
          // goes to (64, 32).
          for (int i = 0; i < 16; ++i)
            chunk->makeChild<game::BackgroundLight>(blob)->setPosition({float(i % 4 * 32), float(i / 4 * 32)});
        }
      }
  }
  ~View() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

void BM_WorldViewFrame(benchmark::State& state) {
  View view(Variant(state.range(0)));
  for (auto _ : state) {
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_SetRenderDrawBlendMode(view.renderer, SDL_BLENDMODE_BLEND);
    view.tree.render(view.canvas);
    // SDL may queue draw calls; the flush makes the queued work run inside the timed iteration.
    SDL_RenderFlush(view.renderer);
  }
}
BENCHMARK(BM_WorldViewFrame)->Arg(PLAIN)->Arg(SURFACES)->Arg(LIGHTS)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
