/*
 * Pins down which picture a block gives a cell: the lone-tile pick, the neighbour rules of
 * generate and update, the fall-back between light levels, the corner pieces and the alignment
 * codes. The tables list inputs next to the exact cells expected in the tiles, data and front
 * maps, so an extra write fails as well as a lost one. generate and update run twice per case,
 * once into plain maps and once into TileSinks, and must give the same result both ways.
 */
#include <gtest/gtest.h>

#include "BlockTestUtil.h"
#include "game/content/TileSink.h"

using blocktest::blockOf;
using game::BlockData;
using game::TileIds;
using engine::Vec2i;

namespace {

// Entry k has tile id 100 + k.
constexpr const char* kFull = R"({"tiles":[
  {"spos":[0,0]}, {"spos":[1,0]}, {"fit":"l"}, {"fit":"r"},
  {"fit":"tl"}, {"fit":"tr"}, {"fit":"bl"}, {"fit":"br"}, {"fit":"s"}]})";
constexpr const char* kTop = R"({"tiles":[{"fit":"yt"},{"fit":"yt"}]})";
constexpr const char* kBottom = R"({"tiles":[{"fit":"yb"}]})";

// Made anew for each case, so that no write carries over into the next comparison.
struct Maps {
  TileIds tiles, data, front;
};

// Turns a sink into a plain map, so both kinds of output can be compared with one expected value.
TileIds asMap(const game::TileSink<int>& sink) {
  TileIds out;
  sink.forEach([&](Vec2i p, int v) { out[p] = v; });
  return out;
}

}  // namespace

// The special picture is drawn when rand mod 7 is 1, otherwise rand picks within the plain bucket
// by its size. The "s" flag comes from level 0, which is why a level-1 special is passed over even
// at rand 8. Pair pictures never stand in for a lone tile, so a block with nothing else gives -1.
TEST(BlockTileChoice, SingleTileTakesPlainSpecialTopThenBottom) {
  auto full = blockOf(kFull);
  auto top = blockOf(kTop);
  auto bottom = blockOf(kBottom);
  auto pairOnly = blockOf(R"({"tiles":[{"fit":"l"},{"fit":"l"},{"fit":"r"}]})");
  auto topAndBottom = blockOf(R"({"tiles":[{"fit":"yb"},{"fit":"yt"}]})");
  auto lit = blockOf(R"({"tiles":[{"spos":[0,0]},{"light":1},{"light":1},{"fit":"s","light":1}]})");
  struct Case { const BlockData* b; int rand, light, expected; };
  const Case cases[] = {
      {full.get(), 7, 0, 101},   // 7 mod 7 is 0, not 1: plain picture 7 mod 2
      {full.get(), 8, 0, 108},   // 8 mod 7 is 1: the special picture
      {full.get(), 0, 0, 100},
      {full.get(), 1, 0, 108},
      {top.get(), 3, 0, 101},
      {bottom.get(), 5, 0, 100},
      {topAndBottom.get(), 0, 0, 101},  // top decorations before bottom ones
      {pairOnly.get(), 0, 0, -1},
      {lit.get(), 3, 1, 102},    // level 1: plain bucket 14, entry 3 mod 2
      {lit.get(), 8, 1, 101},    // special pictures of level 1 only: the flag is level 0's
      {lit.get(), 3, 2, -1},     // nothing at level 2, and no fall-back here
  };
  for (const auto& c : cases) EXPECT_EQ(c.b->getSingleTileId(c.rand, c.light), c.expected) << c.rand;
}

TEST(BlockTileChoice, BucketLookupAndFallBackToLighterLevels) {
  // Ids 100 to 103 land in buckets 0, 1, 16 and 36, one for each way a bucket number is made up of
  // fit and level.
  auto b = blockOf(R"({"tiles":[{"spos":[0,0]},{"fit":"l"},{"fit":"r","light":1},{"fit":"yb","light":2}]})");
  EXPECT_EQ(b->getTTSBucket(100), 0);
  EXPECT_EQ(b->getTTSBucket(101), 1);
  EXPECT_EQ(b->getTTSBucket(102), 14 + 2);
  EXPECT_EQ(b->getTTSBucket(103), 28 + 8);
  EXPECT_EQ(b->getTTSBucket(999), -1);
  struct Case { int bucket, rand, expected; };
  // An empty bucket steps down 14 at a time and ends at the plain bucket 0. So 30 finds 16 (id
  // 102), 29 passes 15 and finds 1 (id 101), and 22 passes 8 and ends at 0 (id 100). A bucket of
  // -1 also gives the plain picture.
  for (Case c : {Case{16, 0, 102}, Case{30, 0, 102}, Case{29, 0, 101}, Case{36, 4, 103}, Case{22, 5, 100},
                 Case{-1, 0, 100}, Case{13, 0, 100}})
    EXPECT_EQ(b->getTileIdFromBucket(c.bucket, c.rand), c.expected) << c.bucket;
}

