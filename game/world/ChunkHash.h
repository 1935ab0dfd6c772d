#pragma once
// One fingerprint of every chunk of a rectangle, generated on a pool of workers. Results are
// taken in area order, so the hash depends neither on the worker count nor on which task
// finishes first, and hashed as they come: only a few chunks per worker are held at a
// time, so the memory stays flat however large the area.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "game/world/MapGenerator.h"

namespace game {

struct ChunkArea {
  Vec2i from, to;  // both included
  int count() const { return (to.x - from.x + 1) * (to.y - from.y + 1); }
};

// Hands each chunk's JSON text ("none" without a biome) to `visit`, in row order, on the
// calling thread; generated as never saved, on the host.
void forEachChunkText(const MapGenerator& gen, ChunkArea area, int threads,
                      const std::function<void(Vec2i chunk, const std::string& text)>& visit);
// Hex SHA-256 of the texts, each prefixed with its position.
std::string hashArea(const MapGenerator& gen, ChunkArea area, int threads);

}  // namespace game
