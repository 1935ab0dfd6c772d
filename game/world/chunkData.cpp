/*
 * Turns a chunk into its saved record and moves its nodes between the scene and the `detached`
 * list. Saving runs in two steps: copyForSave reads the live fields and nodes, then encodeSave
 * builds the record from that copy and the shared tiles; getData runs one after the other. Both
 * steps may append names to `dataMap` without locking it, so calls that share one must not
 * overlap. The node methods find a held node by its address in `detached`.
 */
#include "game/world/chunkData.h"

#include <algorithm>
#include <string>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "game/content/Record.h"
#include "game/session/Entity.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkDebris.h"

namespace game {

using engine::Json;

namespace {

// The list `key` of the name tables, made an empty list when missing or not a list.
Json& nameList(Json& dataMap, const char* key) {
  if (!dataMap.is_object()) dataMap = Json::object();
  Json& list = dataMap[key];
  if (!list.is_array()) list = Json::array();
  return list;
}

// Saved records refer to names by their position here, so the list may only grow at its end. With
// ["a", "b"], the name "b" gives 1, and a new "c" is appended and gives 2. Entries that are not
// strings never match but keep their place.
int indexIn(Json& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_string() && list[i].get_ref<const std::string&>() == name) return int(i);
  list.push_back(name);
  return int(list.size() - 1);
}

const std::string& keyOf(const Record& r) { return r.pan.empty() ? r.name : r.pan; }

bool alive(const engine::Node* n) { return n && !n->isQueuedForDeletion(); }

// Whole part toward zero, kept inside 0..hi so that a byte or a tile index stays valid
// even for an object that wandered past the edge without being refiled.
int localPart(double v, int hi) {
  // Only NaN differs from itself; clamp would pass it through, and converting it to int is
  // undefined.
  if (!(v == v)) return 0;
  return int(std::clamp(std::trunc(v), 0.0, double(hi)));
}

}  // namespace

Vec2 chunkData::origin() const { return chunkcoords::chunkOrigin(coord); }

std::optional<Json> chunkData::getData(Json& dataMap, const BlocksById& blocksById) const {
  SavedTiles tiles;
  std::optional<SaveCopy> copy = copyForSave(dataMap, tiles);
  if (!copy) return std::nullopt;
  const BlockNames names = [&blocksById](int id) -> const std::string* {
    auto b = blocksById.find(id);
    return b == blocksById.end() || !b->second ? nullptr : &keyOf(*b->second);
  };
  return encodeSave(*copy, tiles, dataMap, names);
}

std::optional<chunkData::SaveCopy> chunkData::copyForSave(Json& dataMap, SavedTiles& tiles) const {
  SaveCopy copy;
  copy.coord = coord;
  if (state != ChunkState::GENERATED) {
    if (!data) return std::nullopt;
    copy.whole = data;
    return copy;
  }

  // A full set of 16 entries leaves the mask out. An empty set still gives one, and encodeSave
  // tests for presence, so a mask of 0 is written too.
  if (darkness_lights.size() < 16) copy.darkMask = int(darkness_lights.mask());
  // Indexes, unlike pointers, stay valid when later chunks make the shared list grow.
  copy.tilesBegin = tiles.size();
  for (const auto& entry : modified) tiles.push_back(entry);
  copy.tilesEnd = tiles.size();
  if (debris.empty() && entities.empty()) return copy;

  Json out = Json::object();
  if (!debris.empty()) {
    Json d = Json::object();
    std::vector<std::pair<std::string, std::string>> perBlock;
    const Vec2 o = origin();
    for (const auto& ref : debris) {
      engine::Node2D* node = ref.get();
      if (!alive(node)) continue;
      auto* frag = dynamic_cast<ChunkDebris*>(node);
      const BlockData* block = frag ? frag->debrisBlock() : nullptr;
      if (!block) continue;
      const Vec2 p = node->position() - o;
      const std::string& pan = keyOf(*block);
      auto g = std::find_if(perBlock.begin(), perBlock.end(), [&](const auto& e) { return e.first == pan; });
      if (g == perBlock.end()) {
        perBlock.emplace_back(pan, std::string());
        g = std::prev(perBlock.end());
      }
      // Each piece adds two bytes, x then y, as offsets from the chunk's origin: (12.9, 130)
      // becomes 12, 127.
      g->second.push_back(char(uint8_t(localPart(p.x, 127))));
      g->second.push_back(char(uint8_t(localPart(p.y, 127))));
    }
    for (const auto& [pan, bytes] : perBlock) d[pan] = engine::base64Encode(bytes);
    if (!d.empty()) out["d"] = std::move(d);
  }

  Json e = Json::array();
  for (const auto& ref : entities) {
    engine::Node* node = ref.get();
    if (!alive(node)) continue;
    Entity* ent = asEntity(node);
    if (!ent || !ent->data) continue;
    const int si = indexIn(nameList(dataMap, "System"), ent->data->system);
    const int ei = indexIn(nameList(dataMap, "Entity"), keyOf(*ent->data));
    Vec2 pos;
    if (auto* n2 = dynamic_cast<engine::Node2D*>(node)) pos = n2->position();
    // The chunk's first tile is subtracted before truncation, which matters left of zero: x = -20
    // in chunk -1 gives -2.5 + 16 = 13.5, so tile 13, where truncating first would give 14.
    const int lx = localPart(double(pos.x) / 8.0 - 16.0 * coord.x, 15);
    const int ly = localPart(double(pos.y) / 8.0 - 16.0 * coord.y, 15);
    Json entry = Json::array({si, ei, ent->oid, lx + 16 * ly});
    if (auto* st = findOperation<StatefulEntity>(node)) entry.push_back(st->getState());
    e.push_back(std::move(entry));
  }
  if (!e.empty()) out["e"] = std::move(e);
  if (!out.empty()) copy.nodes = std::move(out);
  return copy;
}

