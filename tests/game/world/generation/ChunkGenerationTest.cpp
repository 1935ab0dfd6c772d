/*
 * Generates chunks from a small fixture world and checks what ends up in them: tiles, back walls,
 * water, light, entities and the effect of saved changes. Each test makes its own World, edits
 * biome records in place and then calls the generator, mostly through gen with the shared name
 * table. Such edits last until the test ends, so they must come before the call that should see
 * them, and later calls see them too. Saved records are built as JSON and go either through a
 * whole generation or straight into decodeSaved. The area tests run many chunks with different
 * worker counts and compare the results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "WorldgenFixture.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "game/content/LayoutData.h"
#include "game/world/ChunkHash.h"
#include "support/DeepJson.h"

using namespace game;
using engine::Json;
using worldgen::World;

namespace {

// Saved records refer to these lists by index, so their order matters: "b1" means brick, and an
// entity starting 0, 0 is the Machine drill. "nobody" is there as a name that resolves to no
// record.
const Json kNames = Json{{"Block", Json::array({"rock", "brick", "ore"})},
                         {"System", Json::array({"Machine", "Block", "Enemy", "Display"})},
                         {"Entity", Json::array({"drill", "rock", "crawler", "nobody"})}};

// A null saved means a chunk that was never saved, which is not the same as an empty record: only
// the former gets generated entities. The result is empty when the chunk is refused or has no
// biome.
std::optional<GeneratedChunk> gen(World& w, Vec2i c, const Json* saved = nullptr, bool host = true) {
  return w.gen.generate(c, saved, kNames, host);
}
// Packs tile numbers the way saved records hold them, one byte a tile, counted along rows of 16:
// 17 is tile (1, 1) of the chunk.
std::string b64(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return engine::base64Encode(s);
}
// Everything rock, no templates: the plain noise path.
void solidWorld(World& w) {
  // Templates are cleared as well as the threshold lowered, since a template could still stamp
  // open cells into the rock.
  for (auto* b : {&w.rec<BiomeData>("meadow"), &w.rec<BiomeData>("caves")}) {
    b->threshold = -5;
    b->template_datas.clear();
    b->ground_template_datas.clear();
    b->ground_below_template_datas.clear();
  }
}
// The bulk list holds three numbers a tile, the first being the place inside the chunk: tile (7,
// 1) is 7 + 65536 = 65543. Returns the second number, or INT32_MIN if the tile has no entry.
int tileValueAt(const std::vector<int32_t>& bulk, int dx, int dy) {
  for (size_t k = 0; k + 2 < bulk.size(); k += 3)
    if (bulk[k] == dx + dy * 65536) return bulk[k + 1];
  return INT32_MIN;
}

}  // namespace

TEST(ChunkGeneration, HighSkyChunkIsEmptyButLit) {
  World w;
  auto c = gen(w, {0, -5});
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->tilemapdata.empty());
  EXPECT_TRUE(c->tilemap.empty());
  EXPECT_TRUE(c->tilemapback.empty());
  EXPECT_TRUE(c->cells.empty());
  EXPECT_TRUE(c->darkness.empty());
  EXPECT_TRUE(c->entities.empty());
  // All sixteen cells of the chunk's 4 x 4 light grid are present although there are no tiles.
  EXPECT_EQ(c->ldarkness.size(), 16u);
  const Vec2i lp = c->lightPos;
  // The light sits on a corner of the chunk, which covers columns 0 to 15 and rows -80 to -65.
  EXPECT_TRUE(lp.x == 0 || lp.x == 16);
  EXPECT_TRUE(lp.y == -80 || lp.y == -64);
  EXPECT_EQ(c->toJson().size(), 13u);
}

TEST(ChunkGeneration, SavedTilesEmptyOrPlaceNamedBlocks) {
  World w;
  solidWorld(w);
  auto plain = gen(w, {0, 3});
  ASSERT_TRUE(plain);
  // Shows that the tile is rock without a saved record; otherwise its absence below would prove
  // nothing.
  EXPECT_TRUE(plain->datatiles.count({0, 48}));
  // "b" without an index empties tiles, here (0, 48) and (1, 49). "b2" places the third block
  // name, ore, at (5, 48).
  Json saved{{"b", b64({0, 17})}, {"b2", b64({5})}};
  auto c = gen(w, {0, 3}, &saved);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->datatiles.count({0, 48}));
  EXPECT_FALSE(c->datatiles.count({1, 49}));
  EXPECT_EQ(c->datatiles.at({5, 48}), w.rec<BlockData>("ore").id);
  // An emptied tile is remembered as -1 and not merely left out, so the change can be told from a
  // tile that was open anyway.
  EXPECT_EQ(c->modified.at({0, 48}), -1);
  EXPECT_EQ(c->modified.at({5, 48}), w.rec<BlockData>("ore").id);
  EXPECT_TRUE(c->entities.empty());  // a saved chunk keeps only its saved entities
}

TEST(ChunkGeneration, DarknessMaskAndCells) {
  World w;
  solidWorld(w);
  Json saved{{"", 0}};
  EXPECT_TRUE(gen(w, {0, 3}, &saved)->ldarkness.empty());
  // Bit x + 4 * y stands for cell (x, y): bit 0 is cell (0, 0) and bit 14 is cell (2, 3).
  saved[""] = 1 + 4 * 0 + (1 << (2 + 4 * 3));
  auto c = gen(w, {0, 3}, &saved);
  EXPECT_EQ(c->ldarkness, (std::vector<Vec2i>{{0, 0}, {2, 3}}));
  // Without a saved record the whole grid is listed, unlike the saved mask of 0 above, which lists
  // none.
  EXPECT_EQ(gen(w, {0, 3})->ldarkness.size(), 16u);
  EXPECT_EQ(gen(w, {0, -5})->darkness.size(), 0u);
}

TEST(ChunkGeneration, EntitiesOnlyOnTheHostForNeverSavedChunks) {
  World w;
  auto& meadow = w.rec<BiomeData>("meadow");
  meadow.threshold = 10;  // all open: creatures everywhere below the surface
  w.rec<BiomeData>("caves").threshold = 10;
  auto host = gen(w, {2, 2}, nullptr, true);
  auto client = gen(w, {2, 2}, nullptr, false);
  EXPECT_GT(host->entities.size(), 0u);
  EXPECT_TRUE(client->entities.empty());
  // An entity is system index, name index, id, tile and an optional state. Tile 17 is (1, 1), and
  // the chunk starts at (32, 32), so the drill stands at (33, 33).
  Json saved{{"e", Json::array({Json::array({0, 0, 42, 17}), Json::array({2, 2, 43, 0, Json{{"hp", 3}}})})}};
  auto s = gen(w, {2, 2}, &saved, true);
  ASSERT_EQ(s->entities.size(), 2u);
  EXPECT_EQ(s->entities[0].pos, Vec2i(33, 33));
  EXPECT_EQ(s->entities[0].data, w.fx.get<MachineData>("drill"));
  EXPECT_EQ(*s->entities[0].oid, 42);
  // With no fifth element the state is absent, not an empty object.
  EXPECT_FALSE(s->entities[0].state);
  EXPECT_EQ(*s->entities[1].state, (Json{{"hp", 3}}));
}

TEST(ChunkGeneration, TemplateCellsUseTheirRelativeCellAndAlignment) {
  World w;
  LayoutData layout;
  layout.master_chunks[{-1, 0}].template_name.data = w.fx.get<MasterTemplateData>("camp");
  layout.master_chunks[{0, 0}].template_name.data = w.fx.get<MasterTemplateData>("camp");
  layout.master_chunks[{0, -1}].template_name.data = w.fx.get<MasterTemplateData>("camp");
  w.gen.layout = &layout;
  const int brick = w.rec<BlockData>("brick").id;
  auto c = gen(w, {-1, 0});  // cell (-1, 0) is relative cell (7, 0)
  EXPECT_EQ(c->datatiles.at({-8, 0}), brick);
  EXPECT_EQ(c->datatiles.at({-1, 0}), brick);
  auto o = gen(w, {0, 0});
  // Keeps the top three bits, which hold the alignment, and drops the rest of the value. The code
  // is shifted up by 29: code 1 gives 536870912, and code 3 gives that plus 1073741824.
  const int32_t bits = int32_t(0xE0000000u);
  EXPECT_EQ(tileValueAt(o->tilemap, 0, 0) & bits, 536870912);               // code 1: flip x
  EXPECT_EQ(tileValueAt(o->tilemap, 7, 0) & bits, int32_t(0x80000000u));    // code 4: transpose only
  EXPECT_EQ(tileValueAt(o->tilemap, 1, 0) & bits, 536870912 + 1073741824);  // code 3
  // High in the air: a plain template block still stands, "default" yields nothing, "generated" is rock.
  auto sky = gen(w, {0, -4});
  EXPECT_EQ(sky->datatiles.at({0, -64}), brick);
  EXPECT_FALSE(sky->datatiles.count({5, -60}));
  EXPECT_TRUE(sky->datatiles.count({1, -57}));
  EXPECT_NE(sky->datatiles.at({1, -57}), brick);
  // Deep in rock: an empty template cell stays open, a saved change still wins over the stamp.
  solidWorld(w);
  // The layout is still set, so the template is stamped over a world that is now solid rock; only
  // the template can have opened this tile.
  EXPECT_FALSE(gen(w, {0, 0})->datatiles.count({1, 1}));
  // One change lands on a template brick at (0, 0), the other on the cell the template leaves open
  // at (1, 1), so both kinds are overruled.
  Json saved{{"b2", b64({0, 1 + 16})}};
  auto s = gen(w, {0, 0}, &saved);
  EXPECT_EQ(s->datatiles.at({0, 0}), w.rec<BlockData>("ore").id);
  EXPECT_EQ(s->datatiles.at({1, 1}), w.rec<BlockData>("ore").id);
}

TEST(ChunkGeneration, WaterOnlyWithTheSettingAndBelowRowTen) {
  World w;
  w.rec<BiomeData>("meadow").water_threshold = 5;  // every open tile qualifies
  w.rec<BiomeData>("caves").water_threshold = 5;
  w.rec<BiomeData>("meadow").threshold = 10;
  w.rec<BiomeData>("caves").threshold = 10;
  auto c = gen(w, {1, 0});
  ASSERT_FALSE(c->cells.empty());
  // Chunk (1, 0) covers rows 0 to 15, so the limit runs through it: rows 0 to 10 must stay dry
  // although they are open, and row 11 is the first that may hold water.
  for (auto& [p, cell] : c->cells) EXPECT_GT(p.y, 10);
  EXPECT_TRUE(c->cells.count({16, 11}));
  w.fx.content().water = false;
  for (int y = -1; y < 4; ++y) EXPECT_TRUE(gen(w, {1, y})->cells.empty());
}

TEST(ChunkGeneration, NoBiomeIsLoggedAndGivesNoResult) {
  World w;
  // Both biomes now start far beyond this chunk, so none can be chosen for it.
  w.rec<BiomeData>("meadow").start_distance = 1e9;
  w.rec<BiomeData>("caves").start_distance = 1e9;
  engine::LogCapture log;
  EXPECT_FALSE(gen(w, {0, 0}));
  EXPECT_TRUE(log.contains("no biome for chunk (0, 0)"));
  int emitted = 0;
  w.gen.onGenerateCompleted.connect([&](Vec2i, std::shared_ptr<GeneratedChunk>) { ++emitted; });
  // The request is a list of chunk position, saved record, name table and host flag. A failed
  // generation must not emit, as listeners get the chunk pointer and use it.
  w.gen.generateChunk(Json::array({Json::array({0, 0}), nullptr, kNames, true}));
  EXPECT_EQ(emitted, 0);
}

TEST(ChunkGeneration, SignalDeliversTheChunk) {
  World w;
  // Starts at a position the request does not use, so a signal that never came would show. It is
  // read right after the call, so the signal must arrive within it.
  Vec2i got{99, 99};
  w.gen.onGenerateCompleted.connect([&](Vec2i p, std::shared_ptr<GeneratedChunk> c) {
    got = p;
    EXPECT_EQ(c->chunkpos, p);
  });
  w.gen.generateChunk(Json::array({Json::array({3, -2}), nullptr, kNames, true}));
  EXPECT_EQ(got, Vec2i(3, -2));
}

// Saved records come from files and peers: only their valid parts count.
TEST(ChunkGeneration, SavedRecordDecodeSkipsMalformedParts) {
  World w;
  struct Case {
    const char* what;
    Json saved;
    size_t modified, entities, debris;
    std::optional<int> mask;
    bool warns;
  };
  // Two debris points of two bytes each: (1, 2) and (3, 4).
  const std::string pts = b64({1, 2, 3, 4});
  const Case cases[] = {
      {"valid", Json{{"b", b64({0, 1})}, {"b1", b64({2})}, {"e", Json::array({Json::array({0, 0, 1, 3})})},
                     {"d", Json{{"rock", pts}}}, {"", 5}}, 3, 1, 1, 5, false},
      {"bad base64", Json{{"b", "!!!"}, {"b1", b64({2})}}, 1, 0, 0, std::nullopt, true},
      {"block index out of range", Json{{"b9", b64({2})}}, 0, 0, 0, std::nullopt, true},
      {"huge block index", Json{{"b99999999999999999999", b64({2})}}, 0, 0, 0, std::nullopt, true},
      {"negative-looking index", Json{{"b-1", b64({2})}}, 0, 0, 0, std::nullopt, true},
      {"value not text", Json{{"b", 5}}, 0, 0, 0, std::nullopt, true},
      {"entity indexes out of range", Json{{"e", Json::array({Json::array({7, 0, 1, 3}), Json::array({0, 9, 1, 3})})}},
       0, 0, 0, std::nullopt, true},
      {"entity tile out of range", Json{{"e", Json::array({Json::array({0, 0, 1, 256}), Json::array({0, 0, 1, -1})})}},
       0, 0, 0, std::nullopt, true},
      {"entity real numbers", Json{{"e", Json::array({Json::array({0.5, 0, 1, 3}), Json::array({0, 0, 1.5, 3})})}},
       0, 0, 0, std::nullopt, true},
      {"entity too short", Json{{"e", Json::array({Json::array({0, 0, 1}), 7, "x"})}}, 0, 0, 0, std::nullopt, true},
      {"entity of a non-entity system", Json{{"e", Json::array({Json::array({1, 1, 1, 3})})}}, 0, 0, 0,
       std::nullopt, true},
      {"display sign of a layout", Json{{"e", Json::array({Json::array({3, 3, 1, 3})})}}, 0, 1, 0, std::nullopt,
       false},
      {"unresolved entity record passes without record", Json{{"e", Json::array({Json::array({0, 3, 1, 3})})}}, 0, 1,
       0, std::nullopt, false},
      {"e not a list", Json{{"e", Json{{"a", 1}}}}, 0, 0, 0, std::nullopt, true},
      {"debris odd length", Json{{"d", Json{{"rock", b64({1, 2, 3})}}}}, 0, 0, 1, std::nullopt, true},
      {"debris unknown block", Json{{"d", Json{{"nothing", pts}}}}, 0, 0, 0, std::nullopt, false},
      {"debris bad base64", Json{{"d", Json{{"rock", "%%"}}}}, 0, 0, 0, std::nullopt, true},
      {"mask real", Json{{"", 1.5}}, 0, 0, 0, std::nullopt, true},
      {"mask huge", Json{{"", 1 << 20}}, 0, 0, 0, std::nullopt, true},
      {"mask negative", Json{{"", -1}}, 0, 0, 0, std::nullopt, true},
      {"not a dictionary", Json::array({1, 2}), 0, 0, 0, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a warning from one case cannot satisfy the next.
    engine::LogCapture log;
    auto s = w.gen.decodeSaved({1, 1}, c.saved, kNames);
    EXPECT_EQ(s.modified.size(), c.modified) << c.what;
    EXPECT_EQ(s.entities.size(), c.entities) << c.what;
    EXPECT_EQ(s.debris.size(), c.debris) << c.what;
    EXPECT_EQ(s.darknessMask, c.mask) << c.what;
    // Checked both ways: malformed parts must be logged, while a sound record, and a name that
    // merely resolves to nothing, must stay quiet.
    EXPECT_EQ(log.contains("Map generator"), c.warns) << c.what;
    // The chunk still generates.
    EXPECT_TRUE(gen(w, {1, 1}, &c.saved)) << c.what;
  }
  auto s = w.gen.decodeSaved({1, 1}, cases[0].saved, kNames);
  EXPECT_EQ(s.modified.at({16, 16}), -1);
  EXPECT_EQ(s.modified.at({18, 16}), w.rec<BlockData>("brick").id);
  ASSERT_EQ(s.debris[0].second.size(), 2u);
  // Debris bytes are pixels inside the chunk. Chunk (1, 1) starts at pixel 128, so the second
  // point (3, 4) becomes (131, 132).
  EXPECT_EQ(s.debris[0].second[1], Vec2(3 + 128, 4 + 128));
  auto bad = w.gen.decodeSaved({1, 1}, Json{{"d", Json{{"rock", b64({1, 2, 3})}}}}, kNames);
  // Three bytes make one whole point; the odd last byte is dropped and the point before it is
  // kept.
  EXPECT_EQ(bad.debris[0].second.size(), 1u);
}

TEST(ChunkGeneration, ASavedChunkNestedTooDeepIsIgnoredAndTheChunkStillGenerates) {
  World w;
  // The entity is valid up to here, with indexes 0, 0 and tile 5, so only the depth of its state
  // can be the reason it is dropped.
  Json entry = Json::array({0, 0, 1, 5});
  entry.push_back(testutil::deepJson());  // an entity state
  Json saved = Json::object();
  saved["e"] = Json::array();
  saved["e"].push_back(std::move(entry));
  engine::LogCapture log;
  auto s = w.gen.decodeSaved({1, 1}, saved, kNames);
  EXPECT_TRUE(s.entities.empty());
  EXPECT_TRUE(log.contains("nested deeper than 512 levels"));
  EXPECT_TRUE(gen(w, {1, 1}, &saved));
}

TEST(ChunkGeneration, FarChunksAreRefused) {
  World w;
  engine::LogCapture log;
  EXPECT_FALSE(gen(w, {1 << 23, 0}));
  EXPECT_TRUE(log.contains("beyond the world's edge"));
  // 1e30 does not fit an integer, so the range must be checked before the conversion. The next
  // request has no position at all; both must be logged and not throw.
  w.gen.generateChunk(Json::array({Json::array({1e30, 0}), nullptr, kNames, true}));
  w.gen.generateChunk(Json::array({"x"}));
  EXPECT_GE(log.count("Map generator"), 3u);
}

TEST(ChunkGeneration, AreaTextsComeInRowOrderWhateverTheWorkers) {
  World w(4711);
  // Both corners are included: columns -3 to 2 and rows -2 to 3 make 6 x 6 = 36 chunks, so entry 6
  // begins the second row.
  const ChunkArea area{{-3, -2}, {2, 3}};
  std::vector<Vec2i> order;
  std::vector<std::string> texts;
  // The single-worker run is the reference for order and text that the run with two workers must
  // repeat.
  forEachChunkText(w.gen, area, 1, [&](Vec2i p, const std::string& t) {
    order.push_back(p);
    texts.push_back(t);
  });
  ASSERT_EQ(order.size(), 36u);
  EXPECT_EQ(order.front(), (Vec2i{-3, -2}));
  EXPECT_EQ(order[1], (Vec2i{-2, -2}));
  EXPECT_EQ(order[6], (Vec2i{-3, -1}));
  EXPECT_EQ(order.back(), (Vec2i{2, 3}));
  size_t k = 0;
  // More chunks than the ring of slots holds, so slots are reused.
  forEachChunkText(w.gen, area, 2, [&](Vec2i p, const std::string& t) {
    // Protects the indexing below. It leaves only this callback, not the test, so surplus chunks
    // would each fail here.
    ASSERT_LT(k, order.size());
    EXPECT_EQ(p, order[k]);
    EXPECT_EQ(t, texts[k]);
    ++k;
  });
  // Catches a run that ends early, which the checks inside the callback cannot notice.
  EXPECT_EQ(k, order.size());
}

TEST(ChunkGeneration, GoldenHashIsStableAcrossThreadsAndRuns) {
  World w(4711);
  const ChunkArea area{{-8, -4}, {7, 11}};  // 256 chunks
  ASSERT_EQ(area.count(), 256);
  const std::string one = hashArea(w.gen, area, 1);
  // First the same generator with more workers, then a new world of the same seed. These fail if
  // the result depends on scheduling or leftover state.
  EXPECT_EQ(hashArea(w.gen, area, 8), one);
  World again(4711);
  EXPECT_EQ(hashArea(again.gen, area, 3), one);
  // The fixed value fails on any change of the generated chunks, even a repeatable one. If only
  // this check fails, generation or the fixture's records changed; a deliberate change needs the
  // new hash here.
  EXPECT_EQ(one, "bb4e694448352dbf8467cbee971baf9458b8c7b380a28c1be627719e6ee1ca5e");
}

// Caves reaching up to the surface show the sky where the back-wall noise leaves a gap;
// a biome that asks for it closes every such gap below the surface line, and above it adds
// only the edge lips of those walls.
TEST(ChunkGeneration, WallsBelowSurfaceCloseEveryGapUnderTheSurfaceLineOnly) {
  World w(4711);
  for (auto* b : {&w.rec<BiomeData>("meadow"), &w.rec<BiomeData>("caves")}) {
    b->template_datas.clear();
    b->ground_template_datas.clear();
    b->ground_below_template_datas.clear();
  }
  // The bounds are whole chunks: columns -4 to 3 and rows -2 to 5. Negative bounds must stay
  // multiples of 16, because the division below rounds toward zero: -40 / 16 would give -2 and
  // lose a column of chunks.
  const int x0 = -64, x1 = 63, y0 = -32, y1 = 95;
  struct Picture {
    std::set<Vec2i> back, solid;
  };
  auto draw = [&](bool walls) {
    // Both biomes are switched, and the same world is drawn both times, so this setting is the
    // only difference between the two pictures.
    for (auto* b : {&w.rec<BiomeData>("meadow"), &w.rec<BiomeData>("caves")}) b->walls_below_surface = walls;
    Picture p;
    for (int cy = y0 / 16; cy <= y1 / 16; ++cy)
      for (int cx = x0 / 16; cx <= x1 / 16; ++cx) {
        auto c = gen(w, {cx, cy});
        if (!c) continue;
        // Back-wall entries also come in threes; the first number is split into x in the low 16
        // bits and y in the high ones, then moved by the chunk's origin to compare across chunks.
        for (size_t k = 0; k + 2 < c->tilemapback.size(); k += 3)
          p.back.insert({cx * 16 + (c->tilemapback[k] & 0xFFFF), cy * 16 + (c->tilemapback[k] >> 16)});
        for (auto& [pos, id] : c->datatiles) p.solid.insert(pos);
      }
    return p;
  };
  const Picture plain = draw(false), walled = draw(true);
  EXPECT_EQ(plain.solid, walled.solid) << "only the back layer changes";
  int gapsBefore = 0, columnsWithSurface = 0;
  for (int x = x0; x <= x1; ++x) {
    // Finds the topmost solid tile of the column; y grows downward, so it is the smallest y.
    // INT32_MAX marks a column with none, which has no surface to check and is skipped.
    int top = INT32_MAX;
    for (int y = y0; y <= y1 && top == INT32_MAX; ++y)
      if (plain.solid.count({x, y})) top = y;
    if (top == INT32_MAX) continue;
    ++columnsWithSurface;
    // A decoration may stand one tile above the rock, and the wall starts one below it.
    for (int y = top + 2; y <= y1; ++y) {
      // Counts the tiles the plain rule leaves without a back wall, so the test can tell at the
      // end that there was something to close.
      gapsBefore += !plain.back.count({x, y});
      ASSERT_TRUE(walled.back.count({x, y})) << "no back wall at " << x << "," << y << " below the surface at " << top;
    }
    // Above it only the lips of a wall next door (left, right or below) are new.
    for (int y = y0; y < top - 1; ++y)
      if (walled.back.count({x, y}) != plain.back.count({x, y}))
        ASSERT_TRUE(walled.back.count({x - 1, y}) || walled.back.count({x + 1, y}) || walled.back.count({x, y + 1}))
            << "above the surface at " << x << "," << y;
  }
  // Of the 128 columns more than 100 must have a surface, or too many would have been skipped for
  // the checks above to mean much.
  EXPECT_GT(columnsWithSurface, 100);
  EXPECT_GT(gapsBefore, 0) << "the plain rule leaves gaps, so this area tests something";
}
