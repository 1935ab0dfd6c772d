// The water rule on hand-built chunks: falling, spreading, levelling, settling and the
// way water crosses into neighbour chunks.
#include <gtest/gtest.h>

#include <condition_variable>
#include <optional>
#include <thread>

#include "support/ChunkLockHolder.h"
#include "WaterGrid.h"

using namespace watertest;

namespace {

using Busy = ChunkLockHolder;

}  // namespace

// A cell between two walls: only the way down is open.
TEST(WaterRule, PoursDownIntoTheCellBelow) {
  struct Case {
    double source;
    std::optional<double> below;  // none: no cell there
    bool belowSolid;
    double wantBelow, wantSource;
    bool belowAwake, sourceAwake;
  };
  // In the third row 0.6 over 0.5 makes 1.1: the lower cell takes 0.5 to reach 1 and 0.1 stays
  // above. In the fourth, 0.3 and 0.7 make exactly 1 and the source ends empty.
  const Case cases[] = {
      {1.0, std::nullopt, false, 1.0, 0.0, true, true},
      {0.5, 0.3, false, 0.8, 0.0, true, true},
      {0.6, 0.5, false, 1.0, 0.1, true, true},  // past 0.98 the cell below is filled to 1
      {0.3, 0.7, false, 1.0, 0.0, true, true},
      {1.0, 0.995, false, 0.995, 1.0, false, false},  // a full cell takes nothing; nothing changed
      {1.0, std::nullopt, true, 0.0, 1.0, false, false},
  };
  for (const Case& c : cases) {
    WaterGrid g;
    g.add({0, 0});
    const Vec2i p{4, 4}, b{4, 5};
    g.solid({3, 4});
    g.solid({5, 4});
    g.water(p, c.source);
    // The lower cell starts asleep, so belowAwake can only come from the step.
    if (c.below) g.water(b, *c.below, false);
    if (c.belowSolid) g.solid(b);
    g.step();
    SCOPED_TRACE(testing::Message() << "source " << c.source << " below " << c.below.value_or(-1));
    EXPECT_NEAR(g.amount(b), c.wantBelow, 1e-12);
    EXPECT_NEAR(g.amount(p), c.wantSource, 1e-12);
    EXPECT_EQ(g.awake(b), c.belowAwake);
    EXPECT_EQ(g.awake(p), c.sourceAwake);
    // The flag is checked only where water arrived: the solid row wants nothing below, and the
    // 0.995 cell was full already. A missing cell counts as empty.
    if (c.wantBelow > 0 && !c.belowSolid && c.below.value_or(0) < 0.99) {
      EXPECT_TRUE(g.cell(b)->fell);
    }
  }
}

TEST(WaterRule, AFullCellFallsOneTilePerStepAndTheEmptiedSourceGoes) {
  WaterGrid g;
  g.add({0, 0});
  g.water({4, 2}, 1.0);
  for (int k = 1; k <= 6; ++k) {
    g.step();
    SCOPED_TRACE(k);
    const WaterCell* w = g.cell({4, 2 + k});
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->amount, 1.0);
    EXPECT_TRUE(w->fell);
    EXPECT_EQ(w->flow, 0.0);
    // At k = 1 this would look at row 1, which never held water; at k = 2 it looks at row 2, where
    // the water began.
    if (k >= 2) {
      EXPECT_FALSE(g.cell({4, 2 + k - 2})) << "the emptied source is deleted at its next step";
    }
    EXPECT_LE(g.chunk({0, 0})->cells.size(), 2u);
  }
}

TEST(WaterRule, AFullCellOnAFloorSpreadsHalfRightAndAQuarterLeft) {
  WaterGrid g;
  g.add({0, 0});
  g.solidRow(6, 0, 15);
  g.water({7, 5}, 1.0);
  g.step();
  // The right side goes first and halves the difference to the empty cell, 1.0 to 0.5 and 0.5; the
  // left then halves the remaining 0.5 to 0.25 and 0.25.
  EXPECT_DOUBLE_EQ(g.amount({8, 5}), 0.5);
  EXPECT_DOUBLE_EQ(g.amount({7, 5}), 0.25);
  EXPECT_DOUBLE_EQ(g.amount({6, 5}), 0.25);
  for (Vec2i t : {Vec2i{6, 5}, Vec2i{7, 5}, Vec2i{8, 5}}) EXPECT_TRUE(g.awake(t)) << t.x;
  EXPECT_DOUBLE_EQ(g.cell({8, 5})->flow, 0.5);
  EXPECT_DOUBLE_EQ(g.cell({6, 5})->flow, -0.25);
  EXPECT_DOUBLE_EQ(g.cell({7, 5})->flow, -0.25) << "the last spread (to the left) is the cell's flow";
}

