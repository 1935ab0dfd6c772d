// Block picture commands: build the tile sets the way the game does and write them out.
//   tileset-png FILE [--res DIR] [--user DIR] [--mods DIR]   the padded texture map
//   blocks-png FILE [same options]   every block stamped as a small patch, touching tiles
// Content without any block is an error.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/TileLayer.h"
#include "game/content/BiomeData.h"
#include "game/content/Collections.h"
#include "game/content/LoadedContent.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/SheetData.h"
#include "game/content/TemplateData.h"
#include "game/content/TileSets.h"
#include "game/world/MapGenerator.h"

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

// The loaded content with its tile sets; `ok` is false (said on stderr) when it has no block.
struct BlockSource {
  game::LoadedContent content;
  game::TileSets& sets = content.sets;
  bool ok = true;

  explicit BlockSource(const game::ContentPaths& paths) : content(paths, {.tileSets = true, .quiet = true}) {
    content.load();
    if (sets.blocks().empty()) {
      std::fprintf(stderr, "korvan-tool: the content under %s has no blocks\n", paths.resDir.c_str());
      ok = false;
    }
  }
};

int usageError(const char* cmd) {
  std::fprintf(stderr, "usage: korvan-tool %s FILE [--res DIR] [--user DIR] [--mods DIR]\n", cmd);
  return 2;
}

// The patch every block is stamped as: a hole inside, a notch in the top edge and a cut
// corner, so lone cells, runs, inside and outside corners and ends all meet their neighbours.
constexpr int kPatchW = 6, kPatchH = 4;
constexpr const char* kPatch[kPatchH] = {
    "#.####",
    "######",
    "###.##",
    "#####.",
};
// Where the patch sits in its 8 x 8 stamp, so that every turn of it stays inside.
constexpr int kPatchX = 1, kPatchY = 2;
constexpr int kSlot = game::TemplateData::kSize;  // tiles a side
constexpr int kPitch = kSlot + 1;                 // one empty tile between slots
constexpr int kSlots = 9;                         // eight alignments, then the generator's choice

bool inPatch(int x, int y) {
  const int px = x - kPatchX, py = y - kPatchY;
  return px >= 0 && py >= 0 && px < kPatchW && py < kPatchH && kPatch[py][px] == '#';
}

bool isBackBlock(const game::BlockData& b) { return b.category == "back"; }

// The generator's view of the tile sets, the same numbers the game hands its workers.
game::GenContent genContentOf(const game::TileSets& sets) {
  game::GenContent g;
  for (const auto& [id, r] : sets.blocksbyid)
    if (auto* b = dynamic_cast<const game::BlockData*>(r)) g.blocksbyid[id] = b;
  g.firstSolidTileId = sets.firstSolidTileId;
  g.defaultTile = sets.defaultTile;
  g.backTile1 = sets.backTile1;
  g.backTile2 = sets.backTile2;
  g.water = false;
  return g;
}

// The first biome that generates with `b`: as its rock, a back wall or a resource.
const game::BiomeData* biomeUsing(const game::BlockData& b, game::Collections& c) {
  auto is = [&b](const std::optional<game::BiomeData::blockGenData>& g) { return g && g->block_data == &b; };
  for (auto [key, r] : c.collection(game::BiomeData::kSystem)) {
    auto* biome = dynamic_cast<const game::BiomeData*>(r);
    if (!biome) continue;
    if (is(biome->block) || is(biome->back1) || is(biome->back2)) return biome;
    for (const auto& res : biome->resources)
      if (res.block_data == &b) return biome;
  }
  return nullptr;
}

// The rock a resource or a decoration grows in: its biome's main block, else the first
// solid block with plain pictures.
const game::BlockData* hostRockFor(const game::BiomeData* biome, const game::TileSets& sets) {
  if (biome && biome->block && biome->block->block_data) return biome->block->block_data;
  for (const auto& [key, other] : sets.blocks())
    if (other && other->collider && other->hasDefaultTiles) return other;
  return nullptr;
}

// Draws block `b` stamped into `slot` (top-left tile) turned by `code`, the way templates
// are stamped into tile layers.
void stampPatch(const game::BlockData& b, game::Vec2i slot, int code, engine::TileLayer& back, engine::TileLayer& main,
                engine::TileLayer& front) {
  game::TemplateData tpl;
  tpl.block_datas.assign(size_t(game::TemplateData::kCells), nullptr);
  tpl.back_datas.assign(size_t(game::TemplateData::kCells), nullptr);
  for (int y = 0; y < kSlot; ++y)
    for (int x = 0; x < kSlot; ++x)
      if (inPatch(x, y)) (isBackBlock(b) ? tpl.back_datas : tpl.block_datas)[size_t(y * kSlot + x)] = &b;
  game::TileBlocks blocks, backs;
  game::TileAlignments aligns;
  tpl.getAllBlocks(slot, code, blocks, backs, aligns);
  game::BlockData::addBlocksToMap(nullptr, &main, &front, &back, blocks, backs, aligns);
}

