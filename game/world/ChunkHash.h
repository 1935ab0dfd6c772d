#pragma once
// One fingerprint of every chunk of a rectangle, generated on a pool of workers. Results are
// collected by position, so the hash depends neither on the worker count nor on which task
// finishes first.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/world/MapGenerator.h"

namespace game {

struct ChunkArea {
  Vec2i from, to;  // both included
  int count() const { return (to.x - from.x + 1) * (to.y - from.y + 1); }
};

// Each chunk's JSON text ("none" without a biome), in row order; generated as never saved, on the host.
std::vector<std::string> generateArea(const MapGenerator& gen, ChunkArea area, int threads);
// Hex SHA-256 of the texts, each prefixed with its position.
std::string hashArea(const MapGenerator& gen, ChunkArea area, int threads);

}  // namespace game
