#pragma once
// The world node of the game scene ("Tilemaps"): the one object through which the rest of
// the game reaches the tiles. It owns the map generator and the chunk world, the drawing
// groups the chunks put their layers in (back walls, water, main and front tiles with the
// entities, darkness, stacked in that order), the light slots and their light map, and the
// construction grid. It drives the chunk world once per frame, answers block and water
// queries, places blocks for building, carries the chunks into and out of the saved world,
// and (through TileHits) takes hits, blasts and debris landings.
//
// The drawing groups are plain nodes drawn by the tree in order; the effects that would
// be shaders are the light map (LightMap) and the flash overlays (BlockEffect).
//
// Network: in a network game the host decides blasts and debris landings and tells the
// clients; the transport is not part of this node, only the send hooks and the checked
// receivers below.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "game/content/BlockData.h"
#include "game/world/BlockQueries.h"
#include "game/world/Hittable.h"
#include "game/world/MapGenerator.h"
#include "game/world/TileContent.h"
#include "game/world/TileGrid.h"
#include "game/world/TileHits.h"

namespace game {

class Collections;
class ConstructionGrid;
class GameInstance;
class Globals;
class LightMap;
class TileMapChunks;
class TileSets;
class Visibility;
class WorldSurface;
struct LayoutData;

class TileMaps : public engine::Node2D, public TileGrid, public Hittable, public DebrisCollider {
 public:
  static constexpr int TILESIZE = 8;
  static constexpr int START_SEED = 12;

  struct Deps {
    Globals& globals;
    Visibility& visibility;
    Collections* collections = nullptr;  // no content: an empty world
    TileSets* tileSets = nullptr;
    GameInstance* gameInstance = nullptr;  // regenerates the world on onRegenerate
    int threads = -1;                      // generation workers; -1 picks, 0 runs at submit
    // Without Collections (tests, tools): the content generation reads, the block view
    // and the tile sets.
    const GenContent* genContent = nullptr;
    TileContent content{};
    engine::TileSetPtr tileset{}, dataTileset{};
  };

  // What goes to the other players; all unset until the network transport exists.
  struct NetworkHooks {
    std::function<void(const TileBlocks& blocks)> sendSetBlocks;
    std::function<void(Vec2i tilepos, int radius, int strength)> sendDestroyTiles;
    std::function<void(const engine::Json& landings)> sendDebrisCollision;
  };

  explicit TileMaps(Deps deps);
  ~TileMaps() override;

  MapGenerator mapgenerator;
  NetworkHooks network;
  // Drops of broken tiles and saved debris (Factory's spawnDebris; the game scene sets it).
  // Unset: nothing drops.
  std::function<void(Vec2 worldpos, int rand, const BlockData& block,
                     const std::vector<BlockData::dropTableData>& dropTable, bool grounded)>
      spawnDebrisHook;
  // Replaces what an explosion record going off does here (tests); unset: explode().
  std::function<void(const Record& explosion, Vec2 worldpos)> explodeHook;
  // The paint scene of projectile and beam hits.
  std::function<std::unique_ptr<engine::Node>()> makePaint;
  // The local player's stat (name, amount added); unset while there is no player.
  std::function<void(const Record& stat, int amount)> addLocalStat;

  TileMapChunks* tilemapchunks() const { return m_chunks; }
  TileHits& hits() { return *m_hits; }
  BlockQueries& blockQueries() { return *m_blocks; }
  LightMap* lightMap() const { return m_lightMap; }
  ConstructionGrid* constructionGrid() const { return m_grid; }
  const TileContent& content() const { return m_content; }
  engine::PhysicsWorld* physicsWorld() const;

  // The drawing groups (see .coord of the chunk world for who fills them).
  WorldSurface* backSurface() const { return m_backSurface; }
  WorldSurface* darknessSurface() const { return m_darknessSurface; }
  engine::Node2D* backContent() const { return m_back; }
  engine::Node2D* backTilemaps() const { return m_backTilemaps; }
  engine::Node2D* lightsGroup() const { return m_lights; }
  engine::Node2D* waterLayer() const { return m_water; }
  engine::Node2D* frontContent() const { return m_front; }
  engine::Node2D* tilemapsGroup() const { return m_tilemaps; }
  engine::Node2D* frontTilemapsGroup() const { return m_frontTilemaps; }
  engine::Node2D* darknessLayer() const { return m_darknessLayer; }

  // --- the world
  void init(int64_t seed, const LayoutData* layout);
  void clear();

  // --- view, lights, grid
  void showConstructionGrid(bool shown, Vec2 worldpos);
  int onSetLightSource(Vec2 pos, engine::Color color, float size, float ttl, int slot = -1);
  void resetLights();
  void onSettingChanged(const std::string& name, const engine::Json& value);
  // Placement of the drawing surfaces for the current view, computed at the end of each
  // frame: top-left tile-aligned offset and size in world pixels, and the pattern drift
  // of the darkness and water ([x, y, scale x, scale y], fractions of 128 pixels).
  Vec2 surfaceOrigin;
  Vec2 surfaceSize;
  engine::Color wpos{0, 0, 0, 0}, wpos2{0, 0, 0, 0};
  void updateSurfaces(double delta);