// Draws block `b` as the map generator fills open terrain with it: pairs, squares, darker
// pictures inside, decorations along the edges, back-wall pieces around a wall's border.
void generatedPatch(const game::BlockData& b, const game::BiomeData* home, const game::TileSets& sets,
                    const game::MapGenerator& gen, game::Vec2i slot, engine::TileLayer& back, engine::TileLayer& main,
                    engine::TileLayer& front) {
  const bool wall = isBackBlock(b);
  game::BiomeData biome;
  game::BiomeData::blockGenData own;
  own.block_data = &b;
  own.min_voro = -1;  // every pocket value qualifies
  own.max_voro = 2;
  // A wall's pieces are drawn for one of the biome's two wall kinds, so it shows beside
  // the other kind of its biome.
  bool secondKind = false;
  if (wall) {
    biome.back1 = own;
    if (home && home->back1 && home->back2 && home->back2->block_data) {
      secondKind = true;
      biome.back1 = *home->back1;
      biome.back2 = *home->back2;
    }
  } else if (b.collider && b.hasDefaultTiles) {
    biome.block = own;
  } else {
    // Decorations and picture-less blocks only show against rock they grow on.
    biome.resources.push_back(own);
    if (const game::BlockData* host = hostRockFor(home, sets)) {
      biome.block = game::BiomeData::blockGenData();
      biome.block->block_data = host;
    }
  }
  game::BlockData generated;
  generated.name = "generated";
  game::TemplateData tpl;
  tpl.block_datas.assign(size_t(game::TemplateData::kCells), nullptr);
  tpl.back_datas.assign(size_t(game::TemplateData::kCells), nullptr);
  game::MapGenerator::Work w;
  game::MapGenerator::Fields& f = w.fields;
  f.origin = {slot.x - 1, slot.y - 1};
  f.frontGen.fill(game::MapGenerator::kNoEntry);
  f.backGen.fill(game::MapGenerator::kNoEntry);
  for (int y = 0; y < kSlot; ++y)
    for (int x = 0; x < kSlot; ++x) {
      if (!inPatch(x, y)) continue;
      const size_t k = size_t(f.index(slot.x + x, slot.y + y));
      if (wall) {
        f.backGen[k] = secondKind && x - kPatchX >= kPatchW / 2 ? gen.content->backTile2 : gen.content->backTile1;
      } else {
        tpl.block_datas[size_t(y * kSlot + x)] = &generated;
        // Deep rock on the right half, so enclosed cells there take the darkest pictures.
        f.front[k] = x - kPatchX >= kPatchW / 2 ? 1.0 : 0.0;
      }
    }
  game::MasterTemplateData::templateGenData entry;
  entry.template_name.data = &tpl;
  gen.generateChunkFromTemplate(slot, entry, biome, w);
  for (const auto& [p, c] : w.backtiles) back.setCell(p, c.tile, c.flipX, c.flipY);
  for (const auto& [p, id] : w.tiles) {
    auto a = w.alignments.find(p);
    const int code = a != w.alignments.end() ? a->second : 0;
    main.setCell(p, id, code & 1, code & 2, code & 4);
  }
  for (const auto& [p, id] : w.fronttiles) front.setCell(p, id);
}

}  // namespace

int cmdTilesetPng(int argc, char** argv) {
  BlockOptions o = parseBlockOptions(argc, argv);
  if (!o.ok) return usageError("tileset-png");
  BlockSource src(o.paths);
  if (!src.ok) return 1;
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
  if (!src.ok) return 1;
  // One row per block, one 8 x 8 slot per alignment and one for the generator, one empty
  // tile around each slot. Inside a slot the tiles touch, so a seam shows where it is.
  const auto& blocks = src.sets.blocks();
  const int rows = std::max(1, int(blocks.size()));
  const int wCells = 1 + kSlots * kPitch, hCells = 1 + rows * kPitch;
  const int w = wCells * 8, h = hCells * 8;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "korvan-tool: no software renderer: %s\n", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return 1;
  }
  std::printf("slots: 8 x 8 tiles at x = %d + %d k pixels; k 0 to 7 the alignment stamped (1 flip x, 2 flip y, "
              "4 transpose), k 8 as the map generator fills terrain\n",
              8, kPitch * 8);
  int status = 0;
  {
    game::GenContent content = genContentOf(src.sets);
    game::MapGenerator gen;
    gen.init(12);  // any fixed seed: the generator's choices look the same on every run
    gen.content = &content;
    engine::Canvas canvas(renderer);
    engine::TileLayer back("Back", src.sets.tileset), main("Blocks", src.sets.tileset), front("Front", src.sets.tileset);
    int r = 0;
    for (const auto& [key, b] : blocks) {
      const int y = 1 + r * kPitch;
      const game::BiomeData* home = b ? biomeUsing(*b, src.content.collections) : nullptr;
      if (b && !b->tiles.empty()) {
        for (int code = 0; code < 8; ++code) stampPatch(*b, {1 + code * kPitch, y}, code, back, main, front);
        generatedPatch(*b, home, src.sets, gen, {1 + 8 * kPitch, y}, back, main, front);
      }
      std::printf("row %d (y %d): %s (%zu tiles)%s%s\n", r, y * 8, key.c_str(), b ? b->tiles.size() : size_t(0),
                  home ? ", generated as in biome " : "", home ? home->name.c_str() : "");
      ++r;
    }
    SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
    SDL_RenderClear(renderer);
    for (engine::TileLayer* l : {&back, &main, &front}) l->draw(canvas);
    SDL_RenderFlush(renderer);
    engine::Image img(w, h);
    SDL_LockSurface(surface);
    for (int yy = 0; yy < h; ++yy)
      std::memcpy(img.data() + size_t(yy) * size_t(w) * 4, static_cast<uint8_t*>(surface->pixels) + size_t(yy) * size_t(surface->pitch),
                  size_t(w) * 4);
    SDL_UnlockSurface(surface);
    status = img.savePng(o.out) ? 0 : 1;
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return status;
}