// The square case compares all three neighbours with the negated id, so -1 matches id 1. The cell
// is then the lower right of the square, and the other three pictures go up and to the left. Only
// pairs and squares write the data map here; decorations go to the front map alone.
TEST(BlockTileChoice, GenerateAppliesTheFirstMatchingRule) {
  auto full = blockOf(kFull, 1);
  auto fullHighId = blockOf(kFull, 3);
  auto top = blockOf(kTop, 1);
  auto bottom = blockOf(kBottom, 1);
  auto pairOnly = blockOf(R"({"tiles":[{"fit":"l"},{"fit":"r"}]})", 1);
  struct Case {
    const char* what;
    const BlockData* b;
    int rand, pt, pl, ptl;
    bool result;
    TileIds tiles, data, front;
  };
  const Vec2i c{5, 5};
  // Here rand 7 gives the special picture 108, where getSingleTileId gives the plain 101 for the
  // same number. A left neighbour of -1 does not always make a pair: "nothing fits" has one too
  // and writes nothing.
  const Case cases[] = {
      {"top decoration", top.get(), 1, -1, -1, -1, true, {}, {}, {{c, 101}}},
      {"bottom decoration", bottom.get(), 2, 5, 5, 5, true, {}, {}, {{c, 100}}},
      {"square", full.get(), 0, -1, -1, -1, true,
       {{{4, 4}, 104}, {{5, 4}, 105}, {{4, 5}, 106}, {{5, 5}, 107}},
       {{{4, 4}, 1}, {{5, 4}, 1}, {{4, 5}, 1}, {{5, 5}, 1}}, {}},
      {"pair", full.get(), 3, 4, -1, 4, true, {{{4, 5}, 102}, {{5, 5}, 103}}, {{{4, 5}, 1}, {{5, 5}, 1}}, {}},
      {"pair needs the left neighbour", full.get(), 3, 4, 4, 4, true, {{c, 101}}, {}, {}},
      {"special", full.get(), 7, 4, 4, 4, true, {{c, 108}}, {}, {}},
      {"plain", full.get(), 5, 4, 4, 4, true, {{c, 101}}, {}, {}},
      // Neighbour values are -1 or more, so -3 never matches: no square for id 3.
      {"no square for a high id", fullHighId.get(), 0, -1, -1, -1, true, {{c, 108}}, {}, {}},
      {"nothing fits", pairOnly.get(), 1, -1, -1, -1, false, {}, {}, {}},
  };
  for (const auto& k : cases) {
    Maps m;
    EXPECT_EQ(k.b->generate(c.x, c.y, k.rand, k.pt, k.pl, k.ptl, 0, m.tiles, m.data, m.front), k.result) << k.what;
    EXPECT_EQ(m.tiles, k.tiles) << k.what;
    EXPECT_EQ(m.data, k.data) << k.what;
    EXPECT_EQ(m.front, k.front) << k.what;
    // The generator's fixed sinks take the same writes.
    game::TileSink<int> tiles, data, front;
    // Same arguments as above; only the output type differs, so a mismatch here points at the
    // sink.
    EXPECT_EQ(k.b->generate(c.x, c.y, k.rand, k.pt, k.pl, k.ptl, 0, tiles, data, front), k.result) << k.what;
    EXPECT_EQ(asMap(tiles), k.tiles) << k.what;
    EXPECT_EQ(asMap(data), k.data) << k.what;
    EXPECT_EQ(asMap(front), k.front) << k.what;
  }
}

