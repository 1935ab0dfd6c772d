// Past the memory budget, disabled chunks are released farthest first and come back from
// the record a save writes, as they were.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "ChunkWorldFixture.h"
#include "game/world/ChangedTiles.h"

using namespace chunkstest;

namespace {

// 40 chunks to the right, so the window around the origin is left completely.
constexpr Vec2 kFarAway{128 * 40, 0};

// What a player could tell apart in one chunk: tiles of every layer, the block ids, the
// unrevealed darkness cells and the water.
struct ChunkPicture {
  // Seven numbers for each tile: the block id, then cell and alignment for the main, back and
  // front layers. The fixed order lets two pictures be compared directly.
  std::vector<int> cells;
  // A set, so the order in which the darkness cells are stored does not count.
  std::set<std::pair<int, int>> dark;
  std::vector<std::pair<Vec2i, double>> water;
  bool operator==(const ChunkPicture&) const = default;
};

// A chunk that is not generated fails the expectation and gives an empty picture, so the test goes
// on to report instead of reading a null record.
ChunkPicture picture(World& w, Vec2i c) {
  ChunkPicture p;
  game::chunkData* rec = w.chunk(c);
  EXPECT_TRUE(rec && rec->state == game::ChunkState::GENERATED);
  if (!rec || !rec->tilemap) return p;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      p.cells.push_back(w.chunks->getTileData({16 * c.x + x, 16 * c.y + y}));
      for (engine::TileLayer* l : {rec->tilemap.get(), rec->tilemap_back.get(), rec->tilemap_front.get()}) {
        p.cells.push_back(l->getCell({x, y}));
        p.cells.push_back(l->getCellAlignment({x, y}));
      }
    }
  for (const auto& [cell, blob] : rec->darkness_lights) p.dark.insert({cell.x, cell.y});
  // The water cells are guarded by this mutex, so it is held while they are copied.
  std::lock_guard lock(rec->water_mutex);
  for (const auto& [t, cell] : rec->cells) p.water.emplace_back(t, cell.amount);
  return p;
}

// With the default budget of 0, no disabled chunk may stay built, so leaving a window is enough to
// force a release. A negative budget turns releasing off.
struct BudgetWorld : World {
  int budget = 0;
  std::vector<std::pair<Vec2, std::string>> spawned;
  BudgetWorld() {
    // Reads the member on each call, so a test can change the budget after construction.
    chunks->chunkBudget = [this] { return budget; };
    // Restored debris lands at once and files itself, as the factory's fragments do.
    chunks->spawnDebris = [this](Vec2 p, const game::BlockData& b) {
      // Keeps where and what was restored, so a test can tell one restored piece from several.
      spawned.emplace_back(p, b.pan);
      auto* f = scene->makeChild<Fragment>(&b);
      f->setPosition(p);
      chunks->addDebris(f);
    };
  }
  // False when either leg fails to settle; the return leg is then not tried.
  bool flyAwayAndBack() {
    look(kFarAway);
    if (!settle(800)) return false;
    look({0, 0});
    return settle(800);
  }
};

}  // namespace

// Gives chunk (0, 0) one change of each kind, pictures it, forces it out of memory and compares it
// after the return. The entity is looked up by its oid, since the old pointer is dead once its
// chunk is released.
TEST(ChunkBudget, AReleasedChunkComesBackAsItWasWithItsChangesEntitiesDebrisAndWater) {
  BudgetWorld w;
  ASSERT_TRUE(w.settle());
  w.chunks->setTile({3, 2}, nullptr);
  w.chunks->setTile({4, 2}, w.block("ore"));
  // Placed half a pixel off on purpose: tiles are 8 pixels wide, so x 40.5 lies in tile 5 and
  // comes back as 5 * 8 = 40.
  Crate* crate = w.makeCrate({40.5f, 48.f});
  ASSERT_NE(crate, nullptr);
  crate->state = Json::array({"half", 7});
  const int oid = crate->oid;
  auto* frag = w.scene->makeChild<Fragment>(w.block("gem"));
  frag->setPosition({20, 30});
  w.chunks->addDebris(frag);
  {
    // The block ends the lock before picture() takes the same mutex.
    game::chunkData* rec = w.chunk({0, 0});
    std::lock_guard lock(rec->water_mutex);
    rec->cells.set({5, 5}, game::WaterCell{0.37, false, 0});
  }
  const ChunkPicture before = picture(w, {0, 0});
  ASSERT_LT(before.dark.size(), 16u) << "the view's centre revealed part of the chunk";

  w.look(kFarAway);
  ASSERT_TRUE(w.settle(800));
  EXPECT_EQ(w.chunk({0, 0}), nullptr) << "its record left the pool";
  const auto* away = w.chunks->released().find({0, 0});
  ASSERT_NE(away, nullptr) << "a changed chunk leaves its saved record";
  EXPECT_TRUE(away->hasRecord);
  EXPECT_EQ(away->water.size(), 1u);
  EXPECT_EQ(w.globals.getEntity(oid), nullptr) << "the entity went with its chunk";
  EXPECT_GT(w.chunks->releaseCount(), 0u);

  w.look({0, 0});
  ASSERT_TRUE(w.settle(800));
  EXPECT_EQ(picture(w, {0, 0}), before);
  auto* back = dynamic_cast<Crate*>(w.globals.getEntity(oid));
  ASSERT_NE(back, nullptr) << "the entity returns under its oid";
  EXPECT_EQ(back->state, Json::array({"half", 7}));
  EXPECT_EQ(back->position(), (Vec2{40, 48})) << "at the corner of its tile, as a save keeps it";
  EXPECT_EQ(back->parent(), w.scene);
  ASSERT_EQ(w.spawned.size(), 1u);
  EXPECT_EQ(w.spawned[0], (std::pair<Vec2, std::string>{{20, 30}, "gem"}));

  // Round and round: nothing piles up or gets lost.
  ASSERT_TRUE(w.flyAwayAndBack());
  EXPECT_EQ(picture(w, {0, 0}), before);
  // One more trip means one more restore. A larger count would mean the fragment had been saved
  // twice.
  EXPECT_EQ(w.spawned.size(), 2u);
  EXPECT_NE(w.globals.getEntity(oid), nullptr);
}

