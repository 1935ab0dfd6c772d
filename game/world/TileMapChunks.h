#pragma once
// The chunked tile world. Stable interface: the tile layers (TileMaps) and later
// subsystems code against it; add to it, do not change what stands.
//
// The endless world is cut into chunks of 16 x 16 tiles. This node keeps one record per
// chunk coordinate anything has asked about, has the map generator build the chunks
// around every player's view on its own worker pool, shows only the generated chunks near
// a view and detaches the rest without destroying them, answers tile queries, places
// single tiles, files entities and grounded debris per chunk and writes and reads the
// saved chunk records.
//
// Frame: TileMaps calls updateChunks() and expandTilemap() once per frame; generation
// results come back through the pool and are drained at the end of the frame (onFlush of
// the tree, or drainResults() where no tree runs).
//
// Threads: a generation task gets copies of what it reads of the chunk (the saved record,
// the name tables) when it is submitted and touches no record; everything else here is
// main thread only.
#include <cstdint>
#include <deque>
#include <functional>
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
#include "game/world/ChunkOrderedMap.h"
#include "game/world/ChunkWaterTask.h"
#include "game/world/GeneratedChunk.h"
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
  // Compared by order elsewhere (at least GENERATED, below GENERATED): values are fixed.
  enum ChunkState { EMPTY = -1, QUEUEGENERATION = 0, GENERATING = 1, GENERATED = 2 };

  static constexpr int TILESIZE = chunkcoords::TILESIZE;
  static constexpr int CHUNKSIZE = chunkcoords::CHUNKSIZE;
  static constexpr int CHUNKPIXELS = chunkcoords::CHUNKPIXELS;
  // Per-frame bounds of expandTilemap.
  static constexpr int MAX_DISABLE_PER_FRAME = 2;
  static constexpr int MAX_ENABLE_PER_FRAME = 2;
  static constexpr int MAX_PROCESS_PER_FRAME = 3;
  // The active window around a view, in chunks beyond the view's first and last chunk.
  static constexpr int WINDOW_LEFT = 2, WINDOW_RIGHT = 1, WINDOW_UP = 2, WINDOW_DOWN = 3;

  // Where a chunk's nodes go while it is enabled. TileMaps owns these nodes and hands
  // them over at creation (setLayers); a missing group leaves those nodes detached.
  struct Layers {
    engine::Ref<engine::Node> backTilemaps;   // "BackTilemaps": back layers
    engine::Ref<engine::Node> lights;         // "Lights": background lights
    engine::Ref<engine::Node> tilemaps;       // "Tilemaps": main layers
    engine::Ref<engine::Node> frontTilemaps;  // "FrontTilemaps": front layers
    engine::Ref<engine::Node> darknessLayer;  // "DarknessLayer": darkness nodes
    engine::Ref<engine::Node> water;          // the water layer: water meshes
    engine::Ref<engine::Node> sceneRoot;      // the game scene's root: entities, debris
  };

  // One active window, both corners inclusive.
  struct Window {
    Vec2i first, last;
    bool contains(Vec2i c) const { return c.x >= first.x && c.y >= first.y && c.x <= last.x && c.y <= last.y; }
  };

  // A result taken in and waiting for processing.
  struct CompletedChunk {
    Vec2i coord;
    std::shared_ptr<GeneratedChunk> result;
    uint64_t ticket = 0;
  };

  // What the last expandTilemap did (tests and figures).
  struct FrameCounts {
    int disabled = 0, enabled = 0, queued = 0, submitted = 0, processed = 0;
  };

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
  // The scene's physics space: each attached chunk has its static tile grid there.
  void setPhysicsWorld(engine::PhysicsWorld* world);
  engine::PhysicsWorld* physicsWorld() const { return m_physics.get(); }

  // Hooks; unset ones fall back as described.
  // Grounded debris of a saved chunk (Factory's spawnDebris: position, random 0, block,
  // no drop table, grounded). Unset: saved debris is not restored.
  std::function<void(Vec2 position, const BlockData& block)> spawnDebris;
  // The background-light scene (chunk lights and darkness blobs). Unset: a plain Node2D.
  std::function<std::unique_ptr<engine::Node2D>()> makeBackgroundLight;
  // False until the scenario's set-up has run in a game; queued chunks wait meanwhile.
  // Unset: generation may start at once (editor world views, tests).
  std::function<bool()> generationAllowed;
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
  engine::ThreadPool& pool() { return *m_pool; }

  // --- tables
  ChunkOrderedMap<std::shared_ptr<chunkData>> chunks;        // every record that exists
  ChunkOrderedMap<std::shared_ptr<chunkData>> activechunks;  // enabled, in order of enabling
  std::deque<Vec2i> generatingChunks;                         // waiting for a task
  std::deque<CompletedChunk> completedChunks;                 // taken in, waiting for processing
  ChunkOrderedMap<std::shared_ptr<chunkData>> savegame_chunks;  // loaded, waiting for background generation
  engine::Json dmap = engine::Json::object();                 // "dataMap" of the loaded chunks
  LayoutData* layout = nullptr;                               // editor world view only
  double nextTickTime = 0;                                    // water tick clock
  int64_t tickNr = 0;
  std::vector<engine::Ref<engine::Node2D>> removingDarknessLights;
  FrameCounts lastFrame;

  // --- operations
  void init() { clear(); }
  void clear();
  void setLayout(LayoutData* newLayout);
  void clearLayoutMasterTemplate(Vec2i masterCell);
  // Per-frame water scheduling and darkness reveal join here.
  void updateChunks();
  void expandTilemap();
  // First and last chunk covered by that player's view (null: the local view).
  Window getScreenChunkRect(const engine::Node2D* player = nullptr) const;
  static Window activeWindow(const Window& view);
  std::vector<Window> activeWindows() const;

  // Never null: the record is created EMPTY when missing.
  chunkData* getChunk(Vec2i coord);
  chunkData* getChunkWorldPos(Vec2 pixel);
  // Null when no record exists; never creates one.
  chunkData* findChunk(Vec2i coord) const;
  chunkData* findChunkWorldPos(Vec2 pixel) const;

  int getTileData(Vec2i tile) const;
  int getTileDataWorldPos(Vec2 pixel) const;
  int getTileAlignment(Vec2i tile) const;
  void setTile(Vec2i pos, const BlockData* block, const BlockData* removed = nullptr, int alignment = 0);

  bool enableChunk(Vec2i coord);
  bool disableChunk(Vec2i coord);
  // Takes a result in for a chunk that waits for one (GENERATING); one for a chunk that
  // does not is dropped when its turn to be processed comes.
  void generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result);
  void processCompletedChunk(Vec2i coord, const GeneratedChunk& result);
  void clearChunk(Vec2i coord);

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
  static std::vector<Vec2i> chunksAround(Vec2 position, float radius);

  // --- saved chunks (getChunks / setChunks of TileMaps forward here)
  // {"chunks": {"x,y": record}, "dataMap": {"Block": [], "System": [], "Entity": []}}
  engine::Json saveChunks() const;
  // Reads that object; bad parts are logged and skipped.
  void loadChunks(const engine::Json& world);

  // Darkness of a processed chunk: the node (none with darkness off) and its blob table.
  engine::Node2D* generateDarkness(std::map<Vec2i, engine::Ref<engine::Node2D>>& table, Vec2i coord,
                                   const std::vector<Vec2i>& dark, const std::vector<Vec2i>& unrevealed,
                                   chunkData& owner);
  // A light source of the darkness reveal: where it stands, and the object its sight rays
  // pass through (null: none).
  struct DarknessSource {
    Vec2 position;
    const engine::Object* self = nullptr;
  };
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
  void disableChunks(const std::vector<Window>& windows);
  void enableChunks(const std::vector<Window>& windows);
  void submitGeneration();
  void submitTask(chunkData& chunk);
  void onTaskResult(Vec2i coord, std::shared_ptr<GeneratedChunk> result, uint64_t ticket);
  void processCompleted();
  bool isHost() const;
  bool darknessOn() const;
  std::unique_ptr<engine::Node2D> newLight() const;
  // Attaches or detaches the physics grid that mirrors the chunk's data layer.
  void addCollision(chunkData& chunk);
  void removeCollision(chunkData& chunk);
  void freeChunkNodes(chunkData& chunk);
  void freeNode(chunkData& chunk, engine::Node* n);
  chunkData* chunkOfEntity(engine::Node* entity) const;
  void freeDetachedEverywhere();

  Globals& m_globals;
  Visibility& m_visibility;
  MapGenerator& m_generator;
  Layers m_layers;
  engine::TileSetPtr m_tileset;
  engine::TileSetPtr m_dataTileset;
  engine::Ref<engine::PhysicsWorld> m_physics;
  // Shared read-only with running tasks; replaced (never changed) when `dmap` changes.
  std::shared_ptr<const engine::Json> m_dmapSnapshot;
  bool m_shuttingDown = false;
  uint64_t m_nextTicket = 0;
  engine::ConnectionId m_flushConnection = 0;
  bool m_flushConnected = false;
  std::unique_ptr<engine::ThreadPool> m_pool;
};

}  // namespace game
