#pragma once
// The record of one chunk of the tile world: its state, its tiles as block ids, its water,
// the nodes that draw it and the entities and debris that stand in it. Stable interface:
// the tile layers and later subsystems code against these fields.
//
// Ownership: while a chunk is enabled its nodes live in the scene (tile layers in their
// drawing groups, entities and debris under the game scene's root) and are owned by their
// parents there. While it is disabled they are detached and this record owns them in
// `detached`; nothing is destroyed on the way out or in.
//
// Threads: `water_mutex` guards `cells`, `active_cells`, `blocks` and `watermesh`. Every
// other field is main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/render/TileLayer.h"
#include "game/content/BlockData.h"
#include "game/world/Chunk.h"
#include "game/world/ChunkOrderedMap.h"
#include "game/world/ChunkState.h"
#include "game/world/ChunkTileIds.h"
#include "game/world/DarknessCells.h"
#include "game/world/FlatOrderedMap.h"
#include "game/world/GeneratedChunk.h"

namespace game {

struct BiomeData;

class chunkData : public Chunk {
 public:
  // Block id -> block record, as the data tile set numbers them.
  using BlocksById = std::map<int, const BlockData*>;

  explicit chunkData(Vec2i c = {}) : coord(c) {}
  chunkData(const chunkData&) = delete;
  chunkData& operator=(const chunkData&) = delete;

  ChunkState state = ChunkState::EMPTY;            // see ChunkState.h
  std::optional<engine::Json> data;                // the saved record loaded for this chunk
  bool active = false;                             // enabled: its nodes are in the scene
  FlatOrderedMap<int> modified;                    // world tile -> block id (-1 removed)
  ChunkOrderedMap<WaterCell> cells;                // world tile -> water
  ChunkOrderedMap<int> active_cells;               // awake water cells; only the keys matter
  ChunkTileIds blocks;                             // world tile -> block id; missing or -1: none
  WaterState water_state = WaterState::IDLE;       // see ChunkState.h
  std::mutex water_mutex;
  engine::Ref<engine::Node2D> watermesh;
  bool updatewater = false;
  Vec2i coord;
  std::vector<engine::Ref<engine::Node>> entities;
  engine::Ref<engine::TileLayer> tilemap_data;     // block ids on the data tile set (collision)
  engine::Ref<engine::TileLayer> tilemap_front;
  engine::Ref<engine::TileLayer> tilemap_back;
  engine::Ref<engine::Node2D> darkness;
  DarknessCells darkness_lights;                   // unrevealed cell -> blob or none
  engine::Ref<engine::TileLayer> tilemap;
  std::vector<engine::Ref<engine::Node2D>> lights;
  const BiomeData* biome = nullptr;
  std::vector<engine::Ref<engine::Node2D>> debris;  // nodes that are also ChunkDebris

  // The saved chunk record, appending new names to the three lists of `dataMap`
  // ("Block", "System", "Entity"); nullopt for a chunk never generated nor saved.
  // `blocksById` names the blocks of `modified`.
  std::optional<engine::Json> getData(engine::Json& dataMap, const BlocksById& blocksById) const;

  // getData in two steps, so a save stalls the main thread only for a copy: `copyForSave`
  // (main thread) takes the plain parts as they are and builds the parts made from nodes
  // (debris and entities, whose names it appends to "System" and "Entity"); `encodeSave`
  // (any thread, on the copy alone) makes the record, appending to "Block".
  // The tiles of `modified` go to a list shared by all the chunks of a save (one buffer
  // instead of one per chunk); the copy keeps where its own run starts and ends.
  using SavedTiles = std::vector<std::pair<Vec2i, int>>;
  struct SaveCopy {
    Vec2i coord;
    std::optional<engine::Json> whole;                // a chunk not generated: its record as it stands
    std::optional<int> darkMask;                      // revealed cells, when not all are
    size_t tilesBegin = 0, tilesEnd = 0;              // its run of `modified` in the shared tiles
    engine::Json nodes;                               // "d" and "e", or null
  };
  // Block id -> the name saved for it; null when the block is unknown.
  using BlockNames = std::function<const std::string*(int id)>;
  std::optional<SaveCopy> copyForSave(engine::Json& dataMap, SavedTiles& tiles) const;
  static engine::Json encodeSave(const SaveCopy& copy, const SavedTiles& tiles, engine::Json& dataMap,
                                 const BlockNames& names);
  void setData(const engine::Json& saved) { data = saved; }

  // --- working members of the chunk world

  // Nodes of this chunk that are out of the scene, each with the parent it left (so an
  // entity goes back where it came from). Owned here until attached again or cleared.
  struct Detached {
    std::unique_ptr<engine::Node> node;
    engine::Ref<engine::Node> formerParent;
  };
  std::vector<Detached> detached;

  // Identifies the generation task whose result this record waits for; a result with
  // another ticket was overtaken (the chunk was cleared or regenerated) and is dropped.
  uint64_t generationTicket = 0;

  // Its generation placed template or biome entities: regenerating it without a saved
  // record would place them again, so it counts as changed when it is released.
  bool placedEntities = false;
  // The water of a released chunk (saved records carry none), taken in instead of the
  // generator's when the chunk is built again.
  std::vector<std::pair<Vec2i, WaterCell>> keptWater;

  // Takes `n` out of its parent into `detached`; false when it has no parent.
  bool detach(engine::Node* n);
  // Gives a detached node to `parent` (its former parent when that still exists and
  // `preferFormer`); false when it is not held here. A node queued for freeing meanwhile
  // is freed instead.
  bool attach(engine::Node* n, engine::Node* parent, bool preferFormer = false);
  bool holds(const engine::Node* n) const;
  // Hands a detached node over to another record (an entity moving between chunks).
  bool moveDetachedTo(engine::Node* n, chunkData& other);
  // Frees one held node at once; false when it is not held here.
  bool freeDetached(engine::Node* n);
  // Frees one of this chunk's nodes: at once when held here, else queued (it is in the
  // scene, owned by its parent). Null: nothing.
  void freeNode(engine::Node* n);

  Vec2 origin() const;
};

}  // namespace game
