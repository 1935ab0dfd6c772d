// The tile layers node over a real chunk world: its parts, the frame it drives, block
// placement on generated chunks, the water queries, blasts and peer messages.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "TileMapsFixture.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ConstructionGrid.h"
#include "game/world/LightMap.h"
#include "game/world/WorldSurface.h"

using namespace tilemapstest;
using game::TileMapChunks;

namespace {

// A generated tile of the world that holds a block, searched from the view's corner.
std::optional<Vec2i> someBlock(World& w, bool solid) {
  // The scan covers tiles 0 to 47 both ways, which is three chunks of 16 by three, and goes row by
  // row, so the topmost match wins and the leftmost within its row. With solid false it finds a
  // block that is not solid, never an empty tile.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // The id is -1 both for an emptied tile and for one outside the generated chunks, so the
      // sign is tested before the id is used to look up the block.
      int id = w.maps->getTileData({x, y});
      if (id >= 0 && w.maps->content().isSolid(id) == solid) return Vec2i{x, y};
    }
  return std::nullopt;
}

}  // namespace

TEST(TileMapsWorld, IsTheWorldOfGlobalsWithItsGroupsInDrawingOrder) {
  World w;
  EXPECT_EQ(w.globals.tilemaps.get(), w.maps);
  EXPECT_EQ(w.globals.tilemapchunks.get(), w.maps->tilemapchunks());
  EXPECT_EQ(w.globals.entityRoot.get(), w.maps->frontContent());
  // These lookups go by node path, so renaming or reparenting a group in the tree fails here even
  // when its accessor still returns it.
  EXPECT_EQ(w.maps->getNode("BackLayer/Back/Content/BackTilemaps"), w.maps->backTilemaps());
  EXPECT_EQ(w.maps->getNode("BackLayer/Back/Content/Lights"), w.maps->lightsGroup());
  EXPECT_EQ(w.maps->getNode("Middle/Water"), w.maps->waterLayer());
  EXPECT_EQ(w.maps->getNode("Front/Front/Tilemaps"), w.maps->tilemapsGroup());
  EXPECT_EQ(w.maps->getNode("Front/Front/FrontTilemaps"), w.maps->frontTilemapsGroup());
  EXPECT_EQ(w.maps->getNode("Top/Darkness/Content/DarknessLayer"), w.maps->darknessLayer());
  std::vector<std::string> order;
  for (auto& c : w.maps->children()) order.push_back(c->name());
  const std::vector<std::string> drawn{"TileMapChunks", "BackLayer", "Middle", "Front", "LightMap", "Top",
                                       "ConstructionGrid"};
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), order.begin())) << "children: " << order.size();
  EXPECT_FALSE(w.maps->constructionGrid()->isVisible());
  EXPECT_EQ(w.maps->mapgenerator.SEED, 12);
  // The service is a callable, so the test stops here if none was installed, before the next line
  // calls it.
  ASSERT_TRUE(w.globals.services.mapSeed);
  EXPECT_EQ(*w.globals.services.mapSeed(), 12);
}

TEST(TileMapsWorld, EachFrameDrivesTheChunkWorldUntilTheViewIsGenerated) {
  World w;
  ASSERT_TRUE(w.settle());
  // A window's first and last are chunk coordinates and both ends count: a window from (0,0) to
  // (2,1) means six chunks to check.
  for (const auto& win : w.maps->tilemapchunks()->activeWindows())
    for (int y = win.first.y; y <= win.last.y; ++y)
      for (int x = win.first.x; x <= win.last.x; ++x) {
        game::chunkData* c = w.maps->tilemapchunks()->findChunk({x, y});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->state, game::ChunkState::GENERATED);
      }
  EXPECT_GT(w.maps->tilemapsGroup()->childCount(), 0u);
  // A hidden world does not drive the chunks.
  w.maps->hide();
  // 4000 pixels at 8 a tile is tile 500, and at 16 tiles a chunk that lies in chunk 31. Chunk
  // (31,0) is therefore the one a visible world would have asked for after this move.
  w.look({4000, 0});
  w.frames(3);
  EXPECT_EQ(w.maps->tilemapchunks()->findChunk({31, 0}), nullptr);
}

