#pragma once
// Hand-built chunk records for the water rule: generated chunks with chosen solid tiles
// and water cells, stepped one at a time the way a worker would (own lock held, the
// generated records around it handed in).
#include <map>
#include <memory>
#include <mutex>

#include "game/world/ChunkCoords.h"
#include "game/world/ChunkWaterTask.h"
#include "game/world/TileMapChunks.h"
#include "game/world/Water.h"
#include "game/world/chunkData.h"

namespace watertest {

using engine::Vec2;
using engine::Vec2i;
using game::chunkData;
using game::WaterCell;

struct WaterGrid {
  static constexpr int SOLID = 10;  // first solid block id
  std::map<Vec2i, std::shared_ptr<chunkData>> chunks;

  chunkData& add(Vec2i c, bool generated = true) {
    auto r = std::make_shared<chunkData>(c);
    r->state = generated ? game::ChunkState::GENERATED : game::ChunkState::GENERATING;
    chunks[c] = r;
    return *r;
  }
  chunkData* chunk(Vec2i c) const {
    auto it = chunks.find(c);
    return it == chunks.end() ? nullptr : it->second.get();
  }
  // Tiles of chunks that were never added are left out.
  chunkData* holder(Vec2i tile) const { return chunk(game::chunkcoords::chunkOfTile(tile)); }
  void water(Vec2i t, double amount, bool awake = true) {
    chunkData* c = holder(t);
    if (!c) return;
    c->cells.set(t, WaterCell{amount, false, 0});
    if (awake) c->active_cells.set(t, 1);
  }
  void solid(Vec2i t, int id = SOLID) {
    if (chunkData* c = holder(t)) c->blocks[t] = id;
  }
  void solidRow(int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) solid({x, y});
  }
  game::ChunkNeighbours around(Vec2i c) const {
    game::ChunkNeighbours n;
    n.centre = c;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = chunks.find(c + Vec2i{dx, dy});
        if (it != chunks.end() && it->second->state == game::ChunkState::GENERATED)
          n.around[size_t((dy + 1) * 3 + (dx + 1))] = it->second;
      }
    return n;
  }
  void step(Vec2i c = {0, 0}, int64_t timestamp = 0) {
    chunkData& rec = *chunks.at(c);
    std::lock_guard lock(rec.water_mutex);
    game::Water::updateChunkWater(rec, around(c), timestamp, SOLID);
  }
  const WaterCell* cell(Vec2i t) const {
    const chunkData* c = chunk(game::chunkcoords::chunkOfTile(t));
    return c ? c->cells.find(t) : nullptr;
  }
  double amount(Vec2i t) const {
    const WaterCell* w = cell(t);
    return w ? w->amount : 0;
  }
  bool awake(Vec2i t) const {
    const chunkData* c = chunk(game::chunkcoords::chunkOfTile(t));
    return c && c->active_cells.contains(t);
  }
  size_t awakeCount() const {
    size_t n = 0;
    for (auto& [k, c] : chunks) n += c->active_cells.size();
    return n;
  }
  double total() const {
    double s = 0;
    for (auto& [k, c] : chunks)
      for (auto& [p, w] : c->cells) s += w.amount;
    return s;
  }
};

}  // namespace watertest
