#pragma once
// Chunk streaming: moves chunk records through their states (ChunkState.h) and their
// nodes into and out of the scene as the active windows move.
//
// Per frame (expandTilemap): at most MAX_DISABLE_PER_FRAME enabled chunks that left every
// window are disabled; every EMPTY chunk inside a window is queued and at most
// MAX_ENABLE_PER_FRAME generated ones inside are enabled; 1 + n/10 of the n queued chunks
// go to the workers (saved chunks out of view one per frame while none is queued), and at
// most MAX_PROCESS_PER_FRAME results taken in are processed into nodes.
//
// Tickets: each submitted task carries a ticket, stored on the record. A result whose
// record was cleared (ticket 0) or submitted again (a newer ticket) meanwhile is dropped,
// both when the worker hands it back and when its turn to be processed comes; tickets
// never repeat, so no result from before a clear can pass for a later one.
//
// A disabled chunk's nodes are detached and owned by its record, and re-attached as they
// were; its tile grid leaves the physics world with it.
//
// Memory budget: an endless world would keep every chunk ever visited. Once more disabled
// chunks are built than the budget allows, the farthest from every window are released,
// at most MAX_RELEASE_PER_FRAME a frame: its pool record goes, a chunk with changes leaves
// only the record a save writes for it (and its water, which saves leave out) with
// ChunkSaves, one without leaves nothing, and a window that reaches it again builds it
// from that record as it was. Its entities give
// their slots of the entity table back quietly, so they return under the same oids.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/render/TileSet.h"
#include "game/world/ChunkLayers.h"
#include "game/world/ChunkOrderedMap.h"
#include "game/world/ChunkWindows.h"
#include "game/world/GeneratedChunk.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class ChunkDarkness;
class ChunkOccupants;
class ChunkPool;
class ChunkSaves;
class ChunkWorkers;
class Globals;
class MapGenerator;
class WaterScheduler;
class chunkData;
struct BlockData;

class ChunkStreaming {
 public:
  static constexpr int MAX_DISABLE_PER_FRAME = 2;
  static constexpr int MAX_ENABLE_PER_FRAME = 2;
  static constexpr int MAX_PROCESS_PER_FRAME = 3;
  static constexpr int MAX_RELEASE_PER_FRAME = 8;
  // Disabled chunks kept built when neither the hook nor the setting says otherwise; a
  // negative budget keeps every chunk.
  static constexpr int DEFAULT_CHUNK_BUDGET = 1024;

  // A result taken in and waiting for processing.
  struct CompletedChunk {
    Vec2i coord;
    std::shared_ptr<GeneratedChunk> result;
    uint64_t ticket = 0;
  };

  // What the last expandTilemap did (tests and figures).
  struct FrameCounts {
    int disabled = 0, enabled = 0, queued = 0, submitted = 0, processed = 0, released = 0;
  };

  using DebrisSpawner = std::function<void(Vec2 position, const BlockData& block)>;

  // The parts this one drives, and the chunk world's hooks (see TileMapChunks).
  // `dataParent` is the node the data layers of enabled chunks go under.
  struct Deps {
    Globals& globals;
    MapGenerator& generator;
    ChunkPool& chunks;
    ChunkWorkers& workers;
    const ChunkWindows& windows;
    const ChunkLayers& layers;
    engine::Node& dataParent;
    ChunkDarkness& darkness;
    WaterScheduler& water;
    ChunkOccupants& occupants;
    ChunkSaves& saves;
    const DebrisSpawner& spawnDebris;
    const ChunkLightMaker& makeLight;
    const std::function<bool()>& generationAllowed;
    const std::function<int()>& chunkBudget;
  };

  explicit ChunkStreaming(const Deps& deps);

  void setTileSets(engine::TileSetPtr tileset, engine::TileSetPtr dataTileset);
  void setPhysicsWorld(engine::PhysicsWorld* world);
  engine::PhysicsWorld* physicsWorld() const { return m_physics.get(); }

