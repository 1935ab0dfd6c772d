#pragma once
// The chunked tile world. Stable interface: the tile layers (TileMaps) and later
// subsystems code against it; add to it, do not change what stands.
//
// The endless world is cut into chunks of 16 x 16 tiles. This node owns the parts that do
// the work and connects them, and answers tile queries and places single tiles itself:
//   ChunkPool       the records, one per chunk coordinate anything has asked about;
//   ChunkWindows    the active windows around every player's view;
//   ChunkStreaming  generation on the worker pool, enabling and disabling by window;
//   WaterScheduler  the water steps and meshes of the enabled chunks;
//   ChunkDarkness   the darkness of processed chunks and its reveal around light sources;
//   ChunkOccupants  entities and grounded debris filed per chunk;
//   ChunkSaves      the saved chunk records;
//   ChunkWorkers    the worker pool they share.
// README.md of this folder maps every file and draws how a chunk moves through its states.
//
// Frame: TileMaps calls updateChunks() and expandTilemap() once per frame; the workers'
// results come back through the pool and are drained at the end of the frame (onFlush of
// the tree, or drainResults() where no tree runs).
//
// Threads: a generation task gets copies of what it reads of the chunk (the saved record,
// the name tables) when it is submitted and touches no record; a water task gets the
// records around its chunk and takes their locks. Everything else is main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/core/ThreadPool.h"
#include "engine/render/TileSet.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkDarkness.h"
#include "game/world/ChunkLayers.h"
#include "game/world/ChunkOccupants.h"
#include "game/world/ChunkOrderedMap.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkSaves.h"
#include "game/world/ChunkState.h"
#include "game/world/ChunkStreaming.h"
#include "game/world/ChunkWaterTask.h"
#include "game/world/ChunkWindows.h"
#include "game/world/ChunkWorkers.h"
#include "game/world/GeneratedChunk.h"
#include "game/world/TileEdges.h"
#include "game/world/WaterScheduler.h"
#include "game/world/chunkData.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class Globals;
class MapGenerator;
class Visibility;
struct BiomeData;
struct LayoutData;

class TileMapChunks : public engine::Node2D {
 public:
  static constexpr int TILESIZE = chunkcoords::TILESIZE;
  static constexpr int CHUNKSIZE = chunkcoords::CHUNKSIZE;
  static constexpr int CHUNKPIXELS = chunkcoords::CHUNKPIXELS;
  // Per-frame bounds of expandTilemap.
  static constexpr int MAX_DISABLE_PER_FRAME = ChunkStreaming::MAX_DISABLE_PER_FRAME;
  static constexpr int MAX_ENABLE_PER_FRAME = ChunkStreaming::MAX_ENABLE_PER_FRAME;
  static constexpr int MAX_PROCESS_PER_FRAME = ChunkStreaming::MAX_PROCESS_PER_FRAME;
  static constexpr int MAX_RELEASE_PER_FRAME = ChunkStreaming::MAX_RELEASE_PER_FRAME;
  // The active window around a view, in chunks beyond the view's first and last chunk.
  static constexpr int WINDOW_LEFT = ChunkWindows::WINDOW_LEFT, WINDOW_RIGHT = ChunkWindows::WINDOW_RIGHT,
                       WINDOW_UP = ChunkWindows::WINDOW_UP, WINDOW_DOWN = ChunkWindows::WINDOW_DOWN;

  // Where a chunk's nodes go while it is enabled (setLayers).
  using Layers = ChunkLayers;
  // One active window, both corners inclusive.
  using Window = ChunkWindows::Window;
  // A result taken in and waiting for processing.
  using CompletedChunk = ChunkStreaming::CompletedChunk;
  // What the last expandTilemap did (tests and figures).
  using FrameCounts = ChunkStreaming::FrameCounts;
  // A light source of the darkness reveal.
  using DarknessSource = ChunkDarkness::DarknessSource;

  // `generator` is the tile layers' map generator and must outlive this node's tasks
  // (call shutdown() before it goes). threads = 0 runs every task at submit.
  TileMapChunks(Globals& globals, Visibility& visibility, MapGenerator& generator, int threads);
  ~TileMapChunks() override;

  // --- wiring (TileMaps, at creation)
  void setLayers(const Layers& layers) { m_layers = layers; }
  const Layers& layers() const { return m_layers; }
  // Visual tile set of the back, main and front layers; data tile set (block ids, with the
  // collision rectangles) of the data layers.
  void setTileSets(engine::TileSetPtr tileset, engine::TileSetPtr dataTileset);
  // The edge pieces drawn over the main tiles (TileEdges.h); null: none.
  void setEdgeTileSet(engine::TileSetPtr set) { m_edges.setTileSet(std::move(set)); }
  // The scene's physics space: each attached chunk has its static tile grid there.
  void setPhysicsWorld(engine::PhysicsWorld* world);
  engine::PhysicsWorld* physicsWorld() const { return m_streaming.physicsWorld(); }

