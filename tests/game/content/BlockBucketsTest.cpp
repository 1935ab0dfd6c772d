/*
 * Checks how a block's JSON entries become picture buckets and flags, and how its record fields
 * are read, clamped, named and written back. Most cases build the block with blockOf, which reads
 * the fields, runs postLoad and then gives entry k the id 100 + k. Buckets are numbered fit + 14 *
 * light level, so plain level-2 pictures sit in bucket 28. Tests of default values start from a
 * bare BlockData instead.
 */
#include <gtest/gtest.h>

#include "BlockTestUtil.h"
#include "engine/core/Log.h"

using blocktest::blockOf;
using game::BlockData;

// The picture flags need a complete set at level 0: a lone "l" or three of the four corners set
// nothing. extendsRight works differently: in the last case a "c1" entry of level 2 turns it on,
// so neither the fit nor the level of an entry keeps its extend from counting.
TEST(BlockBuckets, FlagsFollowTheLevelZeroBuckets) {
  struct Case {
    const char* json;
    bool plain, pair, square, top, bottom, special, right;
  };
  const Case cases[] = {
      {R"({"tiles":[{"spos":[0,0]}]})", true, false, false, false, false, false, false},
      {R"({"tiles":[{"fit":"l"},{"fit":"l"},{"fit":"r"}]})", false, true, false, false, false, false, false},
      {R"({"tiles":[{"fit":"l"}]})", false, false, false, false, false, false, false},
      {R"({"tiles":[{"fit":"tl"},{"fit":"tr"},{"fit":"bl"},{"fit":"br"}]})", false, false, true, false, false, false, false},
      {R"({"tiles":[{"fit":"tl"},{"fit":"tr"},{"fit":"bl"}]})", false, false, false, false, false, false, false},
      {R"({"tiles":[{"fit":"yt"},{"fit":"yb"},{"fit":"s"}]})", false, false, false, true, true, true, false},
      // Pictures of level 1 only do not count for the flags.
      {R"({"tiles":[{"light":1},{"fit":"yt","light":2}]})", false, false, false, false, false, false, false},
      {R"({"tiles":[{"fit":"c1","light":2,"extend":[1,0,0]}]})", false, false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    auto b = blockOf(c.json);
    EXPECT_EQ(b->hasDefaultTiles, c.plain) << c.json;
    EXPECT_EQ(b->hasLeftRightTiles, c.pair) << c.json;
    EXPECT_EQ(b->hasSquareTiles, c.square) << c.json;
    EXPECT_EQ(b->hasTopTiles, c.top) << c.json;
    EXPECT_EQ(b->hasBottomTiles, c.bottom) << c.json;
    EXPECT_EQ(b->hasSpecialTiles, c.special) << c.json;
    EXPECT_EQ(b->extendsRight, c.right) << c.json;
  }
}

TEST(BlockBuckets, EntriesLandInFitTimesLightBucketsInStoredOrder) {
  // Entry 0 goes to bucket 2 ("r" at level 0) and entry 3 to 14 + 12 = 26 ("c3" at level 1).
  // Levels are clamped to 0..2, so -2 joins level 0 and 5 joins level 2, where entries 1 and 5
  // share bucket 28 in list order.
  auto b = blockOf(R"({"tiles":[{"fit":"r"},{"light":5},{"fit":"x"},{"fit":"c3","light":1},{"light":-2},{"light":2}]})");
  EXPECT_EQ(b->tts[2], (std::vector<int>{0}));
  EXPECT_EQ(b->tts[28], (std::vector<int>{1, 5}));  // light 5 counts as level 2
  EXPECT_EQ(b->tts[14 + 12], (std::vector<int>{3}));
  EXPECT_EQ(b->tts[0], (std::vector<int>{4}));
  int total = 0;
  for (const auto& bucket : b->tts) total += int(bucket.size());
  EXPECT_EQ(total, 5);  // the "x" entry is in no bucket but stays in the list
  EXPECT_EQ(b->tiles.size(), 6u);
  EXPECT_EQ(b->tiles[1].light, 2);
  EXPECT_EQ(b->getTileList("x", 0), nullptr);
  ASSERT_NE(b->getTileList("c3", 1), nullptr);
  // An empty fit means plain, and the level asked for is clamped like a stored one, so 9 reads
  // bucket 28.
  EXPECT_EQ(b->getTileList("", 9), &b->tts[28]);
}

TEST(BlockBuckets, BrokenRecordFieldsKeepDefaultsAndNeverCrash) {
  auto b = std::make_unique<BlockData>();
  std::vector<std::string> problems;
  // The text is valid JSON, so parse succeeds; only the types are wrong. readFields reports that
  // through problems and leaves the fields at their defaults.
  b->readFields(engine::json::parse(R"({"tiles":[{"spos":"x","fit":7,"light":"dark"}, 5],
      "hardness":"hard","icon":[1],"drop_table":{"a":1},"sheet":null})")
                    .value(),
                &problems);
  b->postLoad();
  EXPECT_FALSE(problems.empty());
  EXPECT_EQ(b->hardness, 0);
  EXPECT_EQ(b->sheet.name, "tileset");
  EXPECT_FALSE(b->icon.has_value());
  EXPECT_EQ(b->getSingleTileId(3), -1);
  // Broken entries keep their places with default values instead of dropping the whole list.
  EXPECT_EQ(b->tiles.size(), 2u);
}

