/*
 * Collects the modified tiles of chunks in memory and of released ones, then boils such a list
 * down to one SHA-256 digest. Live chunks give their changes directly, while saved records are
 * decoded through the generator. Blocks are listed by name, not id, so differing id numbers do not
 * matter where the names agree.
 */
#include "game/world/ChangedTiles.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Sha256.h"
#include "game/world/ChunkCoords.h"
#include "game/world/MapGenerator.h"
#include "game/world/TileMapChunks.h"

namespace game {

namespace {

// The pan name wins when it is set. An id without a known block keeps its number, so 7 becomes
// "#7".
std::string blockName(const MapGenerator& generator, int id) {
  if (id < 0) return "";
  if (generator.content) {
    auto it = generator.content->blocksbyid.find(id);
    if (it != generator.content->blocksbyid.end() && it->second)
      return it->second->pan.empty() ? it->second->name : it->second->pan;
  }
  // A block the content no longer has; still a change, and still the same everywhere.
  return "#" + std::to_string(id);
}

void addTiles(std::vector<ChangedTile>& out, const TileIds& tiles, const MapGenerator& generator) {
  for (const auto& [tile, id] : tiles) out.push_back({chunkcoords::chunkOfTile(tile), tile, "block", blockName(generator, id)});
}

}  // namespace

std::vector<ChangedTile> changedTiles(const TileMapChunks& chunks, const MapGenerator& generator) {
  std::vector<ChangedTile> out;
  for (const auto& [coord, rec] : chunks.chunks()) {
    if (!rec) continue;
    // A generated chunk's live map is used even if it also holds saved data; a chunk with neither
    // adds nothing.
    if (rec->state == ChunkState::GENERATED) {
      for (const auto& [tile, id] : rec->modified)
        out.push_back({chunkcoords::chunkOfTile(tile), tile, "block", blockName(generator, id)});
    } else if (rec->data) {
      addTiles(out, generator.decodeSaved(coord, *rec->data, chunks.dmap()).modified, generator);
    }
  }
  // Chunks released from memory keep their changes in their records.
  for (const auto& [coord, gone] : chunks.released())
    if (gone.hasRecord) addTiles(out, generator.decodeSaved(coord, gone.record(), chunks.dmap()).modified, generator);
  return out;
}

// The list is taken by value, so sorting leaves the caller's order alone.
std::string changedTilesHash(std::vector<ChangedTile> tiles) {
  auto key = [](const ChangedTile& t) {
    // Layer and block come last in the key, so entries for the same tile still sort one way.
    return std::tie(t.chunk.x, t.chunk.y, t.tile.x, t.tile.y, t.layer, t.block);
  };
  std::sort(tiles.begin(), tiles.end(), [&](const ChangedTile& a, const ChangedTile& b) { return key(a) < key(b); });
  engine::Sha256 hash;
  // Chunk (0, -1), tile (5, -3) with block "dirt" gives "0,-1 5,-3 5:block 4:dirt" and a newline.
  // Changing this text or the sort key changes the digests, so compared machines must share both.
  for (const ChangedTile& t : tiles) {
    // Names are length-prefixed so that no name can pass for another field.
    const std::string line = std::to_string(t.chunk.x) + "," + std::to_string(t.chunk.y) + " " +
                             std::to_string(t.tile.x) + "," + std::to_string(t.tile.y) + " " +
                             std::to_string(t.layer.size()) + ":" + t.layer + " " + std::to_string(t.block.size()) +
                             ":" + t.block + "\n";
    hash.update(line);
  }
  return hash.hexDigest();
}

}  // namespace game