  // Hooks; unset ones fall back as described.
  // Grounded debris of a saved chunk (Factory's spawnDebris: position, random 0, block,
  // no drop table, grounded). Unset: saved debris is not restored.
  std::function<void(Vec2 position, const BlockData& block)> spawnDebris;
  // The background-light scene (chunk lights and darkness blobs). Unset: a plain Node2D.
  std::function<std::unique_ptr<engine::Node2D>()> makeBackgroundLight;
  // False until the scenario's set-up has run in a game; queued chunks wait meanwhile.
  // Unset: generation may start at once (editor world views, tests).
  std::function<bool()> generationAllowed;
  // How many disabled chunks stay built before the farthest are released from memory
  // (ChunkStreaming.h); negative: all of them. Unset: the "chunk_budget" setting of
  // Globals' services, else ChunkStreaming::DEFAULT_CHUNK_BUDGET.
  std::function<int()> chunkBudget;
  // The "darkness" setting at the moment a chunk is processed. Unset: the setting of
  // Globals' services, default on.
  std::function<bool()> darknessEnabled;
  // Water. The rule and the mesh builder belong to the water drawing surface; unset, no
  // water work is scheduled. The rule runs on a worker with the chunk's lock held and may
  // touch other records of `around` only under their locks (try-locks, except the chunk
  // below). The builder runs on a worker with the lock held and returns plain arrays;
  // makeWaterMesh turns them into the mesh node on the main thread.
  std::function<void(chunkData& chunk, const ChunkNeighbours& around, int64_t timestamp)> updateChunkWater;
  std::function<ChunkWaterMesh(chunkData& chunk)> generateChunkWater;
  std::function<std::unique_ptr<engine::Node2D>(const ChunkWaterMesh& mesh)> makeWaterMesh;

  // Waits for running and queued tasks and drops the results not yet drained (chunks that
  // waited for them stay GENERATING until cleared). Call before the generator or the
  // content it reads goes away, and before the generator is given a new seed.
  void shutdown();
  // Runs the results the workers handed back; the tree's end of frame does this.
  int drainResults();
  engine::ThreadPool& pool() { return m_workers.pool(); }

  // --- tables (read only; the parts keep them)
  const ChunkPool::Records& chunks() const { return m_chunks.all(); }            // every record that exists
  const ChunkPool::Records& activechunks() const { return m_chunks.active(); }   // enabled, in order of enabling
  const std::deque<Vec2i>& generatingChunks() const { return m_streaming.generatingChunks(); }  // waiting for a task
  const std::deque<CompletedChunk>& completedChunks() const { return m_streaming.completedChunks(); }  // taken in
  // Loaded, waiting for background generation.
  const ChunkPool::Records& savegame_chunks() const { return m_streaming.savegame_chunks(); }
  const engine::Json& dmap() const { return m_saves.dmap(); }  // "dataMap" of the loaded chunks
  const std::vector<engine::Ref<engine::Node2D>>& removingDarknessLights() const {
    return m_darkness.removingDarknessLights();
  }
  const FrameCounts& lastFrame() const { return m_streaming.lastFrame(); }

  // --- operations
  void init() { clear(); }
  void clear();
  void setLayout(LayoutData* newLayout);
  void clearLayoutMasterTemplate(Vec2i masterCell);
  // The darkness reveal, the water's tick and the edges of chunks just processed.
  void updateChunks();
  void expandTilemap();
  // First and last chunk covered by that player's view (null: the local view).
  Window getScreenChunkRect(const engine::Node2D* player = nullptr) const;
  static Window activeWindow(const Window& view) { return ChunkWindows::activeWindow(view); }
  std::vector<Window> activeWindows() const;

  // Never null: the record is created EMPTY when missing.
  chunkData* getChunk(Vec2i coord) { return m_chunks.get(coord); }
  chunkData* getChunkWorldPos(Vec2 pixel) { return m_chunks.getWorldPos(pixel); }
  // Null when no record exists; never creates one.
  chunkData* findChunk(Vec2i coord) const { return m_chunks.find(coord); }
  chunkData* findChunkWorldPos(Vec2 pixel) const { return m_chunks.findWorldPos(pixel); }

  int getTileData(Vec2i tile) const;
  int getTileDataWorldPos(Vec2 pixel) const;
  int getTileAlignment(Vec2i tile) const;
  void setTile(Vec2i pos, const BlockData* block, const BlockData* removed = nullptr, int alignment = 0);