TEST(BlockBuckets, OutOfRangeEntryValuesAreClamped) {
  auto b = blockOf(R"({"tiles":[{"extend":[-3,2]},{"animlength":20,"light":-1},{"extend":[1,0,0,9]}]})");
  b->tiles[0].id = b->tiles[1].id = b->tiles[2].id = -1;  // ids unset: picks give -1, never garbage
  EXPECT_EQ(b->tiles[0].extendX(), 0);  // negative extends count as none
  EXPECT_EQ(b->tiles[0].extendY(), 2);
  EXPECT_EQ(b->tiles[0].extendZ(), 0);  // missing component
  EXPECT_EQ(b->tiles[1].animlength, 8);
  EXPECT_EQ(b->tiles[1].light, 0);
  // Entry 2's first component of 1 is enough, even with a fourth component too many; entry 0's -3
  // does not count.
  EXPECT_TRUE(b->extendsRight);
  EXPECT_EQ(b->getSingleTileId(3), -1);
}

TEST(BlockRecord, DisplayNameSplitsWordsAndCapitalises) {
  struct Case { const char* name; const char* shown; };
  // A word starts after an underscore or at a capital following a small letter, so "wallX" gives
  // "Wall X" while "ROCK" stays one word. Runs of underscores add no empty words.
  for (Case c : {Case{"defaultBack", "Default Back"}, Case{"iron_ore", "Iron Ore"}, Case{"ROCK", "Rock"},
                 Case{"deepRock_wallX", "Deep Rock Wall X"}, Case{"__a__b", "A B"}, Case{"", ""}}) {
    BlockData b;
    b.name = c.name;
    EXPECT_EQ(b.getDisplayName(), c.shown) << c.name;
  }
}

TEST(BlockRecord, TooltipsNameTheirFields) {
  BlockData b;
  engine::Json t = b.get_tooltips();
  // value() returns "" for an absent key, so a lost tooltip shows up as a plain mismatch.
  EXPECT_EQ(t.value("collider", ""), "If checked, the block is solid.");
  EXPECT_EQ(t.value("drop_table", ""), "If defined, resource drops are chosen from this table.");
  EXPECT_EQ(BlockData::tileData::get_tooltips().value("spos", ""), "Sprite position on sprite sheet.");
  // Every tooltip belongs to a stored field.
  engine::Json fields = b.describeFields();
  for (auto it = t.begin(); it != t.end(); ++it) {
    bool found = false;
    for (auto& f : fields) found = found || f.value("name", "") == it.key();
    EXPECT_TRUE(found) << it.key();
  }
}

TEST(BlockRecord, StoredFieldsRoundTrip) {
  auto b = blockOf(R"({"title":"Rock","collider":true,"special":"fall","drop_chance":0.3,"value":4,
      "icon":{"spos":[2,1]},"drop_table":[{"block":"coal","count":3}],
      "tiles":[{"spos":[1,2],"fit":"tl","light":1,"animlength":3,"extend":[1,0,2]}]})");
  auto c = std::make_unique<BlockData>();
  // The copy starts from defaults, so a field that writeFields drops or readFields ignores makes
  // the two outputs differ.
  c->readFields(b->writeFields());
  EXPECT_EQ(c->writeFields(), b->writeFields());
  ASSERT_TRUE(c->icon.has_value());
  EXPECT_EQ(c->icon->spos, (game::Vec2{2, 1}));
  EXPECT_EQ(c->drop_table.at(0).count, 3);
  EXPECT_EQ(c->tiles.at(0).extendZ(), 2);
  // blockOf set id to 1, yet it is not written: ids are handed out at run time and are no stored
  // field.
  EXPECT_FALSE(b->writeFields().contains("id"));
  // No icon stays absent rather than becoming an icon at (0, 0).
  BlockData plain;
  EXPECT_FALSE(plain.writeFields().contains("icon"));
}
