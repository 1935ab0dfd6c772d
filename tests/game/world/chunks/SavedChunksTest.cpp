// The saved chunk record: what getData writes, and how saves come back through generation.
#include <gtest/gtest.h>

#include <thread>

#include "ChunkWorldFixture.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"

using namespace chunkstest;
using game::chunkData;

namespace {

// Each value goes through uint8_t before it becomes a char, so 255 is stored as the single byte
// 0xFF. The string is then base64 encoded, the form in which a record holds its tile and debris
// lists.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(uint8_t(v)));
  return engine::base64Encode(s);
}

// A generated record with all 16 darkness cells unrevealed and nothing else.
std::unique_ptr<chunkData> generatedRecord(Vec2i coord) {
  auto rec = std::make_unique<chunkData>(coord);
  // Without this state getData would hand back the loaded record, here none, instead of building
  // one from the fields.
  rec->state = game::ChunkState::GENERATED;
  // A table with all 16 cells makes getData leave out the mask, so the expected records below hold
  // nothing but their tile groups.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rec->darkness_lights[{x, y}] = {};
  return rec;
}

Json emptyNames() { return Json{{"Block", Json::array()}, {"System", Json::array()}, {"Entity", Json::array()}}; }

}  // namespace

// A changed tile is stored as one byte, local y * 16 + local x: (3, 2) gives 2 * 16 + 3 = 35, and
// (5, 5) gives 85. The key is "b" plus the block's index in dataMap's "Block" list, or plain "b"
// where the tile was removed (id -1).
TEST(ChunkData, WritesModifiedTilesAsBytesGroupedByBlock) {
  World w;
  const int rock = w.block("rock")->id, ore = w.block("ore")->id;
  struct Case {
    const char* name;
    Vec2i coord;
    std::vector<std::pair<Vec2i, int>> modified;  // world tile -> block id, in change order
    Json names;                                   // dataMap before
    Json want;
    Json wantBlocks;
  };
  const Case cases[] = {
      {"removing local (3, 2) is the byte 35", {0, 0}, {{{3, 2}, -1}}, emptyNames(), {{"b", bytes({35})}}, Json::array()},
      {"local (0, 0) and (15, 15) are the bytes 0 and 255", {1, 1}, {{{16, 16}, -1}, {{31, 31}, -1}}, emptyNames(),
       {{"b", bytes({0, 255})}}, Json::array()},
      {"negative chunks count from their own corner", {-1, -1}, {{{-1, -1}, -1}, {{-16, -16}, -1}}, emptyNames(),
       {{"b", bytes({255, 0})}}, Json::array()},
      {"groups in first-change order, names appended", {0, 0}, {{{1, 0}, ore}, {{2, 0}, -1}, {{3, 0}, rock}, {{4, 0}, ore}},
       emptyNames(), {{"b0", bytes({1, 4})}, {"b", bytes({2})}, {"b1", bytes({3})}},
       Json::array({"ore", "rock"})},
      {"a name already in the table keeps its index", {0, 0}, {{{5, 5}, rock}},
       Json{{"Block", {"gone", "rock"}}, {"System", Json::array()}, {"Entity", Json::array()}}, {{"b1", bytes({85})}},
       Json::array({"gone", "rock"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rec = generatedRecord(c.coord);
    // The order of these calls decides the name indexes. In the fourth case ore is set first and
    // becomes index 0, rock follows as index 1, and the later ore tile (4, 0) joins the existing
    // group "b0".
    for (auto& [t, id] : c.modified) rec->modified.set(t, id);
    Json names = c.names;
    auto got = rec->getData(names, w.fx.content().blocksbyid);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
    // getData changes the table passed to it: unknown names are appended, while names already
    // there stay in place even if no block uses them, such as "gone". Indexes in records written
    // earlier therefore keep their meaning.
    EXPECT_EQ(names["Block"], c.wantBlocks);
  }
}

// The mask under the key "" has bit y * 4 + x set for each unrevealed cell. Cell (1, 2) is bit 9,
// worth 512, and cell (3, 3) is bit 15. A full mask of 65535 is left out, so a missing key means
// that nothing is revealed, while 0 means that everything is.
TEST(ChunkData, WritesTheDarknessMaskOfUnrevealedCells) {
  struct Case {
    const char* name;
    std::vector<Vec2i> unrevealed;
    Json want;
  };
  std::vector<Vec2i> all, allBut12;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      all.push_back({x, y});
      if (!(x == 1 && y == 2)) allBut12.push_back({x, y});
    }
  const Case cases[] = {
      {"nothing revealed writes no mask", all, Json::object()},
      {"cell (1, 2) revealed clears bit 9", allBut12, {{"", 65535 - 512}}},
      {"darkness off (no table) writes 0", {}, {{"", 0}}},
      {"only cell (3, 3) unrevealed", {{3, 3}}, {{"", 1 << 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chunkData rec({2, 3});
    rec.state = game::ChunkState::GENERATED;
    // Being present in the table is what marks a cell as unrevealed. The blob may be empty, as it
    // is here, and the bit is still set.
    for (Vec2i cell : c.unrevealed) rec.darkness_lights[cell] = {};
    Json names = emptyNames();
    EXPECT_EQ(rec.getData(names, {}), c.want);
  }
}

// Until generation has finished, the fields of a chunk don't yet reflect its saved changes.
// Writing them out would lose those changes, so getData returns what setData stored, or no value
// if there was none.
TEST(ChunkData, AChunkNotGeneratedSavesItsLoadedRecordUnchanged) {
  chunkData rec({4, 4});
  Json names = emptyNames();
  EXPECT_FALSE(rec.getData(names, {}).has_value()) << "never saved, never generated: nothing";
  const Json loaded{{"b7", bytes({1, 2})}, {"e", Json::array({Json::array({0, 3, 12, 17})})}};
  rec.setData(loaded);
  // A chunk in the middle of generation counts as not generated too.
  rec.state = game::ChunkState::GENERATING;
  EXPECT_EQ(rec.getData(names, {}), loaded);
  EXPECT_EQ(names, emptyNames()) << "no names added for a record saved as loaded";
}

// An entity is written as [system index, entity index, oid, local tile, state], the state only if
// it has one. Chunks are 128 px wide, so the crate at (130.7, 5.2) is on tile 0 of chunk (1, 0),
// and the post at (255.9, 120.5) is on tile (15, 15), number 255.
TEST(ChunkData, WritesEntitiesAndDebrisOfTheChunk) {
  World w;
  ASSERT_TRUE(w.settle());
  Crate* crate = w.makeCrate({130.7f, 5.2f});
  ASSERT_NE(crate, nullptr);
  game::chunkData* rec = w.chunk({1, 0});
  ASSERT_EQ(crate->chunk, rec);
  auto* post = dynamic_cast<Post*>(w.globals.createEntity(w.post, {128 + 8 * 15 + 7.9f, 8 * 15 + 0.5f}, Json::object()));
  ASSERT_NE(post, nullptr);
  auto* frag = w.scene->makeChild<Fragment>(w.block("ore"));
  // Debris keeps whole pixels inside its chunk, two bytes a piece: (138.9, 127.2) becomes 10, 127.
  // Pieces are grouped directly under the block's name, without an index into dataMap.
  frag->setPosition({128 + 10.9f, 127.2f});
  w.chunks->addDebris(frag);
  auto* frag2 = w.scene->makeChild<Fragment>(w.block("ore"));
  frag2->setPosition({128 + 0.f, 3.f});
  w.chunks->addDebris(frag2);

  // "Enemy" already takes index 0 in "System", so both entities must refer to "Machine" as 1.
  Json names = Json{{"Block", Json::array()}, {"System", {"Enemy"}}, {"Entity", Json::array()}};
  auto got = rec->getData(names, w.fx.content().blocksbyid);
  ASSERT_TRUE(got.has_value());
  const Json& e = (*got)["e"];
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], Json::array({1, 0, crate->oid, 0, Json::array({"full", 3})})) << "tile index 0, with its state";
  EXPECT_EQ(e[1], Json::array({1, 1, post->oid, 255})) << "no state without getState";
  EXPECT_EQ(names["System"], Json::array({"Enemy", "Machine"}));
  EXPECT_EQ(names["Entity"], Json::array({"crate", "post"}));
  EXPECT_EQ((*got)["d"], Json({{"ore", bytes({10, 127, 0, 3})}}));
}

// Tiles (3, 34) and (4, 34) lie in chunk (0, 2), and tile (-1, 33) in chunk (-1, 2), where its
// local position is (15, 1). The first world is destroyed before the second one starts, so the
// Json is all that passes between them.
TEST(TileMapChunks, SavedTilesEntitiesAndDebrisComeBackThroughGeneration) {
  Json save;
  int crateOid = -1;
  {
    World w;
    ASSERT_TRUE(w.settle());
    w.chunks->setTile({3, 34}, nullptr);
    w.chunks->setTile({4, 34}, w.block("ore"));
    w.chunks->setTile({-1, 33}, w.block("gem"));
    Crate* crate = w.makeCrate({130.7f, 5.2f});
    // A state that differs from the ["full", 3] of a new crate shows that the value came from the
    // save.
    crate->state = Json::array({"empty", 0});
    crateOid = crate->oid;
    auto* frag = w.scene->makeChild<Fragment>(w.block("gem"));
    frag->setPosition({20.5f, 30.f});
    w.chunks->addDebris(frag);
    save = w.chunks->saveChunks();
  }
  ASSERT_TRUE(save["chunks"].contains("0,2"));
  ASSERT_TRUE(save["chunks"].contains("-1,2"));

  World w;
  std::vector<std::pair<Vec2, std::string>> spawned;
  w.chunks->spawnDebris = [&](Vec2 p, const game::BlockData& b) { spawned.emplace_back(p, b.pan); };
  // The count is raised past the saved oid before loading, so that the crate can return under its
  // old number.
  w.globals.setEntityCount(size_t(crateOid + 1));
  std::vector<Crate*> made;
  // Restored entities are made while chunks generate, so the listener has to be connected before
  // settle runs.
  w.globals.onRegisterEntity.connect([&](engine::Node* n) {
    if (auto* c = dynamic_cast<Crate*>(n)) made.push_back(c);
  });
  w.chunks->loadChunks(save);
  EXPECT_EQ(w.chunks->savegame_chunks().size(), save["chunks"].size());
  ASSERT_TRUE(w.settle(800));
  EXPECT_EQ(w.chunks->getTileData({3, 34}), -1);
  EXPECT_EQ(w.chunks->getTileData({4, 34}), w.block("ore")->id);
  EXPECT_EQ(w.chunks->getTileData({-1, 33}), w.block("gem")->id);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->oid, crateOid);
  // The record holds only the tile number, so the offset of (2.7, 5.2) inside the tile is lost on
  // the way.
  EXPECT_EQ(made[0]->position(), (Vec2{128, 0})) << "back at the corner of its tile";
  EXPECT_EQ(made[0]->state, Json::array({"empty", 0}));
  EXPECT_EQ(made[0]->conf, Json::object());
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].first, (Vec2{20, 30}));
  EXPECT_EQ(spawned[0].second, "gem");
  // The restored changes are saved again.
  Json again = w.chunks->saveChunks();
  EXPECT_EQ(again["chunks"]["0,2"].value("b", ""), save["chunks"]["0,2"].value("b", ""));
  EXPECT_EQ(again["chunks"]["1,0"]["e"], save["chunks"]["1,0"]["e"]);
}