TEST(WaterRule, DroppedWaterSettlesInABasinAndGoesToSleep) {
  WaterGrid g;
  g.add({0, 0});
  g.solidRow(12, 0, 15);
  // Walls in columns 2 and 9 leave six columns, 3 to 8, so the 2.0 of water fits in the bottom row
  // with a third per cell on average.
  for (int y = 4; y < 12; ++y) {
    g.solid({2, y});
    g.solid({9, y});
  }
  g.water({5, 1}, 1.0);
  g.water({6, 1}, 1.0);
  int steps = 0;
  // The limit turns water that never comes to rest into a failed assertion below instead of an
  // endless loop.
  while (g.awakeCount() > 0 && steps < 300) {
    g.step({0, 0}, steps);
    ++steps;
  }
  ASSERT_EQ(g.awakeCount(), 0u) << "still awake after " << steps << " steps";
  for (auto& [p, w] : g.chunk({0, 0})->cells) {
    EXPECT_GT(p.x, 2);
    EXPECT_LT(p.x, 9);
    EXPECT_EQ(p.y, 11) << "settled water lies on the floor";
  }
  // Not exact, since tiny amounts are deleted rather than kept, as the 0.04 cell in the last test
  // shows.
  EXPECT_NEAR(g.total(), 2.0, 0.3);
  // Asleep means untouched.
  const double before = g.total();
  g.step();
  EXPECT_EQ(g.total(), before);
}

TEST(WaterRule, LevellingOverThreeCellsWakesOnTheRightAtASmallerChange) {
  // 0.5 next to 0.08 spreads to 0.29 | 0.29000000000000004, which leaves the near cell
  // just below the source; levelling with 0.2 three cells away then moves 0.03.
  for (int dir : {1, -1}) {
    WaterGrid g;
    g.add({0, 0});
    g.solidRow(6, 0, 15);
    const Vec2i p{7, 5};
    // A wall behind the source leaves dir as the only way to spread.
    g.solid(p + Vec2i{-dir, 0});
    g.water(p, 0.5);
    g.water(p + Vec2i{dir, 0}, 0.08, false);
    g.water(p + Vec2i{3 * dir, 0}, 0.2, false);
    g.step();
    SCOPED_TRACE(dir);
    // 0.5 + 0.08 + 0.2 = 0.78, and a third of that is 0.26.
    EXPECT_NEAR(g.amount(p), 0.26, 1e-12);
    EXPECT_NEAR(g.amount(p + Vec2i{dir, 0}), 0.26, 1e-12);
    EXPECT_NEAR(g.amount(p + Vec2i{3 * dir, 0}), 0.26, 1e-12);
    EXPECT_EQ(g.awake(p + Vec2i{3 * dir, 0}), dir > 0) << "0.03 wakes only on the right (0.01 there, 0.05 left)";
  }
}

TEST(WaterRule, ASolidBlockInAWaterCellPoursAndSpreadsOnceThenTheRestIsDeleted) {
  WaterGrid g;
  g.add({0, 0});
  g.solidRow(6, 0, 15);
  g.water({7, 5}, 1.0);
  // Set after the water, so that block and water share the tile when the step runs.
  g.solid({7, 5});
  g.step();
  EXPECT_FALSE(g.cell({7, 5}));
  EXPECT_FALSE(g.awake({7, 5}));
  // The same shares as on an open floor; the 0.25 that would stay in the middle goes with the
  // deleted cell, so 0.75 is left.
  EXPECT_DOUBLE_EQ(g.amount({8, 5}), 0.5);
  EXPECT_DOUBLE_EQ(g.amount({6, 5}), 0.25);
}