TEST(TileMapsWorld, ARegenerationClearsTheWorldAndReseedsTheGenerator) {
  World w;
  ASSERT_TRUE(w.settle());
  w.maps->init(77, nullptr);
  EXPECT_EQ(w.maps->mapgenerator.SEED, 77);
  EXPECT_TRUE(w.maps->tilemapchunks()->chunks().empty());
  // The chunk records are gone as soon as init returns, but the nodes drawn for them leave the
  // tree at the end of the frame. The child count is therefore checked after this flush.
  w.tree.flushEndOfFrame();
  EXPECT_EQ(w.maps->tilemapsGroup()->childCount(), 0u);
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(w.maps->tilemapchunks()->chunks().empty());
}

TEST(TileMapsWorld, TheGamesRegenerationReseedsTheWorld) {
  World w(true);
  ASSERT_TRUE(w.settle());
  // The handler runs inside emit: seed, layout and chunk map are all checked with no frame in
  // between.
  w.gi->onRegenerate.emit(4242, nullptr);
  EXPECT_EQ(w.maps->mapgenerator.SEED, 4242);
  EXPECT_EQ(w.maps->mapgenerator.layout, nullptr);
  EXPECT_TRUE(w.maps->tilemapchunks()->chunks().empty());
}

TEST(TileMapsWorld, GenerationWaitsForTheScenariosSetUpInAGame) {
  World w;
  EnemyRecord scenario;  // any record stands for the running scenario
  // The scenario has to be in place before init, since its presence is what makes the generation
  // hold back.
  w.globals.scenario = &scenario;
  w.maps->init(5, nullptr);
  // This frame already lists the chunks it wants in generatingChunks but hands none of them to a
  // worker, which is why one count is zero while the other container is filled.
  w.maps->process(0);  // the same frame as the regeneration: nothing submitted yet
  EXPECT_EQ(w.maps->tilemapchunks()->lastFrame().submitted, 0);
  EXPECT_FALSE(w.maps->tilemapchunks()->generatingChunks().empty());
  // More frames alone do not end the wait; the loadScenario call below does.
  w.frames(3);
  EXPECT_EQ(w.maps->tilemapchunks()->lastFrame().submitted, 0) << "still waiting for the scenario";
  w.globals.loadScenario(&scenario);
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(w.maps->tilemapchunks()->chunks().empty());
  // The record is a local declared after the world, so it is destroyed first. Clearing the pointer
  // keeps the world's teardown from holding the address of a dead object.
  w.globals.scenario = nullptr;
}

TEST(TileMapsWorld, BlocksSetOnGeneratedChunksReadBackWithTheirCodes) {
  World w;
  ASSERT_TRUE(w.settle());
  auto at = someBlock(w, true);
  ASSERT_TRUE(at.has_value());
  const BlockData* brick = w.block("brick");
  ASSERT_NE(brick, nullptr);
  const Vec2i t = *at;
  // In the first map a null block empties its tile; the last map gives alignment codes by tile.
  // The read below spans both tiles, and its single entry shows that an emptied tile is left out
  // of the result, not returned as null.
  w.maps->setBlocks({{t, brick}, {t + Vec2i{1, 0}, nullptr}}, {}, {{t, 5}});
  auto s = w.maps->getBlocks(t, {2, 1});
  ASSERT_EQ(s.blocks.size(), 1u);
  EXPECT_EQ(s.blocks.at(t), brick);
  EXPECT_EQ(s.alignments.at(t), 5);
  // Any pixel inside the tile names it: for tile (3,5) this asks at (27,47), and 27 / 8 and 47 / 8
  // round down to 3 and 5.
  EXPECT_EQ(w.maps->getBlockAtLocation(Vec2{float(t.x * 8 + 3), float(t.y * 8 + 7)}), brick);
  // The chunk remembers the change for the save.
  game::chunkData* c = w.maps->tilemapchunks()->findChunk(game::chunkcoords::chunkOfTile(t));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->modified.find(t), nullptr);
  EXPECT_EQ(*c->modified.find(t), brick->id);
  // Far outside any generated chunk nothing changes and nothing is created.
  w.maps->setBlocks({{{100000, 100000}, brick}}, {}, {});
  EXPECT_EQ(w.maps->getTileData({100000, 100000}), -1);
  EXPECT_TRUE(w.maps->getBlocksAtArea({800000, 800000}, 2).empty());
}