// With generation refused, each chunk stays in its loaded state. Its record and the name table
// must pass through unaltered, "gone" included, because "b1" means "rock" only while "gone" holds
// index 0.
TEST(TileMapChunks, SavingTwiceAfterLoadingWithoutGeneratingWritesTheSameRecords) {
  const Json save = {
      {"chunks",
       {{"0,0", {{"b1", bytes({1, 2, 3})}, {"", 7}}},
        {"-3,2", Json::object()},
        {"5,-1", {{"e", Json::array({Json::array({0, 0, 4, 18, Json::array({"x"})})})}}}}},
      {"dataMap", {{"Block", {"gone", "rock"}}, {"System", {"Machine"}}, {"Entity", {"crate"}}}}};
  World w;
  w.chunks->generationAllowed = [] { return false; };
  w.chunks->loadChunks(save);
  const Json first = w.chunks->saveChunks();
  // A second save would differ if the first had used up or altered the loaded records.
  const Json second = w.chunks->saveChunks();
  EXPECT_EQ(first, save);
  EXPECT_EQ(second, save);
}

// Encoding may run beside the game, so the copy must share nothing that the world changes later.
// The second load replaces both chunks and names before the writer starts, yet the result must
// still equal the first save.
TEST(TileMapChunks, ASaveCopyIsEncodedOnAnotherThreadAsTheWorldWasWhenCopied) {
  const Json save = {{"chunks", {{"0,0", {{"b1", bytes({1, 2, 3})}, {"", 7}}}, {"-3,2", Json::object()}}},
                     {"dataMap", {{"Block", {"gone", "rock"}}, {"System", Json::array()}, {"Entity", Json::array()}}}};
  const Json later = {{"chunks", {{"0,0", {{"", 1}}}, {"9,9", {{"", 2}}}}},
                      {"dataMap", {{"Block", Json::array()}, {"System", Json::array()}, {"Entity", Json::array()}}}};
  World w;
  w.chunks->generationAllowed = [] { return false; };
  w.chunks->loadChunks(save);
  game::ChunkSaves::SaveCopy copy = w.chunks->copyChunks();
  w.chunks->loadChunks(later);  // the game goes on while the writer works
  Json encoded;
  std::thread writer([&] { encoded = game::ChunkSaves::encodeChunks(std::move(copy)); });
  // The join has to come before encoded is read, since the writer thread assigns it without a
  // lock.
  writer.join();
  EXPECT_EQ(encoded, save);
  EXPECT_EQ(w.chunks->saveChunks()["chunks"]["9,9"], later["chunks"]["9,9"]);
}

