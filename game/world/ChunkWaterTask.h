#pragma once
// Plain data exchanged with the water tasks of the chunk world's pool. A step gets the
// records around its chunk when it is submitted, so a worker never looks into the chunk
// table that the main thread keeps growing; a mesh build hands back arrays, never a node.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace game {

class chunkData;

// The 3 x 3 records around a chunk (centre included), as they stood at submit. Null for
// a record that was missing or not yet generated then: the step treats it as missing.
struct ChunkNeighbours {
  engine::Vec2i centre;
  std::array<std::shared_ptr<chunkData>, 9> around;
  // The record of chunk `coord` when it is one of the nine, else null.
  chunkData* at(engine::Vec2i coord) const {
    const int dx = coord.x - centre.x, dy = coord.y - centre.y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return nullptr;
    return around[size_t((dy + 1) * 3 + (dx + 1))].get();
  }
};

// One triangle surface: vertices in pixels from the chunk origin, texture coordinates and
// indices into both.
struct ChunkWaterMesh {
  std::vector<engine::Vec2> vertices;
  std::vector<engine::Vec2> uvs;
  std::vector<int> indices;
};

}  // namespace game