  bool enableChunk(Vec2i coord);
  bool disableChunk(Vec2i coord);
  // Queues a chunk for generation as a window does, its record made when missing; a
  // chunk past EMPTY is left alone.
  void queueGeneration(Vec2i coord);
  // Takes a result in for a chunk that waits for one (GENERATING); one for a chunk that
  // does not is dropped when its turn to be processed comes.
  void generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result);
  void processCompletedChunk(Vec2i coord, const GeneratedChunk& result);
  void clearChunk(Vec2i coord);
  // Releases a disabled, generated chunk from memory as the budget does; false when it
  // is enabled or not generated, or its water is with a worker.
  bool releaseChunk(Vec2i coord) { return m_streaming.releaseChunk(coord); }
  uint64_t releaseCount() const { return m_streaming.releaseCount(); }
  // What the chunks released from memory left: their records (saved with the others) and
  // water, until a window reaches them again.
  const ChunkSaves::Released& released() const { return m_saves.released(); }

  // Water tasks and their hand-backs (main thread, end of frame).
  void updateWater(const std::shared_ptr<chunkData>& chunk, double clock);
  void updateWaterFinished(chunkData& chunk);
  void generateWater(const std::shared_ptr<chunkData>& chunk);
  void generateWaterFinished(chunkData& chunk, const ChunkWaterMesh& mesh);
  ChunkNeighbours neighboursOf(Vec2i coord) const;

  // Water wake-ups (the water simulation reads `active_cells`): the cell at `tile`, in the
  // chunk holding it, when it has water. Takes that chunk's lock, waiting.
  void wakeWater(Vec2i tile);
  // The border cells of the chunks above, left and right of `coord`.
  void wakeBorderWater(Vec2i coord);

  // --- entities and debris
  void onRegisterEntity(engine::Node* entity);
  void onUpdateEntity(engine::Node* entity);
  void onRemoveEntity(engine::Node* entity);
  // A debris fragment (a Node2D that is also ChunkDebris) that landed lists itself in the
  // chunk under its position, and takes itself out when picked up or destroyed.
  void addDebris(engine::Node2D* fragment);
  void removeDebris(engine::Node2D* fragment);
  // Strictly closer than `radius`; only existing records are searched.
  std::vector<engine::Node*> getEntitiesInRadius(Vec2 position, float radius) const;
  std::vector<engine::Node2D*> getDebrisInRadius(Vec2 position, float radius) const;
  // Chunk coordinates a radius query searches, in search order (x outer, y inner).
  static std::vector<Vec2i> chunksAround(Vec2 position, float radius) {
    return ChunkOccupants::chunksAround(position, radius);
  }

  // --- saved chunks (getChunks / setChunks of TileMaps forward here)
  // {"chunks": {"x,y": record}, "dataMap": {"Block": [], "System": [], "Entity": []}}
  engine::Json saveChunks() const;
  ChunkSaves::SaveCopy copyChunks() const { return m_saves.copyChunks(m_chunks); }
  // Reads that object; bad parts are logged and skipped.
  void loadChunks(const engine::Json& world);

  // Darkness of a processed chunk: the node (none with darkness off) and its blob table.
  engine::Node2D* generateDarkness(std::map<Vec2i, engine::Ref<engine::Node2D>>& table, Vec2i coord,
                                   const std::vector<Vec2i>& dark, const std::vector<Vec2i>& unrevealed,
                                   chunkData& owner);
  // The sources of this frame: every player (the local one when the table is empty), the
  // view's centre while there is no local player, then the wandering lights of Globals.
  std::vector<DarknessSource> darknessSources() const;
  // One reveal sample around `sourceCell` (world cell of `source`); true when it revealed a
  // cell. Never creates a record. `space` null: nothing blocks the sight.
  bool removeDarkness(int sample, int reach, int side, Vec2i sourceCell, const DarknessSource& source,
                      const engine::PhysicsWorld* space);
  // The reveal of every source, then the fade of revealed blobs; updateChunks runs both.
  void revealDarkness();
  void fadeDarkness();

  void enterTree() override;
  void exitTree() override;

 private:
  Globals& m_globals;
  MapGenerator& m_generator;
  Layers m_layers;
  LayoutData* m_layout = nullptr;  // editor world view only
  // Declared before the parts that use it: it is made first and goes last.
  ChunkWorkers m_workers;
  ChunkPool m_chunks;
  ChunkWindows m_windows;
  ChunkSaves m_saves;
  ChunkOccupants m_occupants;
  ChunkDarkness m_darkness;
  WaterScheduler m_water;
  ChunkStreaming m_streaming;
  TileEdges m_edges;
  engine::ConnectionId m_flushConnection = 0;
  bool m_flushConnected = false;
};

}  // namespace game
