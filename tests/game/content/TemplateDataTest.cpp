/*
 * Checks how an 8 by 8 block template is turned, stamped, painted, saved and previewed. Block
 * names are the stored form: connect resolves them into pointer lists, getAllBlocks and
 * getBlocksInPos read those into maps keyed by position, and setData edits the pointers and
 * orientation codes. preSave turns the pointers back into names, so it has to run before
 * writeFields, and connect has to run again after names are edited by hand. The fixture supplies a
 * store of named blocks and a helper that returns a template already connected.
 */
#include "game/content/TemplateData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "WorldFixture.h"
#include "engine/core/Json.h"

using namespace game;
using worldtest::Store;

namespace {

struct TemplateFixture : testing::Test {
  Store store;
  BlockData& rock = store.block("rock");
  BlockData& pipe = store.block("pipe", /*aligns=*/true);
  BlockData& ore = store.block("ore");
  BlockData& wall = store.block("wall");
  BlockData& defaultBack = store.block("defaultBack");

  // Both name lists start as 64 empty strings and are indexed row by row, y * 8 + x, so cell (2,
  // 1) is entry 10. The template is connected before it is returned; a test that changes the names
  // afterwards has to connect again.
  TemplateData make(std::vector<std::pair<Vec2i, std::string>> cells, std::map<Vec2i, int> codes = {}) {
    TemplateData t;
    t.blocks.assign(64, "");
    t.backs.assign(64, "");
    for (auto& [p, n] : cells) t.blocks[size_t(p.y * 8 + p.x)] = n;
    t.alignments = std::move(codes);
    t.connect(store.lookup());
    return t;
  }
};

}  // namespace

// The stamp's picture equals transposing first and then flipping, the order in which a tile
// layer applies a cell's flags.
TEST(TemplateOrientation, EachCodeTakesTheSourceCellOfItsTable) {
  using F = Vec2i (*)(int, int);
  // Each entry maps a target cell to the source cell it is read from. Bit 1 flips x, bit 2 flips y
  // and bit 4 transposes. Reading backwards reverses the order, so the flip is undone first and
  // the swap second: for code 5, target (0, 0) becomes (7, 0) and then source (0, 7).
  const F table[8] = {
      [](int x, int y) { return Vec2i{x, y}; },         [](int x, int y) { return Vec2i{7 - x, y}; },
      [](int x, int y) { return Vec2i{x, 7 - y}; },     [](int x, int y) { return Vec2i{7 - x, 7 - y}; },
      [](int x, int y) { return Vec2i{y, x}; },         [](int x, int y) { return Vec2i{y, 7 - x}; },
      [](int x, int y) { return Vec2i{7 - y, x}; },     [](int x, int y) { return Vec2i{7 - y, 7 - x}; },
  };
  for (int code = 0; code < 8; ++code)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(orientedSourceCell({x, y}, code, 8), table[code](x, y)) << code;
}

TEST_F(TemplateFixture, StampsEveryCellFromItsOrientedSource) {
  // Three marked cells tell flips and transposes apart.
  TemplateData t = make({{{0, 0}, "rock"}, {{1, 0}, "ore"}, {{0, 2}, "wall"}});
  for (int code = 0; code < 8; ++code) {
    TileBlocks blocks, backs;
    TileAlignments codes;
    // The negative origin checks that target positions are the origin plus the cell offset, with
    // no assumption that world coordinates start at zero.
    t.getAllBlocks({-16, 40}, code, blocks, backs, codes);
    // Only three cells hold a block, yet 64 entries are expected, since empty cells are written
    // too, as null.
    ASSERT_EQ(blocks.size(), 64u);
    ASSERT_EQ(codes.size(), 64u);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const Vec2i src = orientedSourceCell({x, y}, code, 8);
        EXPECT_EQ(blocks.at({-16 + x, 40 + y}), t.block_datas[size_t(src.y * 8 + src.x)]) << code;
      }
  }
}

TEST_F(TemplateFixture, LoneCornerBlockLandsInTheCornerOfEachCode) {
  TemplateData t = make({{{0, 0}, "rock"}});
  // Transposing leaves cell (0, 0) where it is, so codes 4 to 7 repeat the corners of 0 to 3 and
  // the flips alone move the block. Code 3 puts it at (16 + 7, 8 + 7) = (23, 15).
  const Vec2i expected[8] = {{16, 8}, {23, 8}, {16, 15}, {23, 15}, {16, 8}, {23, 8}, {16, 15}, {23, 15}};
  for (int code = 0; code < 8; ++code) {
    TileBlocks blocks, backs;
    TileAlignments codes;
    t.getAllBlocks({16, 8}, code, blocks, backs, codes);
    for (auto& [p, b] : blocks) EXPECT_EQ(b != nullptr, p == expected[code]) << "code " << code << " at " << p.x << "," << p.y;
  }
}

