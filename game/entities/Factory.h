#pragma once
// Turns a drop into debris fragments: the resources a broken tile or a dying creature
// leaves behind, what a removed machine or slot held, what a drone lets fall, and the
// grounded debris a loaded chunk restores. It decides whether anything drops, which block
// drops, and splits the amount into at most MAX_FRAGMENTS fragments under `parent` (the
// game root sets itself there when it is created). Owned by the App; main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"
#include "game/content/BlockData.h"
#include "game/entities/Debris.h"

namespace game {

class Globals;

class Factory {
 public:
  static constexpr int MAX_FRAGMENTS = 8;
  static constexpr float SCATTER = 8;  // pixels, each axis, for every fragment after the first

  // `seed` feeds the scatter of the fragments (not the drop decision, which follows `rand`).
  explicit Factory(Globals& globals, uint64_t seed = std::random_device{}());

  // Receives the fragments; none while no game scene exists.
  engine::Ref<engine::Node> parent;
  // Looks a block up by its package-aware name (findData of "Block"); unset, a drop-table
  // entry uses the block its record linked at load.
  std::function<const BlockData*(std::string_view pan)> findBlock;
  // Shared by the fragments made from now on; the App fills it in.
  std::shared_ptr<Debris::Sounds> sounds = std::make_shared<Debris::Sounds>();

  // The drop: `rand` is the caller's random value (tiles: the seeded value of the tile;
  // restored debris and drops aimed at a player: 0; machines, slots and drones: -1, which
  // always passes the chance test). A non-empty drop table decides the block and the amount
  // instead. Returns the fragments made, in order, already under `parent`.
  std::vector<Debris*> spawnDebris(engine::Vec2 worldpos, int rand, const BlockData* block,
                                   const std::vector<BlockData::dropTableData>& dropTable, bool isGrounded = false,
                                   engine::Node2D* target = nullptr, int count = 1);

  // What spawnDebris would drop, without making anything: the block (or null) and the amount.
  struct Drop {
    const BlockData* block = nullptr;
    int count = 0;
  };
  Drop decide(int rand, const BlockData* block, const std::vector<BlockData::dropTableData>& dropTable,
              bool isGrounded, bool hasTarget, int count) const;

 private:
  Globals& m_globals;
  std::mt19937 m_rng;
};

}  // namespace game
