// The tile layer's cells read back as set, in row order, whether they sit in the flat
// array or, spread too far for it, in the sorted map.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/render/TileLayer.h"

using engine::TileLayer;
using engine::Vec2i;

TEST(TileLayerCells, ReadBackAsSetInRowOrderDenseOrSpreadFar) {
  struct Case {
    const char* name;
    int spread;     // cells land in -spread .. spread on both axes
    bool farCell;   // one cell far away: the rectangle would pass the flat array's bound
  };
  for (const Case c : {Case{"a chunk", 8, false}, Case{"around the origin", 40, false}, Case{"far apart", 8, true}}) {
    std::mt19937 rng(3);
    TileLayer layer;
    std::map<std::pair<int, int>, TileLayer::Cell> ref;  // (y, x)
    auto put = [&](Vec2i p, int tile, bool fx, bool fy, bool tr) {
      layer.setCell(p, tile, fx, fy, tr);
      if (tile < 0) ref.erase({p.y, p.x});
      else ref[{p.y, p.x}] = TileLayer::Cell{tile, fx, fy, tr};
    };
    for (int step = 0; step < 3000; ++step) {
      const int n = 2 * c.spread + 1;
      const Vec2i p{int(rng() % uint32_t(n)) - c.spread, int(rng() % uint32_t(n)) - c.spread};
      const int tile = int(rng() % 6) - 2;  // a third of the writes clear
      put(p, tile, rng() % 2, rng() % 2, rng() % 2);
      if (c.farCell && step == 1500) put({100000, -70000}, 5, true, false, true);
    }
    ASSERT_EQ(layer.cellCount(), ref.size()) << c.name;
    std::vector<Vec2i> want;
    for (const auto& [k, cell] : ref) {
      const Vec2i p{k.second, k.first};
      want.push_back(p);
      ASSERT_EQ(layer.getCell(p), cell.tile) << c.name;
      ASSERT_NE(layer.cellAt(p), nullptr);
      EXPECT_EQ(*layer.cellAt(p), cell) << c.name;
      EXPECT_EQ(layer.getCellAlignment(p), (cell.flipX ? 1 : 0) | (cell.flipY ? 2 : 0) | (cell.transpose ? 4 : 0));
    }
    EXPECT_EQ(layer.usedCells(), want) << c.name;
    EXPECT_EQ(layer.getCell({c.spread + 1, 0}), -1);
    EXPECT_EQ(layer.cellAt({-c.spread - 1, 3}), nullptr);
    layer.clear();
    EXPECT_EQ(layer.cellCount(), 0u);
    EXPECT_TRUE(layer.usedCells().empty());
  }
}

TEST(TileLayerCells, ReservingAnAreaKeepsTheCellsAlreadySet) {
  TileLayer layer;
  layer.setCell({3, -2}, 7, true);
  layer.reserveArea({0, 0}, {16, 16});
  layer.setCell({15, 15}, 9);
  EXPECT_EQ(layer.getCell({3, -2}), 7);
  EXPECT_EQ(layer.getCellAlignment({3, -2}), 1);
  EXPECT_EQ(layer.usedCells(), (std::vector<Vec2i>{{3, -2}, {15, 15}}));
}