// An empty record differs from no record: it says that the chunk was saved with no entities left,
// so generation must rebuild the ground and create none.
TEST(TileMapChunks, AnEmptySavedRecordRestoresTheTerrainWithoutPlacingEntitiesAgain) {
  World w;
  int made = 0;
  w.globals.onRegisterEntity.connect([&](engine::Node*) { ++made; });
  Json chunksSaved = Json::object();
  // These 4 x 6 keys cover the chunks that settle brings up around the view, so no chunk in this
  // world generates without a record.
  for (int y = -2; y <= 3; ++y)
    for (int x = -2; x <= 1; ++x) chunksSaved[std::to_string(x) + "," + std::to_string(y)] = Json::object();
  w.chunks->loadChunks(Json{{"chunks", chunksSaved}, {"dataMap", Json::object()}});
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(made, 0);
  // Nothing revealed, nothing changed: a chunk saves at most its darkness mask (the cells
  // its terrain keeps dark, all of them unrevealed), and that record restores the same.
  const Json saved = w.chunks->saveChunks();
  ASSERT_EQ(saved["chunks"].size(), chunksSaved.size());
  for (auto& [key, rec] : saved["chunks"].items()) {
    for (auto& [k, v] : rec.items()) EXPECT_EQ(k, "") << key << " saved more than darkness";
  }
  World again;
  again.chunks->loadChunks(saved);
  ASSERT_TRUE(again.settle());
  EXPECT_EQ(again.chunks->saveChunks()["chunks"], saved["chunks"]);
}

