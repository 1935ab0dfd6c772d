#pragma once
// Blocks written inline for the tile-choice tables; entry k gets tile id 100 + k so that
// expected picks read directly off the entry list.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/render/TileLayer.h"
#include "game/content/BlockData.h"

namespace blocktest {

inline std::unique_ptr<game::BlockData> blockOf(const char* json, int id = 1, const std::string& name = "b") {
  auto b = std::make_unique<game::BlockData>();
  b->name = b->pan = name;
  b->readFields(engine::json::parse(json).value_or(engine::Json::object()));
  b->postLoad();
  for (size_t k = 0; k < b->tiles.size(); ++k) b->tiles[k].id = 100 + int(k);
  b->id = id;
  return b;
}

// A layer stand-in that records what was written.
struct FakeCells : engine::TileCells {
  struct Cell {
    int tile;
    int code;
    bool operator==(const Cell&) const = default;
  };
  std::map<engine::Vec2i, Cell> cells;
  int writes = 0;
  void setCell(engine::Vec2i c, int tile, bool fx, bool fy, bool tr) override {
    ++writes;
    if (tile < 0) cells.erase(c);
    else cells[c] = {tile, game::BlockData::encodeAlignment(fx, fy, tr)};
  }
  int getCell(engine::Vec2i c) const override {
    auto it = cells.find(c);
    return it == cells.end() ? -1 : it->second.tile;
  }
};

}  // namespace blocktest