TEST(TileSink, LaterWritesReplaceAndWritesBeyondTheSlotsAreKept) {
  game::TileSink<int> sink;
  TileIds expect;
  for (int k = 0; k < 20; ++k) {
    // Values 12 to 19 overwrite 0 to 7, so x = 0 ends with 12 and x = 7 with 19, while x = 8 to 11
    // keep their first values.
    const Vec2i p{k % 12, 3};  // 12 positions, 8 of them written twice
    sink[p] = k;
    expect[p] = k;
  }
  EXPECT_EQ(sink.size(), 12u);
  EXPECT_EQ(asMap(sink), expect);
  sink.clear();
  EXPECT_TRUE(sink.empty());
  EXPECT_TRUE(asMap(sink).empty());
}

TEST(BlockTileChoice, UpdateAppliesTheFirstMatchingRule) {
  // def is the neighbour value that pairs and squares look for, and solid is the value passed as
  // the solid limit. rock (3) lies above both and air (-1) below, so rock blocks a decoration
  // without joining a pair.
  const int def = 2, solid = 2, rock = 3, air = -1;
  auto full = blockOf(kFull, 4);
  auto top = blockOf(kTop, 4);
  auto topPlain = blockOf(R"({"tiles":[{"fit":"yt"},{"spos":[0,0]}]})", 4);
  auto bottom = blockOf(kBottom, 4);
  auto wideTop = blockOf(R"({"tiles":[{"fit":"yt","extend":[1,0,0]}]})", 4);
  auto wide = blockOf(R"({"tiles":[{"extend":[1,0,0]}]})", 4);
  // bl is the cell straight below and br the one to its right, as the square shows by putting its
  // lower pictures at (5, 6) and (6, 6). Unlike in generate, the cell is the upper left of a pair
  // or square.
  struct Case {
    const char* what;
    const BlockData* b;
    int rand, r, bl, br, t, tr;
    bool result;
    TileIds tiles, data, front;
  };
  // The result tells whether the cell itself got a picture, not whether anything was written.
  // Decorations beside it return false although they fill the data and front maps, while the wide
  // plain block returns true with its picture in the front map.
  const Case cases[] = {
      {"top decoration, second one beside it", top.get(), 0, rock, rock, rock, air, air, false, {},
       {{{5, 4}, 4}, {{6, 4}, 4}}, {{{5, 4}, 100}, {{6, 4}, 101}}},
      {"top decoration alone when the right cell is open", top.get(), 0, air, rock, rock, air, air, false, {},
       {{{5, 4}, 4}}, {{{5, 4}, 100}}},
      {"top decoration skipped under a solid cell", topPlain.get(), 3, rock, rock, rock, rock, air, true, {{{5, 5}, 101}},
       {{{5, 5}, 4}}, {}},
      {"bottom decoration", bottom.get(), 1, rock, air, air, rock, rock, false, {}, {{{5, 6}, 4}, {{6, 6}, 4}},
       {{{5, 6}, 100}, {{6, 6}, 100}}},
      {"wide decoration needs a solid right cell", wideTop.get(), 0, air, rock, rock, air, air, false, {}, {}, {}},
      {"wide decoration stands alone", wideTop.get(), 0, rock, rock, rock, air, air, false, {}, {{{5, 4}, 4}},
       {{{5, 4}, 100}}},
      {"square", full.get(), 7, def, def, def, rock, rock, true,
       {{{5, 5}, 104}, {{6, 5}, 105}, {{5, 6}, 106}, {{6, 6}, 107}},
       {{{5, 5}, 4}, {{6, 5}, 4}, {{5, 6}, 4}, {{6, 6}, 4}}, {}},
      {"square needs all three", full.get(), 7, def, def, rock, rock, rock, true, {{{5, 5}, 108}}, {{{5, 5}, 4}}, {}},
      {"pair", full.get(), 1, def, rock, rock, rock, rock, true, {{{5, 5}, 102}, {{6, 5}, 103}},
       {{{5, 5}, 4}, {{6, 5}, 4}}, {}},
      {"plain", full.get(), 1, rock, rock, rock, rock, rock, true, {{{5, 5}, 101}}, {{{5, 5}, 4}}, {}},
      {"wide plain goes to the front", wide.get(), 1, rock, rock, rock, rock, rock, true, {}, {{{5, 5}, 4}},
       {{{5, 5}, 100}}},
      {"nothing fits", top.get(), 1, rock, rock, rock, rock, rock, false, {}, {}, {}},
  };
  for (const auto& k : cases) {
    Maps m;
    EXPECT_EQ(k.b->update(5, 5, k.rand, k.r, k.bl, k.br, k.t, k.tr, 0, m.tiles, m.data, m.front, def, solid), k.result)
        << k.what;
    EXPECT_EQ(m.tiles, k.tiles) << k.what;
    EXPECT_EQ(m.data, k.data) << k.what;
    EXPECT_EQ(m.front, k.front) << k.what;
    game::TileSink<int> tiles, data, front;
    EXPECT_EQ(k.b->update(5, 5, k.rand, k.r, k.bl, k.br, k.t, k.tr, 0, tiles, data, front, def, solid), k.result)
        << k.what;
    EXPECT_EQ(asMap(tiles), k.tiles) << k.what;
    EXPECT_EQ(asMap(data), k.data) << k.what;
    EXPECT_EQ(asMap(front), k.front) << k.what;
  }
}