TEST(TileMapChunks, BadSavedChunksAreSkippedWithALogLine) {
  World w;
  // The capture must exist before the load whose messages it is to hold.
  engine::LogCapture log;
  // Only "1,2" is good. The others fail for a word as key, three numbers, a missing number, a
  // record that is a string, and a coordinate out of range, which makes the five in the log line.
  w.chunks->loadChunks(Json{{"chunks", {{"1,2", Json::object()}, {"nope", Json::object()}, {"3,4,5", Json::object()},
                                        {"1,", Json::object()}, {"2,2", "not a record"}, {"99999999,0", Json::object()}}},
                            {"dataMap", "broken"}});
  EXPECT_NE(w.chunk({1, 2}), nullptr);
  EXPECT_EQ(w.chunks->chunks().size(), 1u);
  EXPECT_TRUE(log.contains("5 chunk(s) with a bad key or record were skipped"));
  EXPECT_TRUE(log.contains("\"dataMap\" is not a dictionary"));
  // A broken name table is replaced by an empty dictionary, and the good chunk is kept all the
  // same.
  EXPECT_EQ(w.chunks->dmap(), Json::object());
  w.chunks->loadChunks(Json::array());
  EXPECT_TRUE(log.contains("Saved chunks: not a dictionary"));
}

TEST(TileMapChunks, WholeNumbersSavedAsRealsStillRestoreTheirEntities) {
  World w;
  w.globals.setEntityCount(10);
  std::vector<Crate*> made;
  w.globals.onRegisterEntity.connect([&](engine::Node* n) {
    if (auto* c = dynamic_cast<Crate*>(n)) made.push_back(c);
  });
  // Entity 0 of "Machine"/"crate" with oid 7 at local tile 17 (1, 1), and a real mask.
  w.chunks->loadChunks(Json{
      {"chunks", {{"0,0", {{"", 65535.0}, {"e", Json::array({Json::array({0.0, 0.0, 7.0, 17.0, Json::array({1.5})})})}}}}},
      {"dataMap", {{"Block", Json::array()}, {"System", {"Machine"}}, {"Entity", {"crate"}}}}});
  EXPECT_EQ(w.chunk({0, 0})->data->at("e")[0], Json::array({0, 0, 7, 17, Json::array({1.5})}));
  ASSERT_TRUE(w.settle());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->oid, 7);
  // Tile 17 is column 1, row 1, and tiles are 8 px wide, hence (8, 8).
  EXPECT_EQ(made[0]->position(), (Vec2{8, 8}));
  EXPECT_EQ(made[0]->state, Json::array({1.5}));
  EXPECT_EQ(made[0]->restored, 1);
}

