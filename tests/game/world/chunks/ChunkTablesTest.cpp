// The flat chunk tables behave as the maps they stand in for: the same entries in the same
// order after any run of sets and erasures.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "game/world/ChunkOrderedMap.h"
#include "game/world/ChunkTileIds.h"
#include "game/world/DarknessCells.h"
#include "game/world/FlatOrderedMap.h"

using engine::Vec2i;

namespace {

// Flattens a table into a vector of pairs in its own iteration order, so comparing two results
// checks the order as well as the contents. It needs nothing but iteration, so it serves both
// kinds of map.
template <class M>
std::vector<std::pair<Vec2i, int>> entries(const M& m) {
  std::vector<std::pair<Vec2i, int>> out;
  for (const auto& [k, v] : m) out.emplace_back(k, v);
  return out;
}

}  // namespace

TEST(FlatOrderedMap, MatchesTheListBackedMapThroughSetsErasuresAndPacking) {
  // Few keys and many erasures pack the holes often; many keys grow the index.
  for (const int keys : {6, 40, 600}) {
    // Seeding with the key count makes each of the three runs repeatable, so a reported step can
    // be reached again.
    std::mt19937 rng{uint32_t(keys)};
    game::ChunkOrderedMap<int> ref;
    game::FlatOrderedMap<int> flat;
    for (int step = 0; step < 20000; ++step) {
      // The x values are centred on zero to cover negative keys. With keys = 6, x runs from -3 to
      // 2 and y from -1 to 1, which gives 18 possible keys.
      const Vec2i k{int(rng() % uint32_t(keys)) - keys / 2, int(rng() % 3) - 1};
      switch (rng() % 4) {
        case 0:
        case 1: ref.set(k, step), flat.set(k, step); break;
        case 2: ASSERT_EQ(ref.erase(k), flat.erase(k)) << "step " << step; break;
        // On an absent key both tables have to start from zero here, so the entry becomes 1 in
        // each.
        default: flat[k] += 1, ref[k] += 1; break;
      }
      ASSERT_EQ(ref.size(), flat.size());
      ASSERT_EQ(ref.contains(k), flat.contains(k));
      // Comparing all entries is costly, so it happens at every 997th step, while size and
      // membership of the touched key are checked at every step.
      if (step % 997 == 0) {
        ASSERT_EQ(entries(ref), entries(flat)) << keys << " keys, step " << step;
        ASSERT_EQ(ref.firstKey(), flat.firstKey());
      }
    }
    EXPECT_EQ(entries(ref), entries(flat));
    EXPECT_EQ(ref.keys(), flat.keys());
    // The copy is initialised before the move in the same declaration, so it still sees the full
    // table.
    game::FlatOrderedMap<int> copy = flat, moved = std::move(flat);
    EXPECT_EQ(entries(copy), entries(ref));
    EXPECT_EQ(entries(moved), entries(ref));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.find({0, 0}), nullptr);
  }
}

TEST(DarknessCells, ReadsLikeAMapOfCellsAndGivesTheSavedMask) {
  std::mt19937 rng(7);
  std::map<Vec2i, int> ref;
  game::DarknessCells cells;
  for (int step = 0; step < 2000; ++step) {
    const Vec2i c{int(rng() % 4), int(rng() % 4)};
    if (rng() % 2) {
      ref[c] = 1;
      cells[c] = {};
    } else {
      ref.erase(c);
      cells.erase(c);
    }
    ASSERT_EQ(cells.size(), ref.size());
    ASSERT_EQ(cells.count(c), ref.count(c));
  }
  std::vector<Vec2i> want, got;
  int mask = 0;
  for (const auto& [c, v] : ref) {
    want.push_back(c);
    // Each cell owns bit x + 4 * y, so cell (3, 1) sets bit 7.
    mask |= 1 << (c.x + 4 * c.y);
  }
  for (const auto& [c, blob] : cells) got.push_back(c);
  EXPECT_EQ(got, want) << "the map's order";
  EXPECT_EQ(cells.mask(), mask);

  // Revealing only cell (1, 2) leaves every bit but bit 9.
  game::DarknessCells all;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) all[{x, y}] = {};
  all.erase(all.find({1, 2}));
  EXPECT_EQ(all.mask(), 65535 - 512);
  EXPECT_EQ(all.size(), 15u);

  // A cell outside the chunk's 4 x 4 is never listed.
  game::DarknessCells outside;
  // By the bit formula alone (4, 0) would land on bit 4, which belongs to cell (0, 1), and (-1, 2)
  // on bit 7, which belongs to (3, 1). Writes out of range therefore must not reach the mask.
  outside[{4, 0}] = {};
  outside[{-1, 2}] = {};
  EXPECT_TRUE(outside.empty());
  EXPECT_EQ(outside.find({4, 0}), outside.end());
}

TEST(ChunkTileIds, AnswersAsTheGeneratorsMapAfterSingleTileChanges) {
  std::mt19937 rng{11};
  game::TileIds ref;
  for (int y = -1; y <= 16; ++y)
    for (int x = -1; x <= 16; ++x)
      if (rng() % 3) ref[{x, y}] = int(rng() % 9) - 1;
  game::ChunkTileIds ids;
  ids = ref;
  for (int step = 0; step < 500; ++step) {
    // Positions run from -2 to 17, one tile further out on each side than the filled range of -1
    // to 16, so changes also create entries beyond it.
    const Vec2i t{int(rng() % 20) - 2, int(rng() % 20) - 2};
    const int id = int(rng() % 9) - 1;
    ref[t] = id;
    ids[t] = id;
    const Vec2i probe{int(rng() % 20) - 2, int(rng() % 20) - 2};
    auto it = ids.find(probe);
    ASSERT_EQ(it != ids.end(), ref.count(probe) == 1);
    // The reference is indexed only once the entry is known to exist, because operator[] on a
    // missing key would insert it and spoil the later comparisons.
    if (it != ids.end()) ASSERT_EQ(it->second, ref[probe]);
    ASSERT_EQ(ids.count(probe), ref.count(probe));
  }
  using Entries = std::vector<std::pair<Vec2i, int>>;
  EXPECT_EQ(Entries(ids.begin(), ids.end()), Entries(ref.begin(), ref.end()));
}