TEST(BlockTileChoice, UpdateFallsBackToLighterLevels) {
  const int rock = 3;
  // Level-1 plain pictures but none at level 2: level 2 takes level 1's.
  auto lit = blockOf(R"({"tiles":[{"spos":[0,0]},{"light":1},{"light":1}]})", 4);
  // No level-1 plain pictures: every level uses level 0, even with level-2 pictures.
  auto dark = blockOf(R"({"tiles":[{"spos":[0,0]},{"light":2}]})", 4);
  struct Case { const BlockData* b; int light, expected; };
  // With rand 1, level 2 of lit finds no pictures and takes entry 1 mod 2 of level 1, id 102. dark
  // has id 101 at level 2 but still shows 100, because the check for level 1 comes first.
  for (Case c : {Case{lit.get(), 2, 102}, Case{lit.get(), 1, 102}, Case{lit.get(), 0, 100}, Case{dark.get(), 2, 100}}) {
    Maps m;
    EXPECT_TRUE(c.b->update(0, 0, 1, rock, rock, rock, rock, rock, c.light, m.tiles, m.data, m.front, 2, 2));
    // A cell that was never written would read as 0 here, which no expected id matches.
    EXPECT_EQ(m.tiles[Vec2i(0, 0)], c.expected) << c.light;
  }
}

TEST(BlockTileChoice, CornerPiecesFollowTheWallAround) {
  using CT = BlockData::CornerTile;
  // Here c1 to c4 have the ids 100 to 103, while the "c3" of sidesOnly has id 100.
  auto b = blockOf(R"({"tiles":[{"fit":"c1"},{"fit":"c2"},{"fit":"c3"},{"fit":"c4"}]})");
  auto sidesOnly = blockOf(R"({"tiles":[{"fit":"c3"}]})");
  const int W = 0, O = -1;  // the wall kind being tested for, and anything else
  struct Case {
    const char* what;
    const BlockData* blk;
    bool flip;
    int rand, t, bo, l, r;
    std::map<Vec2i, CT> expected;
  };
  // Pieces c1 and c3 are placed on the neighbouring wall cell, at (5, 4) or (4, 5) for example,
  // while c2 and the scattered c4 stay on the cell itself. In the last case the wall above and to
  // the left would call for c2, but the block lacks it, so the rule goes on to the left side and
  // places c3.
  const Case cases[] = {
      {"top, wall to the right", b.get(), true, 1, W, O, O, W, {{{5, 5}, CT{101, true, false}}}},
      {"top, wall to the left", b.get(), true, 1, W, O, W, O, {{{5, 5}, CT{101, false, false}}}},
      {"top, open both sides", b.get(), false, 3, W, O, O, O, {{{5, 4}, CT{100, true, false}}}},
      {"top, walls both sides", b.get(), true, 1, W, O, W, W, {{{5, 4}, CT{100, false, true}}}},
      {"bottom, wall to the right", b.get(), false, 1, O, W, O, W, {{{5, 5}, CT{101, false, false}}}},
      {"bottom, wall to the left", b.get(), false, 1, O, W, W, O, {{{5, 5}, CT{101, true, false}}}},
      {"bottom, open both sides", b.get(), true, 2, O, W, O, O, {{{5, 6}, CT{100, false, false}}}},
      {"left side", b.get(), true, 1, O, O, W, O, {{{4, 5}, CT{102, true, true}}}},
      {"right side", b.get(), true, 1, O, O, O, W, {{{6, 5}, CT{102, false, true}}}},
      {"scatter", b.get(), false, 33, O, O, O, O, {{{5, 5}, CT{103, true, true}}}},
      {"scatter unflipped", b.get(), false, 22, O, O, O, O, {{{5, 5}, CT{103, false, false}}}},
      {"scatter flipped in y", b.get(), false, 88, O, O, O, O, {{{5, 5}, CT{103, false, true}}}},
      {"no scatter", b.get(), false, 1, O, O, O, O, {}},
      {"top needs c1 and c2", sidesOnly.get(), false, 1, W, O, W, O, {{{4, 5}, CT{100, false, false}}}},
  };
  for (const auto& k : cases) {
    std::map<Vec2i, CT> out;
    // The return value must agree with the map: true exactly when a piece was written.
    EXPECT_EQ(k.blk->generateCorner(5, 5, k.flip, W, k.rand, k.t, k.bo, k.l, k.r, out), !k.expected.empty()) << k.what;
    EXPECT_EQ(out, k.expected) << k.what;
  }
}

