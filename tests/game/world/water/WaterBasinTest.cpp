// Water poured into a basin settles flat: one surface row, level to the tile, over full
// rows, and nothing left hanging above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "WaterGrid.h"

using namespace watertest;

namespace {

// A basin 12 tiles wide (x 2..13) with its floor at row 14 and walls from row 3 down, in
// a chunk with generated neighbours on both sides.
WaterGrid basin() {
  WaterGrid g;
  g.add({0, 0});
  g.add({-1, 0});
  g.add({1, 0});
  g.solidRow(14, 0, 15);
  for (int y = 3; y < 14; ++y) {
    g.solid({1, y});
    g.solid({14, y});
  }
  return g;
}

}  // namespace

TEST(WaterBasin, ABasinFilledAndSettledHasOneLevelSurfaceRow) {
  struct Case {
    const char* what;
    double poured;
    std::function<void(WaterGrid&, int step)> fill;
  };
  const Case cases[] = {
      {"three rows dropped in at once", 30, [](WaterGrid& g, int step) {
         if (step == 0)
           for (int x = 2; x < 12; ++x)
             for (int y = 4; y < 7; ++y) g.water({x, y}, 1.0);
       }},
      {"poured in the middle, a tile a step", 30,
       [](WaterGrid& g, int step) {
         if (step < 30) g.water({7, 3}, 1.0);
       }},
      {"poured against the left wall", 20, [](WaterGrid& g, int step) {
         if (step < 20) g.water({2, 3}, 1.0);
       }},
      {"a little, less than a row", 5, [](WaterGrid& g, int step) {
         if (step < 5) g.water({10, 3}, 1.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaterGrid g = basin();
    int steps = 0;
    do {
      c.fill(g, steps);
      g.step({0, 0}, steps);
    } while ((g.awakeCount() > 0 || steps < 30) && ++steps < 3000);
    ASSERT_EQ(g.awakeCount(), 0u) << "still moving after " << steps << " steps";
    std::set<int> partialRows;
    int lowestEmpty = -1;
    for (int y = 3; y < 14; ++y) {
      double lo = 2, hi = -1;
      for (int x = 2; x < 14; ++x) {
        lo = std::min(lo, g.amount({x, y}));
        hi = std::max(hi, g.amount({x, y}));
      }
      if (hi <= 0) lowestEmpty = y;
      else if (lo < game::Water::FULL) partialRows.insert(y);
      EXPECT_LT(hi - lo, 1e-9) << "row " << y << " is not level: " << lo << " to " << hi;
    }
    ASSERT_EQ(partialRows.size(), 1u) << "one surface row; water left " << g.total();
    EXPECT_GT(g.total(), 0.8 * c.poured) << "settling keeps the water";
    const int surface = *partialRows.begin();
    EXPECT_EQ(lowestEmpty, surface - 1) << "empty above the surface, full below it";
    EXPECT_GE(g.amount({2, surface}), game::Water::MIN_AMOUNT);
    for (auto& [p, w] : g.chunk({0, 0})->cells) EXPECT_GE(p.y, surface) << "water left above at " << p.x << "," << p.y;
  }
}

// While the basin fills, the top of every column of water is drawn where its water is: no
// emptied cell is drawn as a flat line above it.
TEST(WaterBasin, FallingWaterLeavesNoLinesAboveIt) {
  WaterGrid g = basin();
  for (int x = 2; x < 12; ++x)
    for (int y = 4; y < 7; ++y) g.water({x, y}, 1.0);
  for (int step = 0; step < 60; ++step) {
    g.step({0, 0}, step);
    std::map<Vec2i, double> amountAt;
    for (auto& [p, w] : g.chunk({0, 0})->cells) amountAt[p] = w.fell ? 1.0 : w.amount;
    const game::ChunkWaterMesh m = game::Water::generateChunkWater(*g.chunk({0, 0}));
    for (size_t k = 0; k + 3 < m.vertices.size(); k += 4) {
      const Vec2i tile{int(m.vertices[k + 2].x) / 8, int(m.vertices[k + 2].y) / 8 - 1};
      ASSERT_TRUE(amountAt.count(tile));
      EXPECT_GE(amountAt[tile], game::Water::MIN_AMOUNT) << "step " << step << " draws a quad at " << tile.x << "," << tile.y;
      EXPECT_LT(m.vertices[k].y, m.vertices[k + 2].y) << "every quad drawn has height";
    }
  }
}
