#pragma once
// The saved form of the chunk world (getChunks / setChunks of TileMaps forward here):
//   {"chunks": {"x,y": record}, "dataMap": {"Block": [], "System": [], "Entity": []}}
// Each record is what chunkData::getData writes; the name lists of "dataMap" are shared by
// all records. A chunk loaded but not generated again is saved exactly as it was loaded,
// so the names of the loaded "dataMap" keep their places and new names go behind them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "game/world/FlatOrderedMap.h"
#include "game/world/chunkData.h"

namespace game {

class ChunkPool;
class MapGenerator;

class ChunkSaves {
 public:
  // `generator` names the blocks of modified tiles (its content's blocks by id).
  explicit ChunkSaves(const MapGenerator& generator) : m_generator(generator) {}

  // A chunk released from memory (ChunkStreaming.h): the record a save writes for it, kept
  // small (most hold nothing but the darkness mask), and its water. It has no record in
  // the pool until a window reaches it again; saves write it from here.
  struct ReleasedChunk {
    int32_t mask = -1;      // the record's "" entry; -1 when it has none
    engine::Json rest;      // its other entries ("b...", "d", "e"), or null
    bool hasRecord = false; // false: unchanged, only its water is kept
    std::vector<std::pair<engine::Vec2i, WaterCell>> water;
    // The record as a save writes it, entries in the order it was made with.
    engine::Json record() const;
  };
  using Released = FlatOrderedMap<ReleasedChunk>;

  engine::Json saveChunks(const ChunkPool& chunks) const;

  // saveChunks in two steps: the copy is taken on the main thread (plain data, and the
  // parts made from nodes), the text-ready record is built from it alone on any thread.
  // Block id -> the name saved for it.
  using BlockNames = std::map<int, std::string>;
  struct SaveCopy {
    engine::Json dataMap;
    std::vector<chunkData::SaveCopy> chunks;
    chunkData::SavedTiles tiles;  // the modified tiles of all chunks, in runs
    std::shared_ptr<const BlockNames> blockNames;
  };
  SaveCopy copyChunks(const ChunkPool& chunks) const;
  static engine::Json encodeChunks(SaveCopy copy);
  // Gives every well-formed record to its chunk (created when missing) and keeps the
  // loaded "dataMap"; bad parts are logged and skipped. Returns the chunks that got a
  // record, in the order of the file.
  std::vector<engine::Vec2i> loadChunks(const engine::Json& world, ChunkPool& chunks);

  // The record a save would write for `chunk`, its new names appended to the loaded
  // "dataMap" (behind the names already there, so every record kept keeps its indices):
  // what a chunk released from memory keeps until it is built again.
  std::optional<engine::Json> recordForRelease(const chunkData& chunk);
  // Keeps what a released chunk leaves: its record (none for an unchanged chunk) and water.
  void keepReleased(engine::Vec2i coord, std::optional<engine::Json> record,
                    std::vector<std::pair<engine::Vec2i, WaterCell>> water);
  // Hands a released chunk's remains over to be built again (and forgets them); nullopt
  // when the chunk was not released.
  std::optional<ReleasedChunk> takeReleased(engine::Vec2i coord);
  void dropReleased(engine::Vec2i coord) { m_released.erase(coord); }
  void clearReleased() { m_released.clear(); }
  const Released& released() const { return m_released; }

  // "dataMap" of the loaded chunks (an empty dictionary before any load).
  const engine::Json& dmap() const { return m_dmap; }
  // The same names as a copy a generation task may keep reading while the main thread
  // loads again; made anew only when they changed.
  std::shared_ptr<const engine::Json> namesForTasks();

 private:
  const MapGenerator& m_generator;
  engine::Json m_dmap = engine::Json::object();
  std::shared_ptr<const engine::Json> m_dmapSnapshot;
  // The block names of the last save; shared with the writers of earlier saves and made
  // anew only when the content's blocks changed.
  mutable std::shared_ptr<const BlockNames> m_blockNames;
  mutable size_t m_tilesLastSave = 0;  // modified tiles copied by the last save
  Released m_released;
  std::shared_ptr<const BlockNames> blockNames() const;
};

}  // namespace game
