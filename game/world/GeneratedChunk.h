#pragma once
// The plain result of generating one chunk. Built on a worker thread, handed whole to the
// main thread; it holds record pointers but owns no node and touches no renderer.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "game/content/BlockData.h"
#include "game/world/ChunkTileIds.h"

namespace game {

struct BiomeData;

struct GeneratedEntity {
  Vec2i pos;                      // tile; the entity stands at pos * 8 pixels
  const Record* data = nullptr;   // null when the saved or template name did not resolve
  std::optional<engine::Json> conf;
  std::optional<int64_t> oid;
  std::optional<engine::Json> state;
};

struct WaterCell {
  double amount = 1.0;
  bool fell = false;
  // The signed amount the last sideways spread moved through the cell (right positive).
  double flow = 0;
};

struct GeneratedChunk {
  Vec2i chunkpos;
  ChunkTileIds datatiles;  // entries outside the chunk included, in (x, y) order
  std::vector<int32_t> tilemapdata, tilemap, tilemapfront, tilemapback;
  Color lightColor;
  Vec2i lightPos;
  std::vector<GeneratedEntity> entities;
  std::vector<std::pair<const BlockData*, std::vector<Vec2>>> debris;  // saved order
  std::map<Vec2i, WaterCell> cells;
  TileIds modified;
  std::vector<Vec2i> darkness;   // darkness cells (0..3 each)
  std::vector<Vec2i> ldarkness;  // cells not yet revealed
  const BiomeData* biome = nullptr;

  // The 13-key dictionary form; records appear by package-aware name.
  engine::Json toJson() const;
};

}  // namespace game