// Each save names the blocks as the content names them at that moment, and the tiles of
// many chunks taken into one copy stay each with its own chunk.
TEST(ChunkSaves, EachSaveUsesTheBlockNamesOfItsMoment) {
  // The generator holds a pointer to content, and content holds pointers to these two blocks.
  // Edits made further down are thus seen by the next save without any call to announce them.
  game::BlockData rock, ore;
  rock.name = rock.pan = "rock";
  ore.name = ore.pan = "ore";
  game::GenContent content;
  content.blocksbyid = {{0, &rock}, {1, &ore}};
  game::MapGenerator generator;
  generator.content = &content;
  game::ChunkPool pool;
  game::ChunkSaves saves{generator};
  // These records have an empty darkness table, so each writes the mask 0.
  for (Vec2i c : {Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{2, 0}}) pool.get(c)->state = game::ChunkState::GENERATED;
  pool.get({0, 0})->modified.set({1, 0}, 0);
  // World tiles 16 and 17 are local tiles 0 and 1 of chunk (1, 0), and tile 34 is local tile 2 of
  // chunk (2, 0).
  pool.get({1, 0})->modified.set({16, 0}, 1);
  pool.get({1, 0})->modified.set({17, 0}, -1);
  pool.get({2, 0})->modified.set({34, 0}, 0);
  auto world = [](const char* second) {
    return Json{{"chunks",
                 {{"0,0", {{"", 0}, {"b0", bytes({1})}}},
                  {"1,0", {{"", 0}, {"b1", bytes({0})}, {"b", bytes({1})}}},
                  {"2,0", {{"", 0}, {"b0", bytes({2})}}}}},
                {"dataMap", {{"Block", {"rock", second}}, {"System", Json::array()}, {"Entity", Json::array()}}}};
  };
  game::ChunkSaves::SaveCopy before = saves.copyChunks(pool);
  EXPECT_EQ(saves.saveChunks(pool), world("ore"));
  // The id stays 1 and only the name changes. The next table must read rock, gold with no "ore"
  // left over, so names are not carried from one save to the next.
  ore.pan = "gold";
  EXPECT_EQ(saves.saveChunks(pool), world("gold")) << "a renamed block";
  EXPECT_EQ(game::ChunkSaves::encodeChunks(std::move(before)), world("ore"))
      << "a copy keeps the names it was taken with";
  content.blocksbyid.erase(1);
  const Json gone = saves.saveChunks(pool);
  EXPECT_FALSE(gone["chunks"]["1,0"].contains("b1")) << "a block no longer known is not saved";
  EXPECT_EQ(gone["dataMap"]["Block"], Json::array({"rock"}));
}
