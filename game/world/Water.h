#pragma once
// The water layer of the world ("Middle/Water"): each chunk's water mesh hangs under it,
// and the two pieces of water work the chunk world schedules on its workers live here.
//
// A chunk's water is a fill amount per tile. A step lets the awake cells fall, spread one
// cell to each side and level out over three cells; a cell that changed nothing sleeps
// until something next to it wakes it, so settled water costs nothing. A step holds its
// own chunk's lock and may wait only for the chunk below (which lies further down, so no
// cycle of waiting can form); every other neighbour is only tried, and a busy side
// neighbour leaves the cell awake for the next step instead of losing water.
//
// Threads: updateChunkWater and generateChunkWater run on workers with the chunk's lock
// held and read only the chunk records they were handed; makeWaterMesh is main thread.
#include <cstdint>
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "game/world/ChunkWaterTask.h"

namespace game {

class chunkData;

class Water : public engine::Node2D {
 public:
  // The rule's thresholds.
  static constexpr double MIN_AMOUNT = 0.05;   // less than this is gone at the cell's next step
  static constexpr double FULL = 0.99;         // at least this takes no more water
  static constexpr double SNAP = 0.98;         // passing this fills the cell to exactly 1
  static constexpr double WAKE_FLOW = 0.05;    // a pour or spread above this wakes its target

  Water() : Node2D("Water") {}

  // One step of the chunk's awake cells. `around` holds the generated records around the
  // chunk; a tile is solid when its block id is at least `firstSolidTileId` (-1, no block,
  // never is). The caller holds `chunk`'s lock.
  static void updateChunkWater(chunkData& chunk, const ChunkNeighbours& around, int64_t timestamp,
                               int firstSolidTileId);
  // The chunk's water as one triangle surface in pixels from the chunk origin: a quad per
  // cell, its top 8 x (1 - amount) below the tile's top and tilted by the last sideways
  // flow; a cell water just fell into is drawn full once. Clears `fell` and `flow`. The
  // caller holds the chunk's lock.
  static ChunkWaterMesh generateChunkWater(chunkData& chunk);

  // The node that draws those arrays (main thread).
  std::unique_ptr<engine::Node2D> makeWaterMesh(const ChunkWaterMesh& mesh) const;

  engine::Color bodyTop{0.22f, 0.45f, 0.9f, 0.55f};
  engine::Color bodyBottom{0.1f, 0.26f, 0.7f, 0.7f};
  engine::Color surface{0.62f, 0.82f, 1.0f, 0.85f};
};

}  // namespace game
