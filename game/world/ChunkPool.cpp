#include "game/world/ChunkPool.h"

#include "game/world/ChunkCoords.h"

namespace game {

namespace cc = chunkcoords;

chunkData* ChunkPool::find(Vec2i coord) const {
  const std::shared_ptr<chunkData>* rec = m_chunks.find(coord);
  return rec ? rec->get() : nullptr;
}

chunkData* ChunkPool::findWorldPos(Vec2 pixel) const { return find(cc::chunkOfPixel(pixel)); }

chunkData* ChunkPool::get(Vec2i coord) {
  if (chunkData* rec = find(coord)) return rec;
  return m_chunks.set(coord, std::make_shared<chunkData>(coord)).get();
}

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