  // --- blocks
  int getTileDataWorldPos(Vec2 worldpos) const;
  const BlockData* getBlockAtLocation(Vec2 worldpos) const;
  std::vector<const BlockData*> getBlocksAtArea(Vec2 worldpos, int size) const;
  BlockQueries::Selection getBlocks(Vec2i tile, Vec2i area = {1, 1}) const;
  void setBlocks(const TileBlocks& blocks, const TileBlocks& backs, const TileAlignments& alignments,
                 bool multiplayer = false);

  // --- water (never waits for a chunk's lock: busy water counts as none)
  double getWaterAtLocation(Vec2 worldpos) const;
  // The same, but nullopt while a worker holds that chunk's water: the caller can keep
  // what it read before instead of taking a busy chunk for a dry one.
  std::optional<double> tryWaterAtLocation(Vec2 worldpos) const;
  void pushWaterAtLocation(Vec2 worldpos);
  bool deleteWaterAtLocation(Vec2 worldpos);

  // --- saved world: {"chunks": {...}, "dataMap": {...}}
  engine::Json getChunks() const;
  void setChunks(const engine::Json& world);

  // --- hits, blasts and debris
  bool hit(Vec2 position, Vec2 velocity, engine::Node* by, double charge = 1.0) override;
  void destroyTiles(Vec2i tilepos, int radius, int strength);
  void destroyTile(Vec2i tile, bool drop = true);
  void spawnDebris(Vec2i tile, const BlockData* block);
  void collideDebris(Vec2 position, const BlockData* block, int count, bool share) override;
  bool collideDebrisInternal(Vec2 position, const BlockData* block);
  // Sets an explosion record off under the game scene (this node's parent), through the
  // record's registered scene; `cause` is the body whose tool widens it. The blast's node,
  // or null (no record of that system, no parent, no scene registered).
  engine::Node* explode(const Record& explosion, Vec2 worldpos, engine::Node* cause = nullptr);
  // An explosion's tile damage: in a network game only the host breaks tiles and tells
  // the clients; a single-player game breaks them at once.
  void blast(Vec2i tilepos, int radius, int strength);
  // Peer messages. Refused unless they come from the host; bad values are logged and
  // skipped. {"tilepos": [x, y], "radius", "strength"}.
  void receiveDestroyTiles(const engine::Json& data, bool fromHost);
  void receiveDebrisCollision(const engine::Json& landings, bool fromHost);

  // --- TileGrid (the chunk world's tiles)
  int getTileData(Vec2i tile) const override;
  int getTileAlignment(Vec2i tile) const override;
  void setTile(Vec2i tile, const BlockData* block, const BlockData* removed = nullptr, int alignment = 0) override;

  void enterTree() override;
  void exitTree() override;
  void ready() override;
  void process(double delta) override;

 private:
  bool isNetworkGame() const;
  bool isHost() const;
  void refreshContent();
  void applyTileSets();
  engine::TileSetPtr tileset() const;
  engine::TileSetPtr dataTileset() const;

  Globals& m_globals;
  Visibility& m_visibility;
  Collections* m_collections;
  TileSets* m_tileSets;
  GameInstance* m_gameInstance;
  const GenContent* m_fixedGenContent;
  engine::TileSetPtr m_fixedTileset, m_fixedDataTileset;
  TileContent m_content;
  // What generation reads; rebuilt only while no task runs (init).
  std::unique_ptr<GenContent> m_genContent;
  std::unique_ptr<TileHits> m_hits;
  std::unique_ptr<BlockQueries> m_blocks;
  TileMapChunks* m_chunks = nullptr;
  engine::PhysicsWorldNode* m_ownPhysics = nullptr;
  engine::Ref<engine::PhysicsWorldNode> m_physics;
  engine::Node2D *m_back = nullptr, *m_backTilemaps = nullptr, *m_lights = nullptr, *m_water = nullptr;
  engine::Node2D *m_front = nullptr, *m_tilemaps = nullptr, *m_frontTilemaps = nullptr;
  engine::Node2D* m_darknessLayer = nullptr;
  WorldSurface *m_backSurface = nullptr, *m_darknessSurface = nullptr;
  engine::Node2D *m_backLayer = nullptr, *m_middle = nullptr, *m_frontLayer = nullptr, *m_top = nullptr;
  LightMap* m_lightMap = nullptr;
  ConstructionGrid* m_grid = nullptr;
  // Generation waits for the scenario's set-up in a game (it reads the scenario's maps).
  bool m_scenarioReady = false;
};

}  // namespace game
