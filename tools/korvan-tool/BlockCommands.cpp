// Block picture commands: build the tile sets the way the game does and write them out.
//   tileset-png FILE [--res DIR] [--user DIR] [--mods DIR]   the padded texture map
//   blocks-png FILE [same options]   every block's tiles in all eight alignments
// Without any block in the loaded content both fall back to the test fixture block set,
// and say so.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"
#include "game/content/Collections.h"
#include "game/content/SheetData.h"
#include "game/content/TileSets.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"

namespace {

namespace files = engine::files;

struct BlockOptions {
  game::ContentPaths paths;
  std::string out;
  bool ok = true;
};

BlockOptions parseBlockOptions(int argc, char** argv) {
  BlockOptions o;
  o.paths.resDir = files::resDir();
  o.paths.userDataDir = files::defaultUserDataDir();
  o.paths.modsDir = files::join(files::defaultDownloadsDir(), "Korvanshade");
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string* into = a == "--res" ? &o.paths.resDir : a == "--user" ? &o.paths.userDataDir
                                                       : a == "--mods" ? &o.paths.modsDir : nullptr;
    if (into) {
      if (i + 1 >= argc) o.ok = false;
      else *into = argv[++i];
    } else if (a.rfind("--", 0) == 0 || !o.out.empty()) {
      o.ok = false;
    } else {
      o.out = a;
    }
  }
  if (o.out.empty()) o.ok = false;
  return o;
}

// The loaded content's tile sets, or the fixture set when the content has no blocks.
struct BlockSource {
  game::SteamService steam;
  game::PackageManager packages;
  game::Collections collections;
  game::TileSets sets;
  game::SheetData fixtureSheet;
  std::vector<std::unique_ptr<game::BlockData>> fixtureBlocks;
  bool fromFixture = false;

  explicit BlockSource(const game::ContentPaths& paths) : packages(paths), collections(packages, &steam) {
    engine::Log::setStderr(false);
    sets.attach(collections);
    collections.writeDependencyFile = false;
    collections.loadCollections(false);
    collections.flushFrameEnd();
    engine::Log::setStderr(true);
    if (sets.blocks().empty()) loadFixture();
  }

  void loadFixture() {
    fromFixture = true;
    std::string dir = std::string(KORVAN_SOURCE_DIR) + "/tests/fixtures/blocks";
    std::fprintf(stderr, "korvan-tool: the content has no blocks; drawing the fixture set in %s\n", dir.c_str());
    fixtureSheet.name = fixtureSheet.pan = "tileset";
    fixtureSheet.file = "sheet.png";
    fixtureSheet.tile_count = {4, 2};
    fixtureSheet.connectPaths(dir, "");
    engine::Json all = engine::json::parse(files::readText(dir + "/blocks.json").value_or("{}")).value_or(engine::Json::object());
    game::TileSets::BlockList list;
    for (auto it = all.begin(); it != all.end(); ++it) {
      auto b = std::make_unique<game::BlockData>();
      b->name = b->pan = it.key();
      b->readFields(it.value());
      b->postLoad();
      b->connectWith([this](std::string_view sys, std::string_view) -> game::Record* {
        return sys == "Spritesheet" ? &fixtureSheet : nullptr;
      });
      list.emplace_back(b->name, b.get());
      fixtureBlocks.push_back(std::move(b));
    }
    sets.setBlocks(std::move(list), nullptr);
    sets.updateAllTilesets(false);
  }
};

int usageError(const char* cmd) {
  std::fprintf(stderr, "usage: korvan-tool %s FILE [--res DIR] [--user DIR] [--mods DIR]\n", cmd);
  return 2;
}

}  // namespace

int cmdTilesetPng(int argc, char** argv) {
  BlockOptions o = parseBlockOptions(argc, argv);
  if (!o.ok) return usageError("tileset-png");
  BlockSource src(o.paths);
  // Sheets stacked top to bottom in texture-map order.
  int w = 0, h = 0;
  for (const auto& [key, tex] : src.sets.tilesetTextureMap) {
    w = std::max(w, tex->width());
    h += tex->height();
  }
  if (w == 0 || h == 0) {
    std::fprintf(stderr, "korvan-tool: no sheet pictures to write\n");
    return 1;
  }
  engine::Image out(w, h);
  int y = 0;
  for (const auto& [key, tex] : src.sets.tilesetTextureMap) {
    out.blitRect(tex->image(), {0, 0, tex->width(), tex->height()}, {0, y});
    std::printf("%s: %dx%d at y %d\n", key.c_str(), tex->width(), tex->height(), y);
    y += tex->height();
  }
  return out.savePng(o.out) ? 0 : 1;
}

int cmdBlocksPng(int argc, char** argv) {
  BlockOptions o = parseBlockOptions(argc, argv);
  if (!o.ok) return usageError("blocks-png");
  BlockSource src(o.paths);
  // One row per block; per tile entry eight alignments, three cells apart so that large
  // tiles do not overlap; rows leave room above for upward growth.
  const int step = 3, rowCells = 4;
  size_t maxEntries = 1;
  for (const auto& [key, b] : src.sets.blocks()) maxEntries = std::max(maxEntries, b->tiles.size());
  int rows = int(src.sets.blocks().size());
  int wCells = int(maxEntries) * 8 * step + 1, hCells = std::max(1, rows) * rowCells;
  int w = wCells * 8, h = hCells * 8;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "korvan-tool: no software renderer: %s\n", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return 1;
  }
  int status = 0;
  {
    engine::Canvas canvas(renderer);
    engine::TileLayer layer("Blocks", src.sets.tileset);
    int r = 0;
    for (const auto& [key, b] : src.sets.blocks()) {
      for (size_t k = 0; k < b->tiles.size(); ++k)
        for (int code = 0; code < 8; ++code)
          layer.setCell({int(k) * 8 * step + code * step + 1, r * rowCells + 2}, b->tiles[k].id, code & 1, code & 2,
                        code & 4);
      std::printf("row %d: %s (%zu tiles)\n", r, key.c_str(), b->tiles.size());
      ++r;
    }
    SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
    SDL_RenderClear(renderer);
    layer.draw(canvas);
    SDL_RenderFlush(renderer);
    engine::Image img(w, h);
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y)
      std::memcpy(img.data() + size_t(y) * size_t(w) * 4, static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                  size_t(w) * 4);
    SDL_UnlockSurface(surface);
    status = img.savePng(o.out) ? 0 : 1;
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return status;
}
