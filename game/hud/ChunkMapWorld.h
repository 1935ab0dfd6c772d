#pragma once
// The map's view of the chunked tile world (TileMapChunks): the chunk table read directly,
// the tiles under each chunk's lock.
#include "game/hud/MapWorld.h"

namespace game {

class Collections;
class TileMapChunks;

class ChunkMapWorld : public MapWorld {
 public:
  ChunkMapWorld(const TileMapChunks* chunks, const Collections* content) : m_chunks(chunks), m_content(content) {}
  bool ready() const override { return m_chunks != nullptr; }
  bool exists(engine::Vec2i chunk) const override;
  std::optional<MapChunk> chunk(engine::Vec2i chunk) const override;
  int firstSolidTileId() const override;

 private:
  const TileMapChunks* m_chunks;
  const Collections* m_content;
};

}  // namespace game
