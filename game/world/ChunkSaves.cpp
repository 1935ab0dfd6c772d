#include "game/world/ChunkSaves.h"

#include <string>

#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkPool.h"
#include "game/world/MapGenerator.h"

namespace game {

using engine::Json;
namespace cc = chunkcoords;

namespace {

// Saves may come back with whole numbers written as reals (3.0). The mask and the four
// numbers of each entity entry are integers to the decoder, so they are made so here;
// entity states stay as they came.
Json wholeNumbers(const Json& record) {
  auto whole = [](Json& v) {
    if (!v.is_number_float()) return;
    if (auto i = engine::json::as<int64_t>(v)) v = *i;
  };
  Json out = record;
  if (Json* mask = out.contains("") ? &out[""] : nullptr) whole(*mask);
  if (out.contains("e") && out["e"].is_array())
    for (Json& entry : out["e"])
      if (entry.is_array())
        for (size_t i = 0; i < entry.size() && i < 4; ++i) whole(entry[i]);
  return out;
}

}  // namespace

Json ChunkSaves::saveChunks(const ChunkPool& chunks) const { return encodeChunks(copyChunks(chunks)); }

ChunkSaves::SaveCopy ChunkSaves::copyChunks(const ChunkPool& chunks) const {
  SaveCopy copy;
  // New names go behind the loaded ones, so records saved as loaded keep valid indices.
  copy.dataMap = Json::object();
  for (const char* key : {"Block", "System", "Entity"}) {
    const Json* loaded = engine::json::find(m_dmap, key);
    copy.dataMap[key] = loaded && loaded->is_array() ? *loaded : Json::array();
  }
  copy.blockNames = blockNames();
  // Sized as the last save: counting first would walk every record once more, and a
  // world rarely loses changed tiles between saves.
  copy.tiles.reserve(m_tilesLastSave + m_tilesLastSave / 8);
  copy.chunks.reserve(chunks.all().size());
  for (const auto& [c, rec] : chunks.all())
    if (std::optional<chunkData::SaveCopy> d = rec->copyForSave(copy.dataMap, copy.tiles))
      copy.chunks.push_back(std::move(*d));
  // A released chunk's record names what it needs in the loaded "dataMap" copied above.
  // A record of the pool at the same place (an entity asked for it) is not built yet and
  // has nothing of its own to save.
  for (const auto& [c, gone] : m_released) {
    if (!gone.hasRecord) continue;
    chunkData::SaveCopy d;
    d.coord = c;
    d.whole = gone.record();
    copy.chunks.push_back(std::move(d));
  }
  m_tilesLastSave = copy.tiles.size();
  return copy;
}

std::shared_ptr<const ChunkSaves::BlockNames> ChunkSaves::blockNames() const {
  static const std::map<int, const BlockData*> none;
  const std::map<int, const BlockData*>& blocks = m_generator.content ? m_generator.content->blocksbyid : none;
  auto nameOf = [](const BlockData& b) -> const std::string& { return b.pan.empty() ? b.name : b.pan; };
  // The cached names still hold when every known block has the same id and name.
  bool same = m_blockNames != nullptr;
  if (same) {
    auto cached = m_blockNames->begin();
    for (const auto& [id, block] : blocks) {
      if (!block) continue;
      if (cached == m_blockNames->end() || cached->first != id || cached->second != nameOf(*block)) {
        same = false;
        break;
      }
      ++cached;
    }
    same = same && cached == m_blockNames->end();
  }
  if (!same) {
    auto names = std::make_shared<BlockNames>();
    for (const auto& [id, block] : blocks)
      if (block) names->emplace(id, nameOf(*block));
    m_blockNames = std::move(names);
  }
  return m_blockNames;
}

Json ChunkSaves::encodeChunks(SaveCopy copy) {
  static const BlockNames none;
  const BlockNames& blockNames = copy.blockNames ? *copy.blockNames : none;
  const chunkData::BlockNames names = [&blockNames](int id) -> const std::string* {
    auto it = blockNames.find(id);
    return it == blockNames.end() ? nullptr : &it->second;
  };
  // Every coordinate comes once, so records are appended: a lookup by key in an ordered
  // object is linear, which made a world of thousands of chunks quadratic to save.
  Json out = Json::object();
  Json::object_t& records = *out.get_ptr<Json::object_t*>();
  records.reserve(copy.chunks.size());
  for (chunkData::SaveCopy& c : copy.chunks)
    records.emplace_back(cc::chunkKey(c.coord), chunkData::encodeSave(c, copy.tiles, copy.dataMap, names));
  return Json{{"chunks", std::move(out)}, {"dataMap", std::move(copy.dataMap)}};
}

std::vector<engine::Vec2i> ChunkSaves::loadChunks(const Json& world, ChunkPool& chunks) {
  std::vector<engine::Vec2i> loaded;
  if (!world.is_object()) {
    engine::Log::warn("Saved chunks: not a dictionary; nothing loaded");
    return loaded;
  }
  const Json* names = engine::json::find(world, "dataMap");
  if (names && !names->is_object()) engine::Log::warn("Saved chunks: \"dataMap\" is not a dictionary; ignored");
  m_dmap = names && names->is_object() ? *names : Json::object();
  const Json* saved = engine::json::find(world, "chunks");
  if (!saved) return loaded;
  if (!saved->is_object()) {
    engine::Log::warn("Saved chunks: \"chunks\" is not a dictionary; nothing loaded");
    return loaded;
  }
  int bad = 0;
  for (auto it = saved->begin(); it != saved->end(); ++it) {
    std::optional<engine::Vec2i> c = cc::parseChunkKey(it.key());
    if (!c || !it->is_object()) {
      ++bad;
      continue;
    }
    chunks.get(*c)->setData(wholeNumbers(*it));
    loaded.push_back(*c);
  }
  if (bad)
    engine::Log::warn("Saved chunks: " + std::to_string(bad) + " chunk(s) with a bad key or record were skipped");
  return loaded;
}

std::optional<Json> ChunkSaves::recordForRelease(const chunkData& chunk) {
  if (!m_dmap.is_object()) m_dmap = Json::object();
  chunkData::SavedTiles tiles;
  // A running task reads its own snapshot of the names (namesForTasks), never m_dmap.
  std::optional<chunkData::SaveCopy> copy = chunk.copyForSave(m_dmap, tiles);
  if (!copy) return std::nullopt;
  std::shared_ptr<const BlockNames> names = blockNames();
  const chunkData::BlockNames lookup = [&names](int id) -> const std::string* {
    auto it = names->find(id);
    return it == names->end() ? nullptr : &it->second;
  };
  return chunkData::encodeSave(*copy, tiles, m_dmap, lookup);
}

Json ChunkSaves::ReleasedChunk::record() const {
  Json out = Json::object();
  if (mask >= 0) out[""] = mask;
  if (rest.is_object())
    for (auto it = rest.begin(); it != rest.end(); ++it) out[it.key()] = *it;
  return out;
}

void ChunkSaves::keepReleased(engine::Vec2i coord, std::optional<Json> record,
                              std::vector<std::pair<engine::Vec2i, WaterCell>> water) {
  ReleasedChunk gone;
  if (record && record->is_object()) {
    gone.hasRecord = true;
    for (auto it = record->begin(); it != record->end(); ++it) {
      if (it.key().empty() && it->is_number_integer()) {
        gone.mask = int32_t(it->get<int64_t>() & 0xFFFF);
        continue;
      }
      if (!gone.rest.is_object()) gone.rest = Json::object();
      gone.rest[it.key()] = std::move(*it);
    }
  }
  water.shrink_to_fit();
  gone.water = std::move(water);
  if (!gone.hasRecord && gone.water.empty()) {
    m_released.erase(coord);
    return;
  }
  m_released.set(coord, std::move(gone));
}

std::optional<ChunkSaves::ReleasedChunk> ChunkSaves::takeReleased(engine::Vec2i coord) {
  ReleasedChunk* gone = m_released.find(coord);
  if (!gone) return std::nullopt;
  ReleasedChunk out = std::move(*gone);
  m_released.erase(coord);
  return out;
}

std::shared_ptr<const Json> ChunkSaves::namesForTasks() {
  if (!m_dmapSnapshot || *m_dmapSnapshot != m_dmap) m_dmapSnapshot = std::make_shared<const Json>(m_dmap);
  return m_dmapSnapshot;
}

}  // namespace game