Json chunkData::encodeSave(const SaveCopy& copy, const SavedTiles& tiles, Json& dataMap, const BlockNames& names) {
  if (copy.whole) return *copy.whole;
  Json out = Json::object();
  if (copy.darkMask) out[""] = *copy.darkMask;

  if (copy.tilesEnd > copy.tilesBegin) {
    // Groups by block id in the order each id first occurs.
    std::vector<std::pair<int, std::string>> groups;
    for (size_t i = copy.tilesBegin; i < copy.tilesEnd; ++i) {
      const auto& [tile, id] = tiles[i];
      // The byte below holds only a local index, so a tile of another chunk would be saved as a
      // wrong tile of this one.
      if (!chunkcoords::tileInChunk(tile, copy.coord)) continue;
      const Vec2i l = chunkcoords::localTile(tile);
      // The 256 local tiles fill one byte exactly: (3, 2) gives 35 and (15, 15) gives 255.
      const char byte = char(uint8_t(l.x + 16 * l.y));
      // Every negative id joins one group, saved under plain "b" with no number.
      const int key = id < 0 ? -1 : id;
      auto g = std::find_if(groups.begin(), groups.end(), [key](const auto& e) { return e.first == key; });
      if (g == groups.end()) {
        groups.emplace_back(key, std::string());
        g = std::prev(groups.end());
      }
      g->second.push_back(byte);
    }
    for (const auto& [id, bytes] : groups) {
      std::string key = "b";
      if (id >= 0) {
        const std::string* name = names ? names(id) : nullptr;
        if (!name) {
          // The tile sets were rebuilt without this block; its tiles come back as generated.
          engine::Log::warn("Chunk " + chunkcoords::chunkKey(copy.coord) + ": modified tiles of unknown block id " +
                            std::to_string(id) + " were not saved");
          continue;
        }
        // The key carries the name's place in "Block", not the id: an id whose name stands third
        // there becomes "b2".
        key += std::to_string(indexIn(nameList(dataMap, "Block"), *name));
      }
      out[key] = engine::base64Encode(bytes);
    }
  }
  if (copy.nodes.is_object())
    for (auto it = copy.nodes.begin(); it != copy.nodes.end(); ++it) out[it.key()] = *it;
  return out;
}

bool chunkData::detach(engine::Node* n) {
  if (!n || !n->parent()) return false;
  engine::Ref<engine::Node> former = n->parent();
  std::unique_ptr<engine::Node> owned = n->parent()->removeChild(n);
  if (!owned) return false;
  detached.push_back(Detached{std::move(owned), former});
  return true;
}

// False can also mean that the node was just freed, so `n` may dangle afterwards; holds() compares
// addresses only and can still be asked.
bool chunkData::attach(engine::Node* n, engine::Node* parent, bool preferFormer) {
  auto it = std::find_if(detached.begin(), detached.end(), [n](const Detached& d) { return d.node.get() == n; });
  if (it == detached.end()) return false;
  if (it->node->isQueuedForDeletion()) {
    // Its owner let it go while it was out of the scene.
    detached.erase(it);
    return false;
  }
  engine::Node* target = parent;
  if (preferFormer && it->formerParent) target = it->formerParent.get();
  if (!target) return false;
  // The entry is gone before addChild runs, so code it sets off cannot find the node still listed
  // as detached.
  std::unique_ptr<engine::Node> owned = std::move(it->node);
  detached.erase(it);
  target->addChild(std::move(owned));
  return true;
}

bool chunkData::holds(const engine::Node* n) const {
  return std::any_of(detached.begin(), detached.end(), [n](const Detached& d) { return d.node.get() == n; });
}

bool chunkData::moveDetachedTo(engine::Node* n, chunkData& other) {
  // Pushing onto the same vector could reallocate it and leave `it` dangling, so a move to itself
  // only reports whether the node is held.
  if (&other == this) return holds(n);
  auto it = std::find_if(detached.begin(), detached.end(), [n](const Detached& d) { return d.node.get() == n; });
  if (it == detached.end()) return false;
  other.detached.push_back(std::move(*it));
  detached.erase(it);
  return true;
}

void chunkData::freeNode(engine::Node* n) {
  if (!n || freeDetached(n)) return;
  n->queueFree();
}

bool chunkData::freeDetached(engine::Node* n) {
  auto it = std::find_if(detached.begin(), detached.end(), [n](const Detached& d) { return d.node.get() == n; });
  if (it == detached.end()) return false;
  std::unique_ptr<engine::Node> owned = std::move(it->node);
  // The entry is erased before the node dies, so a destructor that looks into `detached` does not
  // meet it there.
  detached.erase(it);
  owned.reset();
  return true;
}

}  // namespace game