TEST(TileMapsWorld, BlocksPlacedWithTheFlagGoToTheOtherPlayers) {
  World w;
  ASSERT_TRUE(w.settle());
  std::vector<game::TileBlocks> sent;
  w.maps->network.sendSetBlocks = [&](const game::TileBlocks& b) { sent.push_back(b); };
  auto at = someBlock(w, true);
  ASSERT_TRUE(at.has_value());
  // The last argument asks for the change to be sent on. The same call is made twice and differs
  // in nothing but the network mode, so the mode at the time of the call decides whether a message
  // goes out.
  w.maps->setBlocks({{*at, nullptr}}, {}, {}, true);
  EXPECT_TRUE(sent.empty());
  w.net.m = game::LOCALHOST;
  w.maps->setBlocks({{*at, nullptr}}, {}, {}, true);
  ASSERT_EQ(sent.size(), 1u);
  // A removal travels as an entry with a null block. Dropping null entries from the message would
  // leave the block standing for the other players.
  EXPECT_EQ(sent[0].at(*at), nullptr);
  EXPECT_EQ(w.maps->getTileData(*at), -1);
}

TEST(TileMapsWorld, WaterQueriesGiveUpWhileAWorkerHoldsTheChunk) {
  World w;
  ASSERT_TRUE(w.settle());
  game::chunkData* c = w.maps->tilemapchunks()->findChunk({0, 0});
  ASSERT_NE(c, nullptr);
  // Tile (3,5) covers pixels 24 to 31 across and 40 to 47 down, so the point below lies in the
  // middle of it.
  const Vec2i t{3, 5};
  const Vec2 p{28, 44};
  {
    // The lock ends with this block. The query that follows needs the mutex free, otherwise it
    // would answer 0.0 where 0.6 is expected.
    std::lock_guard lock(c->water_mutex);
    c->cells.set(t, game::WaterCell{0.6, false, 0});
  }
  EXPECT_DOUBLE_EQ(w.maps->getWaterAtLocation(p), 0.6);
  // A worker holds the chunk's lock, as a running water step does.
  std::promise<void> locked, release;
  // The lock must be held by another thread, because trying a std::mutex that the calling thread
  // already owns is undefined. One promise reports that the lock is taken, the other tells the
  // worker to let go.
  std::thread worker([&] {
    std::lock_guard lock(c->water_mutex);
    locked.set_value();
    release.get_future().wait();
  });
  // Without this wait the queries could run before the worker has the lock and find the water
  // after all.
  locked.get_future().wait();
  EXPECT_EQ(w.maps->getWaterAtLocation(p), 0.0);
  EXPECT_FALSE(w.maps->deleteWaterAtLocation(p));
  // A splash returns nothing, so whether it gave up shows later, when the amount is read again and
  // is still 0.6.
  w.maps->pushWaterAtLocation(p);
  // The release must come before the join: the worker sleeps on this promise with the lock held,
  // and joining first would never return.
  release.set_value();
  worker.join();
  EXPECT_DOUBLE_EQ(w.maps->getWaterAtLocation(p), 0.6) << "untouched while busy";
  EXPECT_EQ(w.maps->getWaterAtLocation({100000, 5}), 0.0) << "no chunk";
}

TEST(TileMapsWorld, ASplashHalvesTheWaterUpLeftAndUpRight) {
  World w;
  ASSERT_TRUE(w.settle());
  // Inside a chunk, and on a chunk's left edge so that one half goes to the neighbour.
  for (Vec2i t : {Vec2i{3, 5}, Vec2i{16, 5}}) {
    game::TileMapChunks* chunks = w.maps->tilemapchunks();
    game::chunkData* c = chunks->findChunk(game::chunkcoords::chunkOfTile(t));
    ASSERT_NE(c, nullptr);
    c->cells.set(t, game::WaterCell{0.6, false, 0});
    c->water_state = game::WaterState::IDLE;
    // For tile (16,5) the point is (129,41). Its halves go to (17,4) in chunk (1,0) and to (15,4)
    // in chunk (0,0), 0.3 each out of 0.6, while tile (3,5) keeps both in one chunk.
    w.maps->pushWaterAtLocation(Vec2{float(t.x * 8 + 1), float(t.y * 8 + 1)});
    EXPECT_EQ(c->cells.find(t), nullptr);
    for (Vec2i n : {t + Vec2i{1, -1}, t + Vec2i{-1, -1}}) {
      game::chunkData* holder = chunks->findChunk(game::chunkcoords::chunkOfTile(n));
      ASSERT_NE(holder, nullptr);
      ASSERT_NE(holder->cells.find(n), nullptr) << n.x << "," << n.y;
      EXPECT_DOUBLE_EQ(holder->cells.find(n)->amount, 0.3);
      // The new cells must be listed as active as well as stored, and the one across the border is
      // listed in its own chunk's set.
      EXPECT_TRUE(holder->active_cells.contains(n));
    }
  }
}

