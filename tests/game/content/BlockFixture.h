/*
 * Constructing a BlockSet does the whole load in passes: all blocks are read into owned, then each
 * is connected, then the tile sets are built from raw pointers to them. Reading everything first
 * lets a block link to one that comes later in the JSON.
 */
#pragma once
// A small block set on the fixture sheet (32 x 16 pixels, 4 x 2 cells), loaded through the
// records' own field lists, linked with a lookup of its own and built into tile sets.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/content/BlockData.h"
#include "game/content/SheetData.h"
#include "game/content/TileSets.h"

namespace blocktest {

inline std::string fixtureDir() { return std::string(KORVAN_FIXTURES) + "/blocks"; }

inline std::unique_ptr<game::BlockData> makeBlock(const std::string& name, const engine::Json& fields) {
  auto b = std::make_unique<game::BlockData>();
  b->name = b->pan = name;
  b->readFields(fields);
  b->postLoad();
  return b;
}

struct BlockSet {
  game::SheetData sheet;
  std::vector<std::unique_ptr<game::BlockData>> owned;
  // Declared after sheet and owned, so it is destroyed before the records it was built from.
  game::TileSets sets;

  BlockSet() {
    sheet.name = sheet.pan = "tileset";
    sheet.file = "sheet.png";
    sheet.tile_count = {4, 2};
    sheet.connectPaths(fixtureDir(), "");
    auto text = engine::files::readText(fixtureDir() + "/blocks.json");
    // An unreadable or broken file becomes an empty object: the set then has no blocks and block()
    // returns null.
    engine::Json all = engine::json::parse(text.value_or("{}")).value_or(engine::Json::object());
    for (auto it = all.begin(); it != all.end(); ++it) owned.push_back(makeBlock(it.key(), it.value()));
    // Both sheet names give the same fixture sheet. The lambda captures this, so it may only be
    // used while the set is alive.
    game::RecordLookup find = [this](std::string_view sys, std::string_view n) -> game::Record* {
      if (sys == "Spritesheet" && (n == "tileset" || n == "icons")) return &sheet;
      if (sys == "Block") return block(std::string(n));
      return nullptr;
    };
    game::TileSets::BlockList list;
    for (auto& b : owned) {
      b->connect(find);
      list.emplace_back(b->name, b.get());
    }
    sets.setBlocks(std::move(list), nullptr);
    sets.loading = false;
    sets.updateAllTilesets(false);
  }
  game::BlockData* block(const std::string& n) const {
    for (auto& b : owned)
      if (b->name == n) return b.get();
    return nullptr;
  }
};

}  // namespace blocktest
