/*
 * Checks how a record's fields are read from JSON, written back and described to the editor. A
 * sample record lists its members once in a fields template, and readFields, writeFields and
 * describeFields all work from that list. Bad input never aborts a load: the value falls back to
 * its default and the field's name is added to the problem list.
 */
#include "game/content/Record.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
// A sub-record needs no base class, only a fields template that names its members.
struct Tile {
  std::string block;
  int fit = 0;
  template <class V>
  void fields(V& v) {
    v.field("block", block, Hint::link("Block"));
    v.field("fit", fit);
  }
};

// Holds one member of each storable kind. Most defaults are not zero, so a default that was kept
// can be told from a value that was cleared.
struct SampleData : RecordT<SampleData> {
  static constexpr std::string_view kSystem = "Sample";
  bool flag = true;
  int count = 3;
  float speed = 1.5f;
  std::string title = "x";
  Vec2 offset{1, 2};
  Vec2i cell{-3, 4};
  Rect2 area{0, 0, 8, 8};
  Color tint{1, 0.5f, 0, 1};
  std::vector<std::string> links;
  std::vector<Tile> tiles;
  std::map<Vec2i, Tile> grid;
  std::optional<int> maybe;
  Json raw = Json::object();
  // The order of these calls matters: problems are reported in this order, whatever the order of
  // the keys in the JSON.
  template <class V>
  void fields(V& v) {
    v.field("flag", flag);
    v.field("count", count, Hint::range(0, 10));
    v.field("speed", speed);
    v.field("title", title, Hint::text(12));
    v.field("offset", offset);
    v.field("cell", cell);
    v.field("area", area);
    v.field("tint", tint);
    v.field("links", links, Hint::link("Block"));
    v.field("tiles", tiles);
    v.field("grid", grid);
    v.field("maybe", maybe);
    v.field("raw", raw);
  }
};
}  // namespace

TEST(RecordFields, EveryFieldKindSurvivesSaveAndLoad) {
  SampleData a;
  a.flag = false;
  a.count = 9;
  a.speed = -0.25f;
  a.title = "rock";
  a.offset = {3.5f, -1};
  a.cell = {-7, 11};
  a.area = {1, 2, 3, 4};
  a.tint = {0.25f, 0.5f, 0.75f, 1};
  // The empty string in the middle must keep its place in the list.
  a.links = {"a", "", "b"};
  a.tiles = {{"stone", 2}, {"", 0}};
  a.grid[{-1, -2}] = {"ore", 5};
  // Zero is a set value and has to be saved, unlike an optional that holds nothing.
  a.maybe = 0;
  a.raw = {{"k", Json::array({1, 2})}};
  // This field comes from the base class, not from the list in SampleData, and must be stored as
  // well.
  a.overrides_package = "base";
  Json j = a.writeFields();
  SampleData b;
  std::vector<std::string> problems;
  b.readFields(j, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(b.writeFields(), j);
  EXPECT_EQ(b.grid.at({-1, -2}).block, "ore");
}

TEST(RecordFields, WrongTypesKeepDefaultsAndAreReported) {
  SampleData d;
  std::vector<std::string> problems;
  // No conversion is attempted: the number 1 is not taken as true, and a list of one number is not
  // a cell.
  d.readFields(Json{{"count", "many"}, {"flag", 1}, {"cell", {1}}, {"title", "ok"}}, &problems);
  EXPECT_EQ(d.count, 3);
  EXPECT_TRUE(d.flag);
  EXPECT_EQ(d.title, "ok");
  EXPECT_EQ(problems, (std::vector<std::string>{"flag", "count", "cell"}));
}

TEST(RecordFields, MissingAndNullStayDistinguishableForOptionalFields) {
  SampleData d;
  d.readFields(Json::object());
  EXPECT_FALSE(d.maybe.has_value());
  // An unset optional leaves its key out of the saved record altogether.
  EXPECT_FALSE(d.writeFields().contains("maybe"));
  d.readFields(Json{{"maybe", 4}});
  EXPECT_EQ(d.maybe, 4);
}

TEST(RecordFields, DescriptionListsHintsAndSubRecordFields) {
  SampleData d;
  Json desc = d.describeFields();
  // Base class fields are described ahead of the record's own.
  EXPECT_EQ(desc[0]["name"], "overrides_package");
  EXPECT_EQ(d.fieldEditor("links")["type"], "Block");
  bool sawTiles = false;
  for (auto& f : desc)
    if (f["name"] == "tiles") {
      sawTiles = true;
      EXPECT_EQ(f["kind"], "array");
      EXPECT_EQ(f["element"]["kind"], "record");
      EXPECT_EQ(f["element"]["fields"][0]["hint"]["type"], "Block");
    }
  EXPECT_TRUE(sawTiles);
}

TEST(RecordFields, OneBadListEntryKeepsTheOthers) {
  SampleData d;
  std::vector<std::string> problems;
  d.readFields(Json{{"tiles", Json::array({Json{{"block", "stone"}, {"fit", 2}}, Json{{"block", 7}}, Json{{"block", "ore"}}})},
                    {"links", Json::array({"a", 3, "b"})}},
               &problems);
  ASSERT_EQ(d.tiles.size(), 3u);
  EXPECT_EQ(d.tiles[0].block, "stone");
  // The wrong entry becomes a default tile instead of being removed, so the entries after it keep
  // their index.
  EXPECT_EQ(d.tiles[1].block, "");
  EXPECT_EQ(d.tiles[2].block, "ore");
  EXPECT_EQ(d.links, (std::vector<std::string>{"a", "", "b"}));
  // A list with a bad entry is reported by its field name, not by the entry's position.
  EXPECT_EQ(problems, (std::vector<std::string>{"links", "tiles"}));
}
