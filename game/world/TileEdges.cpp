/*
 * Chooses and places the edge piece of each solid tile from the fill of its four direct
 * neighbours. openSides turns the neighbours into a bit set, pieceId turns that set and the
 * position into a tile id, and build and refresh write the id into the chunk's edge layer. update
 * must run after chunks gain a main layer, while refreshAround follows single tile changes.
 */
#include "game/world/TileEdges.h"

#include <memory>
#include <vector>

#include "engine/render/TileLayer.h"
#include "game/content/ProcGen.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkPool.h"
#include "game/world/chunkData.h"

namespace game {

namespace cc = chunkcoords;

// A solid tile open above and to the right gives TOP | RIGHT = 3.
int TileEdges::openSides(Vec2i tile, const FillAt& fill) {
  if (fill(tile) != Fill::Solid) return 0;
  auto open = [&](int dx, int dy) { return fill({tile.x + dx, tile.y + dy}) == Fill::Open; };
  return (open(0, -1) ? TOP : 0) | (open(1, 0) ? RIGHT : 0) | (open(0, 1) ? BOTTOM : 0) | (open(-1, 0) ? LEFT : 0);
}

// Sides 3 in variant 1 give id 3 + 16 = 19, which makeTileSet cuts from column 3, row 1.
int TileEdges::pieceId(int sides, Vec2i tile) {
  if (sides <= 0 || sides > 15) return -1;
  // Seed 1: the same look in every world.
  return sides + 16 * (ProcGen::getRandom(int64_t(1), int64_t(tile.x), int64_t(tile.y)) % VARIANTS);
}

engine::TileSetPtr TileEdges::makeTileSet(const engine::TextureRegion& picture) {
  // The pieces need 128 x 16 pixels; column 0 stays unused, as a tile without open sides has no
  // piece.
  if (!picture || picture.region.size.x < 16 * 8 || picture.region.size.y < VARIANTS * 8) return nullptr;
  auto set = std::make_shared<engine::TileSet>();
  for (int v = 0; v < VARIANTS; ++v)
    for (int s = 1; s < 16; ++s) {
      engine::TileDef& t = set->createTile(s + 16 * v);
      t.name = "edge" + std::to_string(s) + "_" + std::to_string(v);
      t.texture = picture.texture;
      t.region = {{picture.region.position.x + s * 8, picture.region.position.y + v * 8}, {8, 8}};
    }
  return set;
}

TileEdges::TileEdges(ChunkPool& chunks, FillAt fill) : m_chunks(chunks), m_fill(std::move(fill)) {}

engine::TileLayer* TileEdges::layerOf(const chunkData& rec) {
  engine::TileLayer* main = rec.tilemap.get();
  return main ? dynamic_cast<engine::TileLayer*>(main->findChild(LAYER_NAME)) : nullptr;
}

void TileEdges::update() {
  if (!m_tileSet) return;
  std::vector<chunkData*> fresh;
  for (auto& [c, rec] : m_chunks.active())
    if (rec->tilemap.get() && !layerOf(*rec)) fresh.push_back(rec.get());
  // All fresh layers are built before any border is redrawn, because refresh passes over a chunk
  // that has no edge layer.
  for (chunkData* rec : fresh) build(*rec);
  // The lines of the neighbours that face a fresh chunk drew it as solid until now.
  for (chunkData* rec : fresh) {
    const Vec2i first = rec->coord * cc::CHUNKSIZE;
    // Corners are left out: a diagonal neighbour does not affect openSides.
    for (int k = 0; k < cc::CHUNKSIZE; ++k) {
      refresh({first.x + k, first.y - 1});
      refresh({first.x + k, first.y + cc::CHUNKSIZE});
      refresh({first.x - 1, first.y + k});
      refresh({first.x + cc::CHUNKSIZE, first.y + k});
    }
  }
}

void TileEdges::build(chunkData& rec) {
  auto layer = std::make_unique<engine::TileLayer>(LAYER_NAME, m_tileSet);
  layer->reserveArea({0, 0}, {cc::CHUNKSIZE, cc::CHUNKSIZE});
  const Vec2i first = rec.coord * cc::CHUNKSIZE;
  for (int y = 0; y < cc::CHUNKSIZE; ++y)
    for (int x = 0; x < cc::CHUNKSIZE; ++x) {
      const Vec2i tile{first.x + x, first.y + y};
      const int id = pieceId(openSides(tile, m_fill), tile);
      if (id >= 0) layer->setCell({x, y}, id);
    }
  // The main layer takes ownership, and layerOf later finds the edges by name among its children.
  rec.tilemap->addChild(std::move(layer));
}

void TileEdges::refresh(Vec2i tile) {
  chunkData* rec = m_chunks.find(cc::chunkOfTile(tile));
  engine::TileLayer* layer = rec ? layerOf(*rec) : nullptr;
  if (!layer) return;
  const Vec2i local = cc::localTile(tile);
  const int id = pieceId(openSides(tile, m_fill), tile);
  // An id of -1 is written too, which removes the piece of a tile that lost its last open side.
  if (layer->getCell(local) != id) layer->setCell(local, id);
}

void TileEdges::refreshAround(Vec2i tile) {
  refresh(tile);
  refresh({tile.x + 1, tile.y});
  refresh({tile.x - 1, tile.y});
  refresh({tile.x, tile.y - 1});
  refresh({tile.x, tile.y + 1});
}

}  // namespace game
