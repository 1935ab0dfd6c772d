#pragma once
// What the tile layers read of the content database: blocks by id and by package-aware
// name, and the first solid id. Looked up live, since a full content load replaces the
// records and renumbers the ids.
#include <functional>
#include <string_view>

namespace game {

struct BlockData;
class Record;

// The one solid test of block ids: at or above the first solid id; -1 (no block) never is.
inline bool isSolidTileId(int id, int firstSolidTileId) { return id >= 0 && id >= firstSolidTileId; }

struct TileContent {
  std::function<const BlockData*(int id)> blockById;
  std::function<const BlockData*(std::string_view pan)> findBlock;
  std::function<int()> firstSolidTileId;
  std::function<const Record*(std::string_view system, std::string_view name)> findData;

  const BlockData* block(int id) const { return id >= 0 && blockById ? blockById(id) : nullptr; }
  const BlockData* blockNamed(std::string_view pan) const { return findBlock && !pan.empty() ? findBlock(pan) : nullptr; }
  bool isSolid(int id) const { return isSolidTileId(id, firstSolidTileId ? firstSolidTileId() : 0); }
};

}  // namespace game