TEST(TileMapsWorld, APumpTakesTheWaterAndWakesItsNeighbours) {
  World w;
  ASSERT_TRUE(w.settle());
  game::chunkData* c = w.maps->tilemapchunks()->findChunk({0, 0});
  ASSERT_NE(c, nullptr);
  // Generated water and its active cells are removed first, so that the checks below depend on
  // nothing but the three cells placed here.
  c->cells.clear();
  c->active_cells.clear();
  c->cells.set({5, 5}, game::WaterCell{0.4, false, 0});
  c->cells.set({6, 5}, game::WaterCell{1.0, false, 0});
  c->cells.set({5, 4}, game::WaterCell{1.0, false, 0});
  // Pixel (72,72) is tile (9,9), which has no cell, and the false result says that nothing was
  // taken. Pixel (44,44) on the next line is tile (5,5).
  EXPECT_FALSE(w.maps->deleteWaterAtLocation({8 * 9, 8 * 9})) << "no water there";
  EXPECT_TRUE(w.maps->deleteWaterAtLocation({44, 44}));
  EXPECT_EQ(c->cells.find({5, 5}), nullptr);
  EXPECT_TRUE(c->active_cells.contains({6, 5}));
  EXPECT_TRUE(c->active_cells.contains({5, 4}));
  EXPECT_FALSE(c->active_cells.contains({4, 5})) << "no cell there to wake";
}

TEST(TileMapsWorld, ABlastInANetworkGameIsTheHostsAndReachesTheClients) {
  World w;
  ASSERT_TRUE(w.settle());
  auto at = someBlock(w, true);
  ASSERT_TRUE(at.has_value());
  std::vector<std::tuple<Vec2i, int, int>> sent;
  w.maps->network.sendDestroyTiles = [&](Vec2i t, int r, int s) { sent.emplace_back(t, r, s); };
  w.net.m = game::LOCALCLIENT;
  // On a client the call neither breaks the tile nor sends anything; the same blast is repeated
  // below as the host. Radius 0 still hits the tile itself.
  w.maps->blast(*at, 0, 1000);
  EXPECT_GE(w.maps->getTileData(*at), 0) << "a client waits for the host";
  EXPECT_TRUE(sent.empty());
  w.net.m = game::LOCALHOST;
  w.maps->blast(*at, 0, 1000);
  EXPECT_EQ(w.maps->getTileData(*at), -1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_tuple(*at, 0, 1000));
}

TEST(TileMapsWorld, WithoutItsOwnHookAHostsBlastGoesOutThroughTheSessionsNetwork) {
  struct Sending : TestNetwork {
    using TestNetwork::TestNetwork;
    std::vector<std::tuple<Vec2i, int, int>> sent;
    void sendDestroyTiles(Vec2i t, int r, int s) override { sent.emplace_back(t, r, s); }
  };
  World w;
  Sending net{w.globals};
  w.globals.services.network = &net;
  ASSERT_TRUE(w.settle());
  auto at = someBlock(w, true);
  ASSERT_TRUE(at.has_value());
  // The mode is set on this network and not on the fixture's, since the services now point here.
  // The hook in maps->network stays unset, which is what sends the message through the override.
  net.m = game::LOCALHOST;
  w.maps->blast(*at, 1, 1000);
  EXPECT_EQ(w.maps->getTileData(*at), -1);
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0], std::make_tuple(*at, 1, 1000));
}