  void expandTilemap();

  bool enableChunk(Vec2i coord);
  bool disableChunk(Vec2i coord);
  // Queues a chunk for generation as a window does, its record made when missing; a
  // chunk past EMPTY is left alone.
  void queueGeneration(Vec2i coord);
  // A chunk that got a saved record waits to be built in the background, one per quiet
  // frame, in the order given, unless it is past EMPTY.
  void queueSaved(Vec2i coord);
  // Takes a result in for a chunk that waits for one (GENERATING): its data layer and
  // water at once, the rest when processed. One for a chunk that does not wait is dropped
  // when its turn to be processed comes.
  void generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result);
  void processCompletedChunk(Vec2i coord, const GeneratedChunk& result);
  // Frees the chunk's nodes and drops its record; a task still out for it is overtaken.
  void clearChunk(Vec2i coord);
  // Releases a disabled, generated chunk from memory (see above); false when it is
  // enabled, not generated, or its water is out with a worker.
  bool releaseChunk(Vec2i coord);
  // The budget in force (the hook, else the "chunk_budget" setting, else the default).
  int chunkBudget() const;
  // Chunks released since the world began (figures and tests).
  uint64_t releaseCount() const { return m_releasedTotal; }
  // Every chunk cleared, the queue and the results taken in dropped. The saved chunks
  // waiting stay queued; their records are gone, so they are skipped.
  void clear();
  // The chunk world goes away: the grids of its chunks leave the physics world.
  void removeAllCollision();

  const std::deque<Vec2i>& generatingChunks() const { return m_generating; }
  const std::deque<CompletedChunk>& completedChunks() const { return m_completed; }
  const ChunkOrderedMap<std::shared_ptr<chunkData>>& savegame_chunks() const { return m_saved; }
  const FrameCounts& lastFrame() const { return m_lastFrame; }

 private:
  void disableChunks(const std::vector<ChunkWindows::Window>& windows);
  void enableChunks(const std::vector<ChunkWindows::Window>& windows);
  void submitGeneration();
  void submitTask(chunkData& chunk);
  void onTaskResult(Vec2i coord, std::shared_ptr<GeneratedChunk> result, uint64_t ticket);
  void processCompleted();
  void releaseChunks(const std::vector<ChunkWindows::Window>& windows);
  bool isHost() const;
  // Attaches or detaches the physics grid that mirrors the chunk's data layer.
  void addCollision(chunkData& chunk);
  void removeCollision(chunkData& chunk);
  void freeChunkNodes(chunkData& chunk);

  Globals& m_globals;
  MapGenerator& m_generator;
  ChunkPool& m_chunks;
  ChunkWorkers& m_workers;
  const ChunkWindows& m_windows;
  const ChunkLayers& m_layers;
  engine::Node& m_dataParent;
  ChunkDarkness& m_darkness;
  WaterScheduler& m_water;
  ChunkOccupants& m_occupants;
  ChunkSaves& m_saves;
  const DebrisSpawner& m_spawnDebris;
  const ChunkLightMaker& m_makeLight;
  const std::function<bool()>& m_generationAllowed;
  const std::function<int()>& m_chunkBudget;
  engine::TileSetPtr m_tileset;
  engine::TileSetPtr m_dataTileset;
  engine::Ref<engine::PhysicsWorld> m_physics;
  std::deque<Vec2i> m_generating;                        // waiting for a task
  std::deque<CompletedChunk> m_completed;                // taken in, waiting for processing
  ChunkOrderedMap<std::shared_ptr<chunkData>> m_saved;   // loaded, waiting for background generation
  uint64_t m_nextTicket = 0;
  FrameCounts m_lastFrame;
  uint64_t m_releasedTotal = 0;
  int m_releasedSinceTrim = 0;
  bool m_releaseBacklog = false;  // more than a frame's releases were due
};

}  // namespace game
