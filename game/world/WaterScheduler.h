#pragma once
// Schedules the water of the enabled chunks on the chunk world's workers. The rule (one
// step of a chunk's awake cells) and the mesh builder belong to the water drawing surface
// and come in as hooks; this class decides when each chunk steps and when its mesh is
// built, hands every task the records it may touch, and applies the results on the main
// thread.
//
// Ticks: at most one per frame, the game clock strictly past the last tick plus 1/60 s.
// A chunk column x steps in the ticks where (x + tick) % 4 == 2, so each chunk steps at
// most 15 times a second and columns side by side never step in the same tick (a step
// may reach into the columns next to it). The tick count starts at 1 and the remainder
// keeps the sign of x + tick, so a column left of the origin first steps once the count
// has passed -x. Within a tick the enabled chunks go newest enabled first.
// A mesh is built only for chunks in the local view, in the ticks where
// (x + tick) % 4 == 0, two ticks after the column's step at the earliest, and not for
// water that has settled under a valid mesh.
//
// A chunk's WaterState says which of these is out: IDLE, STEPPING (a step submitted),
// STEPPED (its hand-back ran), MESHING (a mesh build submitted); the mesh's hand-back
// makes it IDLE again. A chunk whose task is out is not given another.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "game/world/ChunkWaterTask.h"

namespace game {

class ChunkPool;
class ChunkWindows;
class ChunkWorkers;
class chunkData;
struct ChunkLayers;

class WaterScheduler {
 public:
  using Rule = std::function<void(chunkData& chunk, const ChunkNeighbours& around, int64_t timestamp)>;
  using MeshBuilder = std::function<ChunkWaterMesh(chunkData& chunk)>;
  using MeshMaker = std::function<std::unique_ptr<engine::Node2D>(const ChunkWaterMesh& mesh)>;

  // The hooks are the chunk world's (see TileMapChunks); an unset rule schedules nothing,
  // an unset builder or maker builds no meshes.
  WaterScheduler(ChunkPool& chunks, ChunkWorkers& workers, const ChunkWindows& windows, const ChunkLayers& layers,
                 const Rule& rule, const MeshBuilder& build, const MeshMaker& makeMesh)
      : m_chunks(chunks),
        m_workers(workers),
        m_windows(windows),
        m_layers(layers),
        m_rule(rule),
        m_build(build),
        m_makeMesh(makeMesh) {}

  // The frame's water work at game time `clock` (seconds).
  void update(double clock);

  // A step of `chunk` and its hand-back (main thread, end of frame).
  void updateWater(const std::shared_ptr<chunkData>& chunk, double clock);
  void updateWaterFinished(chunkData& chunk);
  // A mesh build of `chunk` and its hand-back.
  void generateWater(const std::shared_ptr<chunkData>& chunk);
  void generateWaterFinished(chunkData& chunk, const ChunkWaterMesh& mesh);
  // The generated records around `coord` as they stand now.
  ChunkNeighbours neighboursOf(engine::Vec2i coord) const;

  // Wake-ups (the rule reads `active_cells`): the cell at `tile`, in the chunk holding it,
  // when it has water. Takes that chunk's lock, waiting.
  void wakeWater(engine::Vec2i tile);
  // The border cells of the chunks above, left and right of `coord` (a chunk coming back
  // lets their water flow into it again).
  void wakeBorderWater(engine::Vec2i coord);

  int64_t tickNr() const { return m_tickNr; }

 private:
  ChunkPool& m_chunks;
  ChunkWorkers& m_workers;
  const ChunkWindows& m_windows;
  const ChunkLayers& m_layers;
  const Rule& m_rule;
  const MeshBuilder& m_build;
  const MeshMaker& m_makeMesh;
  double m_nextTickTime = 0;
  int64_t m_tickNr = 0;
};

}  // namespace game