// Generation skips the corner rule for tiles that meet neither condition (most tiles inside
// a wall), so the rule must write nothing there, whichever way it flips.
TEST(BlockTileChoice, CornerPiecesNeedANeighbourOfTheTestKindOrTheScatterDraw) {
  auto b = blockOf(R"({"tiles":[{"fit":"c1"},{"fit":"c2"},{"fit":"c3"},{"fit":"c4"}]})");
  const int W = 0;
  // None of these equals W, so no neighbour can trigger a piece and only the scatter draw remains.
  const int others[] = {-1, 1, 7};
  int written = 0;
  for (bool flip : {false, true})
    for (int rand = 0; rand < 66; ++rand)
      for (int t : others)
        for (int bo : others)
          for (int l : others)
            for (int r : others) {
              std::map<Vec2i, BlockData::CornerTile> out;
              const bool wrote = b->generateCorner(5, 5, flip, W, rand, t, bo, l, r, out);
              // The 66 values of rand cover six rounds of 11. Only 0, 11, 22, 33, 44 and 55 may
              // write; whether they do is left open here.
              if (rand % 11 != 0) {
                EXPECT_FALSE(wrote) << rand << " " << t << " " << bo << " " << l << " " << r;
                EXPECT_TRUE(out.empty());
              }
              written += wrote;
            }
  // Without this the test would also pass for a rule that never writes anything.
  EXPECT_GT(written, 0) << "the scatter draw still writes";
}

TEST(BlockAlignment, CombineAlignmentsFullTable) {
  // Each entry is a XOR b, with a further XOR 3 when both codes are 4 or more: 1 and 4 give 5, but
  // 4 and 4 give 3. Code 0 changes nothing, and swapping the two codes gives the same result.
  const int expected[8][8] = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 3, 2, 5, 4, 7, 6}, {2, 3, 0, 1, 6, 7, 4, 5}, {3, 2, 1, 0, 7, 6, 5, 4},
      {4, 5, 6, 7, 3, 2, 1, 0}, {5, 4, 7, 6, 2, 3, 0, 1}, {6, 7, 4, 5, 1, 0, 3, 2}, {7, 6, 5, 4, 0, 1, 2, 3},
  };
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(BlockData::combineAlignments(a, b), expected[a][b]) << a << "," << b;
}

TEST(BlockAlignment, EncodeAndReadBack) {
  for (int code = 0; code < 8; ++code) {
    bool fx = BlockData::isAlignmentFlippedX(code), fy = BlockData::isAlignmentFlippedY(code),
         tr = BlockData::isAlignmentTransposed(code);
    // Reading the three flags and encoding them again must return each code, so no two codes may
    // share a set of flags.
    EXPECT_EQ(BlockData::encodeAlignment(fx, fy, tr), code);
  }
  // The round trip alone would accept any consistent numbering; this fixes 5 as flipped in x and
  // transposed.
  EXPECT_EQ(BlockData::encodeAlignment(true, false, true), 5);
}
