// Debris that lands becomes its block's broken variant, decided by the host in a network
// game; peers' messages are checked before anything is placed.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "engine/core/Log.h"
#include "support/DeepJson.h"

using namespace tilemapstest;

TEST(TileMapsDebrisLanding, AFragmentBecomesTheBrokenVariantWhereItLands) {
  struct Case {
    const char* name;
    std::vector<std::pair<Vec2i, const char*>> tiles;
    const char* block;
    Vec2 at;
    Vec2i placedAt;  // where the broken variant appears; x = 99 for nowhere
  };
  // Positions are in world pixels: (12, 20) / 8 is (1.5, 2.5), so tile (1, 2). For (-0.5, -8.5)
  // the floor gives (-1, -2), where cutting off the fraction would give (0, -1).
  const Case cases[] = {
      {"on an empty tile", {}, "rock", {12, 20}, {1, 2}},
      {"inside a solid tile: the one above", {{{1, 2}, "soft"}}, "rock", {12, 20}, {1, 1}},
      {"over grass: grass is not solid", {{{1, 2}, "grass"}}, "rock", {12, 20}, {1, 2}},
      {"solid here and above: nowhere", {{{1, 2}, "soft"}, {{1, 1}, "hard"}}, "rock", {12, 20}, {99, 0}},
      {"a block without a broken variant: nothing", {}, "soft", {12, 20}, {99, 0}},
      {"negative coordinates floor", {}, "rock", {-0.5f, -8.5f}, {-1, -2}},
  };
  for (const auto& c : cases) {
    // Each case gets its own `Hits`, since both the placed blocks and the recorded calls would
    // carry over to the next one.
    Hits h;
    for (const auto& [t, n] : c.tiles) h.grid.put(t, n);
    // The result is false whether or not something was placed, so it can't be used to tell if the
    // fragment became a block.
    EXPECT_FALSE(h.hits->collideDebrisInternal(c.at, h.blocks.named(c.block))) << c.name;
    if (c.placedAt.x == 99) {
      EXPECT_TRUE(h.grid.calls.empty()) << c.name;
    } else {
      // `put` fills the grid without recording a call, so the count covers only what the landing
      // itself placed.
      ASSERT_EQ(h.grid.calls.size(), 1u) << c.name;
      EXPECT_EQ(h.grid.calls[0].tile, c.placedAt) << c.name;
      EXPECT_EQ(h.grid.calls[0].block, h.blocks.named("rubble")) << c.name;
    }
  }
}

TEST(TileMapsDebrisLanding, TheHostPlacesAndGathersLandingsForOneMessageAFrame) {
  Hits h;
  h.networkGame = true;
  h.host = true;
  const BlockData* rock = h.blocks.named("rock");
  // The two landings differ in their last two arguments, yet both are placed at once and both go
  // into the message.
  h.hits->collideDebris({4, 4}, rock, 3, true);
  h.hits->collideDebris({12, 4}, rock, 1, false);
  EXPECT_EQ(h.grid.nameAt({0, 0}), "rubble");
  EXPECT_EQ(h.grid.nameAt({1, 0}), "rubble");
  h.hits->flushCollidingDebris();
  ASSERT_EQ(h.sent.size(), 1u);
  // The message carries the landing positions in world pixels, not tiles, along with the block
  // that broke rather than its broken variant. The receiver works out the tile and the variant
  // itself.
  EXPECT_EQ(h.sent[0], Json::parse(R"([[[4.0, 4.0], "rock"], [[12.0, 4.0], "rock"]])"));
  // Sending empties the list, so a second flush with no landing in between has nothing to send.
  h.hits->flushCollidingDebris();
  EXPECT_EQ(h.sent.size(), 1u) << "an empty list is not sent";
}

TEST(TileMapsDebrisLanding, AClientPlacesNothingUntilTheHostsMessageArrives) {
  Hits h;
  h.networkGame = true;
  h.host = false;
  h.hits->collideDebris({4, 4}, h.blocks.named("rock"), 1, false);
  EXPECT_TRUE(h.grid.calls.empty());
  // The client does not keep the landing for later either; its tile changes only through the
  // host's message.
  EXPECT_TRUE(h.hits->collidingDebris.empty());
  // The second argument says whether the message came from the host.
  h.hits->receiveDebrisCollision(Json::parse(R"([[[4, 4], "rock"]])"), true);
  EXPECT_EQ(h.grid.nameAt({0, 0}), "rubble");
}

TEST(TileMapsDebrisLanding, ASinglePlayerGamePlacesAtOnceAndSendsNothing) {
  Hits h;
  h.hits->collideDebris({4, 4}, h.blocks.named("rock"), 1, false);
  EXPECT_EQ(h.grid.nameAt({0, 0}), "rubble");
  h.hits->flushCollidingDebris();
  EXPECT_TRUE(h.sent.empty());
}

TEST(TileMapsDebrisLanding, LandingsFromAnyoneButTheHostOrMalformedAreRefused) {
  Hits h;
  h.hits->receiveDebrisCollision(Json::parse(R"([[[4, 4], "rock"]])"), false);
  EXPECT_TRUE(h.grid.calls.empty());
  // One good entry among broken ones: only it is placed.
  h.hits->receiveDebrisCollision(Json::parse(R"([
      [[4, 4], "rock"], [[4, 4]], "rock", [[1e300, 4], "rock"], [["a", 4], "rock"],
      [[20, 4], "nosuchblock"], [[12, 4, 9], "rock"], [[28, 4], 7], null])"),
                                 true);
  // A bad entry is skipped without ending the loop. The others fail on a missing name, not being a
  // pair, a coordinate out of range, text as a coordinate, an unknown block, a third coordinate, a
  // number as the name, and null.
  ASSERT_EQ(h.grid.calls.size(), 1u);
  EXPECT_EQ(h.grid.calls[0].tile, (Vec2i{0, 0}));
  // A message that is not a list places nothing, so the count stays at the one call from before.
  h.hits->receiveDebrisCollision(Json::object(), true);
  EXPECT_EQ(h.grid.calls.size(), 1u);
}

TEST(TileMapsDebrisLanding, AMessageNestedTooDeepIsRefusedWhole) {
  Hits h;
  // The first entry is valid and would be placed on its own. Nesting is judged for the message as
  // a whole, so unlike the malformed entries above, one deep entry also stops the good one.
  Json landings = Json::parse(R"([[[4, 4], "rock"]])");
  Json deep = Json::array({testutil::deepJson(), "rock"});
  landings.push_back(std::move(deep));
  engine::LogCapture log;
  h.hits->receiveDebrisCollision(landings, true);
  EXPECT_TRUE(h.grid.calls.empty());
  EXPECT_TRUE(log.contains("nested deeper than 512 levels"));
}

TEST(TileMapsDebrisLanding, AFloodOfLandingsIsBounded) {
  Hits h;
  Json many = Json::array();
  // Entry i lands at x = 8i + 4, the middle of column i. With a tile of its own for each entry, no
  // landing is turned away because an earlier one filled its place, and only the limit can lower
  // the count.
  for (size_t i = 0; i < game::TileHits::MAX_DEBRIS_PER_MESSAGE + 10; ++i)
    many.push_back(Json::array({Json::array({float(i) * 8 + 4, 4}), "rock"}));
  h.hits->receiveDebrisCollision(many, true);
  EXPECT_EQ(h.grid.calls.size(), game::TileHits::MAX_DEBRIS_PER_MESSAGE);
}