TEST(WaterRule, WaterCrossesIntoTheNeighbourChunkAndWakesItThere) {
  struct Case {
    Vec2i source, target;  // target: where water must arrive, in the neighbour
    Vec2i neighbour;
  };
  const Case cases[] = {
      {{15, 5}, {16, 5}, {1, 0}},    // spreading right
      {{0, 5}, {-1, 5}, {-1, 0}},    // spreading left
      {{4, 15}, {4, 16}, {0, 1}},    // falling
  };
  for (const Case& c : cases) {
    WaterGrid g;
    g.add({0, 0});
    // The side and lower neighbours are all there, because a missing one can put the source to
    // sleep instead.
    g.add({1, 0});
    g.add({-1, 0});
    g.add({0, 1});
    // Floor through the three chunks side by side, x from -16 to 31, so that water in row 5
    // spreads instead of falling.
    if (c.neighbour.y == 0) g.solidRow(6, -16, 31);
    g.water(c.source, 1.0);
    g.step();
    SCOPED_TRACE(testing::Message() << "to " << c.target.x << "," << c.target.y);
    const chunkData* n = g.chunk(c.neighbour);
    // Cells are keyed by world tile, not by their place in the chunk: x = 16 is the first column
    // of chunk (1, 0), x = -1 the last of (-1, 0).
    ASSERT_TRUE(n->cells.find(c.target)) << "the neighbour's own tables hold the cell";
    EXPECT_TRUE(n->active_cells.contains(c.target));
    EXPECT_FALSE(g.chunk({0, 0})->cells.find(c.target));
    EXPECT_NEAR(g.total(), 1.0, 1e-12);
  }
}

TEST(WaterRule, ABusySideNeighbourKeepsTheCellAwakeAndLosesNoWater) {
  for (int64_t timestamp : {0, 1}) {  // with and without the 1 ms second try
    WaterGrid g;
    g.add({0, 0});
    chunkData& right = g.add({1, 0});
    g.solidRow(6, 0, 31);
    // Closes the left side, so the busy chunk is the only way out and the 1.0 must stay whole.
    g.solid({14, 5});
    g.water({15, 5}, 1.0);
    {
      // The constructor returns only once the other thread has the lock, so the step is sure to
      // find it taken. The block ends before the neighbour's table is read and the second step
      // runs.
      Busy busy(right);
      g.step({0, 0}, timestamp);
      EXPECT_TRUE(g.awake({15, 5})) << "left for the next step";
      EXPECT_DOUBLE_EQ(g.amount({15, 5}), 1.0);
    }
    EXPECT_TRUE(right.cells.empty());
    g.step({0, 0}, timestamp);
    EXPECT_DOUBLE_EQ(g.amount({16, 5}), 0.5);
    EXPECT_NEAR(g.total(), 1.0, 1e-12);
  }
}

TEST(WaterRule, AMissingOrUngeneratedNeighbourPutsTheCellToSleepWithItsWater) {
  struct Case {
    Vec2i source;
    Vec2i missing;
    bool generating;  // a record that exists but is not generated yet
  };
  const Case cases[] = {
      {{4, 15}, {0, 1}, false}, {{4, 15}, {0, 1}, true}, {{15, 5}, {1, 0}, false}, {{0, 5}, {-1, 0}, true},
      {{13, 5}, {1, 0}, false},  // three cells to the right lie in the missing chunk
  };
  for (const Case& c : cases) {
    WaterGrid g;
    g.add({0, 0});
    for (Vec2i n : {Vec2i{1, 0}, Vec2i{-1, 0}, Vec2i{0, 1}})
      if (n != c.missing) g.add(n);
    if (c.generating) g.add(c.missing, false);
    if (c.missing.y == 0) g.solidRow(6, -16, 31);
    g.water(c.source, 1.0);
    g.step();
    SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.y);
    EXPECT_FALSE(g.awake(c.source));
    // Water may still move inside the home chunk; only the sum is fixed.
    EXPECT_NEAR(g.total(), 1.0, 1e-12);
  }
}

TEST(WaterRule, BottomRowWaterFallsOnOnceTheChunkBelowIsThereAndWakesIt) {
  WaterGrid g;
  g.add({0, 0});
  g.water({4, 15}, 1.0);
  g.step();
  ASSERT_FALSE(g.awake({4, 15}));
  g.add({0, 1});
  // Without this key the second step would pass the sleeping cell by.
  g.chunk({0, 0})->active_cells.set({4, 15}, 1);  // the border wake-up of the new chunk
  g.step();
  EXPECT_DOUBLE_EQ(g.amount({4, 16}), 1.0);
  EXPECT_TRUE(g.chunk({0, 1})->active_cells.contains({4, 16}));
}

TEST(WaterRule, TinyAndOrphanedEntriesLeaveTheTables) {
  WaterGrid g;
  chunkData& c = g.add({0, 0});
  g.solidRow(6, 0, 15);
  g.water({3, 5}, 0.04);
  c.active_cells.set({9, 5}, 1);  // a key whose cell is gone
  g.step();
  EXPECT_FALSE(g.cell({3, 5}));
  EXPECT_TRUE(c.active_cells.empty()) << "nothing may keep the chunk awake for good";
}
