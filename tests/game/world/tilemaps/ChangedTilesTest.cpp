// The fingerprint of the tiles changed since generation: the same for the same changes
// whatever their order, different for any other change.
#include "game/world/ChangedTiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TileMapsFixture.h"

using namespace tilemapstest;
using game::ChangedTile;
using game::changedTilesHash;

TEST(ChangedTilesHash, DependsOnTheTilesNotOnTheirOrder) {
  const std::vector<ChangedTile> tiles = {
      {{0, 0}, {1, 2}, "block", "brick"}, {{0, 0}, {3, 2}, "block", ""}, {{-1, 0}, {-1, 2}, "block", "stone"}};
  const std::string hash = changedTilesHash(tiles);
  EXPECT_EQ(hash.size(), 64u);
  std::vector<ChangedTile> shuffled = tiles;
  std::reverse(shuffled.begin(), shuffled.end());
  EXPECT_EQ(changedTilesHash(shuffled), hash);
  std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
  EXPECT_EQ(changedTilesHash(shuffled), hash);
  // Each field of a tile counts, and names cannot run into each other.
  const std::vector<std::pair<const char*, ChangedTile>> others = {
      {"chunk", {{1, 0}, {1, 2}, "block", "brick"}},
      {"tile", {{0, 0}, {1, 3}, "block", "brick"}},
      {"layer", {{0, 0}, {1, 2}, "back", "brick"}},
      {"block", {{0, 0}, {1, 2}, "block", "bricks"}},
      {"removed", {{0, 0}, {1, 2}, "block", ""}},
  };
  for (const auto& [what, other] : others) {
    std::vector<ChangedTile> changed = tiles;
    changed[0] = other;
    EXPECT_NE(changedTilesHash(changed), hash) << what;
  }
  EXPECT_NE(changedTilesHash({}), hash);
  EXPECT_EQ(changedTilesHash({}), changedTilesHash({}));
}

namespace {

std::string worldHash(World& w) {
  return changedTilesHash(game::changedTiles(*w.maps->tilemapchunks(), w.maps->mapgenerator));
}

}  // namespace

TEST(ChangedTilesHash, OfAWorldIsTheSameForTheSameChangesMadeInAnyOrderOrLoaded) {
  const Vec2i a{1, 1}, b{2, 1}, c{17, 2};
  World first, second;
  ASSERT_TRUE(first.settle());
  ASSERT_TRUE(second.settle());
  const BlockData* brick = first.block("brick");
  ASSERT_NE(brick, nullptr);
  const std::string untouched = worldHash(first);
  EXPECT_EQ(untouched, changedTilesHash({}));

  game::TileMapChunks* one = first.maps->tilemapchunks();
  one->setTile(a, brick);
  one->setTile(b, nullptr);
  one->setTile(c, brick);
  game::TileMapChunks* two = second.maps->tilemapchunks();
  two->setTile(c, second.block("brick"));
  two->setTile(a, second.block("brick"));
  two->setTile(b, nullptr);
  const std::string hash = worldHash(first);
  EXPECT_NE(hash, untouched);
  EXPECT_EQ(worldHash(second), hash);

  // A world that loaded the saved chunks and has not generated them yet holds the same.
  World loaded;
  loaded.maps->setChunks(first.maps->getChunks());
  EXPECT_EQ(worldHash(loaded), hash);

  // One tile more, or one tile otherwise, and it differs.
  two->setTile(c, nullptr);
  EXPECT_NE(worldHash(second), hash);
  two->setTile(c, second.block("brick"));
  EXPECT_EQ(worldHash(second), hash);
  two->setTile({3, 1}, second.block("brick"));
  EXPECT_NE(worldHash(second), hash);
}