// While a chunk is released, its changes exist only in its released record. Both the save and the
// changed-tiles hash must read that record too, and give the same result as before the flight.
TEST(ChunkBudget, ASaveTakenWhileAChunkIsReleasedStillHoldsItsChanges) {
  BudgetWorld w;
  w.chunks->darknessEnabled = [] { return false; };
  ASSERT_TRUE(w.settle());
  w.chunks->setTile({3, 2}, nullptr);
  w.chunks->setTile({4, 2}, w.block("ore"));
  // Taken while the chunk is still built, as the reference for the save made after its release.
  // Chunks are keyed as "x,y".
  const Json keptBefore = w.chunks->saveChunks()["chunks"]["0,0"];
  const std::string changesBefore = game::changedTilesHash(game::changedTiles(*w.chunks, w.gen));

  w.look(kFarAway);
  ASSERT_TRUE(w.settle(800));
  ASSERT_NE(w.chunks->released().find({0, 0}), nullptr);
  EXPECT_EQ(w.chunks->released().find({-2, -2}), nullptr) << "an unchanged chunk leaves nothing";
  EXPECT_EQ(w.chunk({-2, -2}), nullptr);

  EXPECT_EQ(game::changedTilesHash(game::changedTiles(*w.chunks, w.gen)), changesBefore)
      << "the run report's fingerprint still counts the changes";
  const Json save = w.chunks->saveChunks();
  ASSERT_TRUE(save["chunks"].contains("0,0"));
  EXPECT_EQ(save["chunks"]["0,0"], keptBefore);

  // The save loads into a fresh world with the change in place.
  World fresh;
  fresh.chunks->darknessEnabled = [] { return false; };
  fresh.chunks->loadChunks(save);
  ASSERT_TRUE(fresh.settle(800));
  // -1 is what a cleared tile reads as, so the removal was saved as well as the new ore.
  EXPECT_EQ(fresh.chunks->getTileData({3, 2}), -1);
  EXPECT_EQ(fresh.chunks->getTileData({4, 2}), fresh.block("ore")->id);
}

// The hop moves the window from columns -2..1 to 4..7 and leaves 24 disabled chunks behind. Budget
// -1 keeps all 24 and 0 keeps none. Budget 4 keeps four, and they all come from column 1, the
// nearest one, which has six.
TEST(ChunkBudget, KeepsTheNearestChunksUpToTheBudgetAndReleasesNoneBelowIt) {
  struct Case {
    int budget;
    size_t built;  // disabled chunks still built after the flight
  };
  for (const Case c : {Case{-1, 24}, Case{4, 4}, Case{0, 0}}) {
    BudgetWorld w;
    w.budget = c.budget;
    ASSERT_TRUE(w.settle());
    // A short hop: the chunks left behind are at different distances from the new window.
    w.look({128 * 6, 0});
    ASSERT_TRUE(w.settle(800));
    size_t built = 0;
    for (const auto& [coord, rec] : w.chunks->chunks())
      if (rec->state == game::ChunkState::GENERATED && !rec->active) {
        ++built;
        // Without a limit all four old columns stay, so the column is checked only for a real
        // budget.
        if (c.budget >= 0) EXPECT_EQ(coord.x, 1) << "only the column next to the window stays";
      }
    EXPECT_EQ(built, c.built) << "budget " << c.budget;
  }
}
