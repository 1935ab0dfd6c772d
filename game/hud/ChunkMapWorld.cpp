/*
 * Answers the map's queries by copying a chunk record into a self-contained MapChunk, so the
 * caller holds no pointer to the record. Without a chunk store, no chunk exists and every lookup
 * comes back empty.
 */
#include "game/hud/ChunkMapWorld.h"

#include <mutex>

#include "game/content/BiomeData.h"
#include "game/content/Collections.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMapChunks.h"
#include "game/world/chunkData.h"

namespace game {

using namespace chunkcoords;

bool ChunkMapWorld::exists(engine::Vec2i c) const { return m_chunks && m_chunks->findChunk(c) != nullptr; }

int ChunkMapWorld::firstSolidTileId() const { return m_content ? m_content->firstSolidTileId : 0; }

std::optional<MapChunk> ChunkMapWorld::chunk(engine::Vec2i c) const {
  chunkData* rec = m_chunks ? m_chunks->findChunk(c) : nullptr;
  if (!rec) return std::nullopt;
  MapChunk out;
  out.generated = rec->state == ChunkState::GENERATED;
  // A chunk that exists but isn't generated returns only that flag, with the other fields at their
  // defaults.
  if (!out.generated) return out;
  if (rec->biome) out.biomeColor = rec->biome->map_color;
  for (const auto& [cell, light] : rec->darkness_lights) {
    if (cell.x < 0 || cell.y < 0 || cell.x > 3 || cell.y > 3) continue;
    // Cells form a 4 by 4 grid stored row by row, so cell (1, 2) is index 9; darkCount rises only
    // the first time a cell is set.
    bool& d = out.dark[size_t(cell.y * 4 + cell.x)];
    if (!d) ++out.darkCount;
    d = true;
  }
  out.entities = rec->entities;
  // Held until the return, so the whole block copy below runs under the lock.
  std::lock_guard<std::mutex> lock(rec->water_mutex);
  const engine::Vec2i origin{c.x * CHUNKSIZE, c.y * CHUNKSIZE};
  for (int y = 0; y < CHUNKSIZE; ++y)
    for (int x = 0; x < CHUNKSIZE; ++x) {
      // Blocks are keyed by world tile, hence the origin; tiles without an entry keep the default
      // id.
      auto it = rec->blocks.find(engine::Vec2i{origin.x + x, origin.y + y});
      if (it != rec->blocks.end()) out.ids[size_t(y * CHUNKSIZE + x)] = it->second;
    }
  return out;
}

}  // namespace game