TEST(TileMapsWorld, PeerTileDestructionIsAcceptedOnlyFromTheHostAndWithinBounds) {
  World w;
  ASSERT_TRUE(w.settle());
  auto at = someBlock(w, true);
  ASSERT_TRUE(at.has_value());
  const Json good = {{"tilepos", {at->x, at->y}}, {"radius", 0}, {"strength", 1000}};
  // The second argument says whether the message came from the host. With false even a well-formed
  // message is dropped.
  w.maps->receiveDestroyTiles(good, false);
  EXPECT_GE(w.maps->getTileData(*at), 0);
  // Each entry has one fault: a radius far too large, a negative one, a position with one
  // coordinate, a coordinate that does not fit an int, a number given as text, a missing strength,
  // and an array in place of an object.
  const Json bad[] = {
      {{"tilepos", {at->x, at->y}}, {"radius", 1000000}, {"strength", 1000}},
      {{"tilepos", {at->x, at->y}}, {"radius", -1}, {"strength", 1000}},
      {{"tilepos", {at->x}}, {"radius", 0}, {"strength", 1000}},
      {{"tilepos", {1e12, at->y}}, {"radius", 0}, {"strength", 1000}},
      {{"tilepos", {at->x, at->y}}, {"radius", "0"}, {"strength", 1000}},
      {{"tilepos", {at->x, at->y}}, {"radius", 0}},
      Json::array(),
  };
  for (const Json& b : bad) {
    w.maps->receiveDestroyTiles(b, true);
    EXPECT_GE(w.maps->getTileData(*at), 0) << b.dump();
  }
  // The good message breaks the block in the end, so the block survived the earlier ones because
  // they were refused and not because it was too hard.
  w.maps->receiveDestroyTiles(good, true);
  EXPECT_EQ(w.maps->getTileData(*at), -1);
}

TEST(TileMapsWorld, TheConstructionGridFollowsTheLocalPlayersCell) {
  World w;
  auto* player = w.scene->makeChild<engine::Node2D>("Player");
  player->setPosition({-13, 21});
  w.globals.localPlayer = player;
  w.maps->showConstructionGrid(true, {3, 3});
  EXPECT_TRUE(w.maps->constructionGrid()->isVisible());
  // Until a frame runs the grid stays at the position it was given, not yet snapped to a cell.
  EXPECT_EQ(w.maps->constructionGrid()->globalPosition(), (Vec2{3, 3}));
  w.frames(1);
  // The cell's corner is the position rounded down to a multiple of 8: -13 becomes -16 and 21
  // becomes 16. Rounding towards zero would give -8 and put the grid one cell off left of the
  // origin.
  EXPECT_EQ(w.maps->constructionGrid()->globalPosition(), (Vec2{-16, 16}));
  w.maps->showConstructionGrid(false, {0, 0});
  player->setPosition({100, 100});
  w.frames(1);
  // A hidden grid does not follow: it keeps the position passed in, though the player now stands
  // in the cell at (96,96).
  EXPECT_EQ(w.maps->constructionGrid()->globalPosition(), (Vec2{0, 0}));
  w.globals.localPlayer.reset();
}

TEST(TileMapsWorld, LightsOfGlobalsAgeWithTheFramesAndTheLightingSettingHidesChunkLights) {
  World w;
  w.globals.onSetLightSource.emit({10, 10}, engine::Color{1, 1, 1, 1}, 100, 0.1f, -1);
  ASSERT_EQ(w.maps->lightMap()->lightsources.size(), 1u);
  // The view sits exactly on the world origin: the lights still age.
  w.frames(10);
  // A light that has run out empties its slot and leaves the vector's size alone, so index 0 can
  // still be read here.
  EXPECT_FALSE(w.maps->lightMap()->lightsources[0].has_value());
  w.globals.services.onSettingChanged.emit("lighting", false);
  EXPECT_FALSE(w.maps->lightsGroup()->isVisible());
  w.globals.services.onSettingChanged.emit("lighting", true);
  EXPECT_TRUE(w.maps->lightsGroup()->isVisible());
}

TEST(TileMapsWorld, DebrisLandingsOfTheHostGoOutOnceAFrame) {
  World w;
  ASSERT_TRUE(w.settle());
  w.net.m = game::LOCALHOST;
  std::vector<Json> sent;
  w.maps->network.sendDebrisCollision = [&](const Json& l) { sent.push_back(l); };
  const BlockData* rock = w.block("rock");
  ASSERT_NE(rock, nullptr);
  // Both landings come before the next frame and are held back. That frame sends them as one
  // message with two entries and empties the list, so the frame after it has nothing to send.
  w.maps->collideDebris({4, -100}, rock, 1, false);
  w.maps->collideDebris({12, -100}, rock, 1, false);
  EXPECT_TRUE(sent.empty());
  w.frames(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 2u);
  w.frames(1);
  EXPECT_EQ(sent.size(), 1u);
}