// The stamp's code combines with an aligning block's own code (table of the combination
// rule: flips and transpose are xor-ed; two transposes invert both flips).
TEST_F(TemplateFixture, AligningBlocksCombineTheirCodeWithTheStamp) {
  struct Case {
    int cellCode;
    int expected[8];  // by stamp code 0..7
  };
  // Cell code 4 with stamp 1 gives 4 xor 1 = 5. With stamp 4 both sides transpose: 4 xor 4 = 0,
  // and inverting both flips turns that into 3. The order of the arguments matters: cell 4 with
  // stamp 1 gives 5, but cell 1 with stamp 4 is not covered by this table.
  const Case cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {2, {2, 3, 0, 1, 6, 7, 4, 5}},
      {4, {4, 5, 6, 7, 3, 2, 1, 0}},
      {7, {7, 6, 5, 4, 0, 1, 2, 3}},
  };
  for (const auto& c : cases)
    for (int stamp = 0; stamp < 8; ++stamp) {
      SCOPED_TRACE(testing::Message() << "cell code " << c.cellCode << ", stamp " << stamp);
      EXPECT_EQ(BlockData::combineAlignments(c.cellCode, stamp), c.expected[stamp]);
      for (const char* name : {"pipe", "rock"}) {
        TemplateData t = make({{{3, 3}, name}}, c.cellCode ? std::map<Vec2i, int>{{{3, 3}, c.cellCode}} : std::map<Vec2i, int>{});
        TileBlocks blocks, backs;
        TileAlignments codes;
        t.getAllBlocks({0, 0}, stamp, blocks, backs, codes);
        // One cell of the template is filled, so the single non-null entry is where the block
        // landed. If none is found, (-1, -1) stays and the assertion below stops the test before
        // codes.at is reached.
        Vec2i dst{-1, -1};
        for (auto& [p, b] : blocks)
          if (b) dst = p;
        ASSERT_EQ(orientedSourceCell(dst, stamp, 8), (Vec2i{3, 3}));
        // A non-aligning block keeps its own code whatever the stamp.
        EXPECT_EQ(codes.at(dst), std::string(name) == "pipe" ? c.expected[stamp] : c.cellCode) << name;
      }
    }
}

TEST_F(TemplateFixture, EmptyBacksTakeTheDefaultBackAndEmptyFrontsStayWritten) {
  TemplateData t = make({{{0, 0}, "rock"}});
  // Entry 9 is cell (1, 1), as 1 * 8 + 1 = 9. The name is set after make has connected the
  // template, so the call below is needed to resolve it.
  t.backs[9] = "wall";
  t.connect(store.lookup());
  TileBlocks blocks, backs;
  TileAlignments codes;
  t.getAllBlocks({0, 0}, 0, blocks, backs, codes);
  EXPECT_EQ(backs.at({1, 1}), &wall);
  EXPECT_EQ(backs.at({5, 5}), &defaultBack);
  // The key has to exist even though its value is null: an empty front is written as an empty
  // cell, which differs from leaving the position out of the map.
  EXPECT_TRUE(blocks.count({5, 5}));
  EXPECT_EQ(blocks.at({5, 5}), nullptr);
  EXPECT_EQ(codes.at({5, 5}), 0);

  // Without a "defaultBack" record empty backs stay none, for the noise back wall.
  Store bare;
  bare.block("rock");
  TemplateData u;
  // One name is given instead of 64 and no backs at all, so connect and the stamp also have to
  // cope with short lists.
  u.blocks = {"rock"};
  u.connect(bare.lookup());
  TileBlocks b2, k2;
  TileAlignments a2;
  u.getAllBlocks({0, 0}, 0, b2, k2, a2);
  EXPECT_EQ(k2.at({0, 0}), nullptr);
}

