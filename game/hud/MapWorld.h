#pragma once
// The tile world as the map panel reads it: which chunks exist, and for a generated one
// its tiles' block ids, its biome colour, its still-dark cells and its entities. One
// adapter (ChunkMapWorld) reads the real chunk records; tests hand in small worlds.
#include <array>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace game {

struct MapChunk {
  static constexpr int SIZE = 16;  // tiles a side
  bool generated = false;
  std::array<int, SIZE * SIZE> ids;  // row by row; -1 where no block is recorded
  std::optional<engine::Color> biomeColor;
  std::array<bool, 16> dark{};      // cell (x, y) of 4 x 4 tiles at y * 4 + x
  int darkCount = 0;
  std::vector<engine::Ref<engine::Node>> entities;
  MapChunk() { ids.fill(-1); }
  int id(int x, int y) const { return ids[size_t(y * SIZE + x)]; }
  bool isDark(int tx, int ty) const { return dark[size_t((ty / 4) * 4 + tx / 4)]; }
};

class MapWorld {
 public:
  virtual ~MapWorld() = default;
  virtual bool ready() const = 0;
  virtual bool exists(engine::Vec2i chunk) const = 0;
  // Nothing for a chunk that does not exist.
  virtual std::optional<MapChunk> chunk(engine::Vec2i chunk) const = 0;
  // The first block id the tile world counts as solid.
  virtual int firstSolidTileId() const = 0;
};

}  // namespace game
