#pragma once
// The tiles of the world changed since it was generated, and one fingerprint of them that
// every machine holding the same changes computes alike: the entries are put in a
// canonical order (chunk, tile, layer, block name) first, so neither the order the
// changes were made or loaded in nor pointers or block ids play a part.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

class MapGenerator;
class TileMapChunks;

struct ChangedTile {
  engine::Vec2i chunk;
  engine::Vec2i tile;  // world tile
  std::string layer;   // "block": the layer that collides and is saved
  std::string block;   // the block's package-aware name; empty for a removed tile
};

// Every changed tile of the chunk records: a generated chunk's `modified` tiles, and the
// saved tiles of a chunk loaded but not generated again or released from memory. A tile is filed under the chunk
// holding it. `generator` names the blocks and reads the saved records.
std::vector<ChangedTile> changedTiles(const TileMapChunks& chunks, const MapGenerator& generator);

// Hex SHA-256 of the tiles in canonical order (the empty list has a hash too).
std::string changedTilesHash(std::vector<ChangedTile> tiles);

}  // namespace game