TEST_F(TemplateFixture, SingleCellLookupIsUnturnedAndBounded) {
  TemplateData t = make({{{2, 1}, "rock"}}, {{{2, 1}, 5}});
  struct Case {
    Vec2i pos;
    bool writes;
    bool writesCode;
  };
  // Position (8, 0) would give index 8, which lies inside the list but belongs to cell (0, 1), so
  // each axis needs its own bounds check. Cell (4, 4) writes an empty front and the default back
  // but no code, unlike getAllBlocks, which writes a code of 0 for such cells.
  for (const Case& c : {Case{{2, 1}, true, true}, Case{{4, 4}, true, false}, Case{{8, 0}, false, false},
                        Case{{0, -1}, false, false}, Case{{7, 7}, true, false}}) {
    TileBlocks blocks, backs;
    TileAlignments codes;
    t.getBlocksInPos(c.pos, blocks, backs, codes);
    EXPECT_EQ(blocks.size(), c.writes ? 1u : 0u) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(codes.size(), c.writesCode ? 1u : 0u) << c.pos.x << "," << c.pos.y;
    if (c.writes) {
      EXPECT_EQ(backs.at(c.pos), &defaultBack);
    }
  }
  TileBlocks blocks, backs;
  TileAlignments codes;
  t.getBlocksInPos({2, 1}, blocks, backs, codes);
  EXPECT_EQ(blocks.at({2, 1}), &rock);
  EXPECT_EQ(codes.at({2, 1}), 5);
}

TEST_F(TemplateFixture, PaintingReportsTheChangedListOnlyOnChange) {
  TemplateData t = make({});
  struct Step {
    Vec2i pos;
    const BlockData* data;
    std::string field;
    int code;
    std::string result;
  };
  // The steps run in order on one template, so each result depends on those before it. The return
  // value names the list that changed, or is empty when nothing did. The fifth step passes code 3
  // because front and back share the cell's code.
  const Step steps[] = {
      {{1, 1}, &rock, "blocks", 0, "block_datas"},
      {{1, 1}, &rock, "blocks", 0, ""},             // same block, same code
      {{1, 1}, &rock, "blocks", 3, "block_datas"},  // same block, new code
      {{1, 1}, &rock, "blocks", 3, ""},
      {{1, 1}, &wall, "backs", 3, "back_datas"},    // the code belongs to the cell
      {{1, 1}, &wall, "backs", 3, ""},
      {{1, 1}, nullptr, "blocks", 0, "block_datas"},
      {{8, 1}, &rock, "blocks", 0, ""},              // outside
      {{1, -1}, &rock, "blocks", 0, ""},
      {{2, 2}, &rock, "", 0, ""},                    // no field
      {{2, 2}, nullptr, "blocks", 0, ""},            // already empty
  };
  for (const auto& s : steps) {
    EXPECT_EQ(t.setData(s.pos, s.data, s.field, s.code), s.result) << s.field << " " << s.pos.x << "," << s.pos.y;
  }
  EXPECT_EQ(t.block_datas[9], nullptr);
  EXPECT_EQ(t.back_datas[9], &wall);
  EXPECT_FALSE(t.alignments.count({1, 1}));  // cleared with code 0
}

TEST_F(TemplateFixture, SavesSixtyFourNamesPerListAndLoadsThemBack) {
  TemplateData t;
  t.category = "caves";
  t.blocks = {"rock", "", "ore"};                      // short: padded
  t.backs = std::vector<std::string>(70, "wall");      // long: cut
  t.alignments = {{{2, 0}, 4}, {{7, 7}, 1}};
  t.connect(store.lookup());
  // Painting changes the pointer list and the code; the name at entry 6 * 8 + 5 = 53 is brought up
  // to date by preSave, which is why that comes before writeFields.
  t.setData({5, 6}, &pipe, "blocks", 6);
  t.preSave();
  Json saved = t.writeFields();
  ASSERT_EQ(saved["blocks"].size(), 64u);
  ASSERT_EQ(saved["backs"].size(), 64u);
  EXPECT_EQ(saved["blocks"][0], "rock");
  EXPECT_EQ(saved["blocks"][1], "");
  EXPECT_EQ(saved["blocks"][63], "");
  EXPECT_EQ(saved["blocks"][6 * 8 + 5], "pipe");
  EXPECT_EQ(saved["backs"][63], "wall");
  EXPECT_EQ(saved["alignments"], (Json{{"2,0", 4}, {"5,6", 6}, {"7,7", 1}}));

  TemplateData back;
  std::vector<std::string> problems;
  back.readFields(saved, &problems);
  EXPECT_TRUE(problems.empty());
  back.connect(store.lookup());
  // The loaded copy runs through connect and preSave too, so the names rebuilt from its pointers,
  // and not merely those just read, have to match the first save.
  back.preSave();
  EXPECT_EQ(back.writeFields(), saved);
  EXPECT_EQ(back.block_datas[2], &ore);
  EXPECT_EQ(back.block_datas[6 * 8 + 5], &pipe);
}

