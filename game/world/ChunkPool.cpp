/*
 * Keeps the two tables of chunk records in step: activate and deactivate change a record's flag
 * together with the enabled table, while erase and clear act on both, so neither table lists a
 * dropped record.
 */
#include "game/world/ChunkPool.h"

#include "game/world/ChunkCoords.h"

namespace game {

namespace cc = chunkcoords;

chunkData* ChunkPool::findWorldPos(Vec2 pixel) const { return find(cc::chunkOfPixel(pixel)); }

chunkData* ChunkPool::getWorldPos(Vec2 pixel) { return get(cc::chunkOfPixel(pixel)); }

void ChunkPool::activate(const std::shared_ptr<chunkData>& chunk) {
  chunk->active = true;
  m_active.set(chunk->coord, chunk);
}

void ChunkPool::deactivate(chunkData& chunk) {
  chunk.active = false;
  m_active.erase(chunk.coord);
}

void ChunkPool::erase(Vec2i coord) {
  m_chunks.erase(coord);
  m_active.erase(coord);
}

void ChunkPool::clear() {
  m_chunks.clear();
  m_active.clear();
}

}  // namespace game