// A block whose package is missing must not be wiped from the file by the next save.
TEST_F(TemplateFixture, UnresolvedBlockNamesSurviveASave) {
  TemplateData t = make({{{0, 0}, "modpack.crystal"}, {{1, 0}, "rock"}, {{2, 0}, "modpack.gone"}});
  t.backs[5] = "modpack.moss";
  t.connect(store.lookup());
  EXPECT_EQ(t.block_datas[0], nullptr);
  t.setData({2, 0}, &ore, "blocks");  // painting over a cell replaces the lost name
  t.preSave();
  EXPECT_EQ(t.blocks[0], "modpack.crystal");
  EXPECT_EQ(t.blocks[1], "rock");
  EXPECT_EQ(t.blocks[2], "ore");
  EXPECT_EQ(t.backs[5], "modpack.moss");
  // Clearing the cell on purpose does drop the name.
  EXPECT_EQ(t.setData({0, 0}, nullptr, "blocks", 0), "block_datas");
  t.preSave();
  EXPECT_EQ(t.blocks[0], "");
}

TEST_F(TemplateFixture, ReadsATemplateFile) {
  std::ifstream in(std::string(KORVAN_FIXTURES) + "/worldrecords/arch.json");
  // If the file cannot be opened the text is empty, parsing gives no value and the assertion below
  // ends the test before the result is dereferenced.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto j = engine::json::parse(text);
  ASSERT_TRUE(j.has_value());
  TemplateData t;
  t.readFields(*j);
  t.connect(store.lookup());
  TileBlocks blocks, backs;
  TileAlignments codes;
  t.getAllBlocks({0, 0}, 1, blocks, backs, codes);
  EXPECT_EQ(blocks.at({7, 7}), &rock);   // source (0, 7)
  EXPECT_EQ(blocks.at({0, 7}), &pipe);   // source (7, 7)
  EXPECT_EQ(codes.at({0, 7}), 3);        // aligning pipe: 2 combined with 1
}

TEST_F(TemplateFixture, PreviewColoursEachCellByItsFrontBlock) {
  BlockData& placeholder = store.block("default");
  BlockData& grass = store.block("grass");
  // Grass has both top tiles and a collider and is expected red, so the top tiles take precedence
  // over the collider's white. Rock has just the collider and shows that white.
  grass.hasTopTiles = true;
  grass.collider = true;
  BlockData& vine = store.block("vine");
  vine.hasBottomTiles = true;
  rock.collider = true;
  TemplateData t = make({{{0, 0}, "default"}, {{1, 0}, "grass"}, {{2, 0}, "vine"}, {{3, 0}, "rock"}, {{4, 0}, "ore"}});
  (void)placeholder;
  engine::Image img = t.getPrevewTexture();
  ASSERT_EQ(img.size(), (Vec2i{8, 8}));
  // From x = 0: the block called "default", top tiles, bottom tiles, collider alone, a block with
  // none of these, and an empty cell. The last two are both black, so the preview does not tell
  // them apart.
  const engine::Rgba8 expected[] = {{128, 0, 128, 255}, {255, 0, 0, 255}, {0, 255, 0, 255},
                                    {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(img.pixel(x, 0), expected[x]) << x;
  EXPECT_EQ(img.pixel(7, 7), (engine::Rgba8{0, 0, 0, 255}));
}

TEST(TemplateHints, EditorSeesFrontAndBackPickers) {
  TemplateData t;
  // This size has to agree with the 64 entries per list and the y * 8 + x indexing used above.
  EXPECT_EQ(t.getEditorInfo()["tilemapSize"], 8);
  Json front = t.fieldEditor("blocks"), back = t.fieldEditor("backs");
  EXPECT_EQ(front["type"], "Block");
  EXPECT_EQ(front["denyCategories"], Json::array({"back"}));
  EXPECT_EQ(front["tilemapLayer"], "front");
  EXPECT_EQ(front["showAlignment"], true);
  EXPECT_EQ(back["allowCategories"], Json::array({"back"}));
  EXPECT_EQ(back["tilemapLayer"], "back");
  EXPECT_EQ(t.fieldEditor("alignments")["keyType"], Json::array({1, 1}));
}
