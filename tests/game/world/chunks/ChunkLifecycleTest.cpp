// Chunks leaving and rejoining the scene keep everything they hold; clearing frees it.
#include <gtest/gtest.h>

#include "ChunkWorldFixture.h"
#include "engine/core/Log.h"
#include "game/content/LayoutData.h"

using namespace chunkstest;

namespace {

// A view far enough away that chunk (0, 0) leaves every window.
constexpr Vec2 kFarAway{4096, 0};

// An ASSERT in a helper returns from the helper only, so the calling test goes on after a failure
// here.
void leaveAndSettle(World& w) {
  w.look(kFarAway);
  ASSERT_TRUE(w.settle());
}

}  // namespace

// Leaving a window takes a chunk's nodes out of the tree but keeps them alive, and returning
// attaches the same objects again. The pointers taken at the start are compared at the end to show
// that nothing was rebuilt.
TEST(TileMapChunks, AChunkLeavingAndReturningKeepsItsNodesDetachedNotDestroyed) {
  World w;
  ASSERT_TRUE(w.settle());
  Crate* crate = w.makeCrate({40, 40});
  ASSERT_NE(crate, nullptr);
  crate->state = Json::array({"half", 1});
  game::chunkData* rec = w.chunk({0, 0});
  ASSERT_EQ(crate->parent(), w.scene);
  ASSERT_EQ(crate->chunk, rec);
  // A Ref does not keep its node alive; it only tells whether the node still exists, which a raw
  // pointer cannot.
  engine::Ref<engine::Node> ref(crate);
  engine::Ref<engine::TileLayer> main = rec->tilemap, data = rec->tilemap_data;
  ASSERT_TRUE(w.physics.hasTileGrid({0, 0}));

  leaveAndSettle(w);
  EXPECT_FALSE(rec->active);
  ASSERT_TRUE(ref.valid()) << "the entity is kept";
  EXPECT_EQ(crate->parent(), nullptr);
  EXPECT_FALSE(crate->isInsideTree());
  // While detached, the entity is held by the record; after the return it is held no longer.
  EXPECT_TRUE(rec->holds(crate));
  ASSERT_TRUE(main.valid() && data.valid());
  EXPECT_EQ(main->parent(), nullptr);
  EXPECT_EQ(data->parent(), nullptr);
  EXPECT_FALSE(w.physics.hasTileGrid({0, 0})) << "out of the physics world with its chunk";

  w.look({0, 0});
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(rec->active);
  EXPECT_EQ(w.chunk({0, 0}), rec) << "the same record, not a regenerated one";
  EXPECT_EQ(crate->parent(), w.scene);
  EXPECT_TRUE(crate->isInsideTree());
  EXPECT_EQ(crate->state, Json::array({"half", 1})) << "its state went nowhere";
  EXPECT_EQ(rec->tilemap.get(), main.get());
  EXPECT_EQ(main->parent(), w.main);
  EXPECT_EQ(data->parent(), w.chunks);
  EXPECT_TRUE(w.physics.hasTileGrid({0, 0}));
  EXPECT_FALSE(rec->holds(crate));
}

// Position (100, 100) lies in chunk (0, 0), whose record exists but is disabled. The entity is
// filed there without a parent and joins the scene when the chunk is enabled.
TEST(TileMapChunks, AnEntityRegisteredInADisabledChunkWaitsOutsideTheScene) {
  World w;
  ASSERT_TRUE(w.settle());
  leaveAndSettle(w);
  Crate* crate = w.makeCrate({100, 100});
  ASSERT_NE(crate, nullptr) << "createEntity still hands the entity back";
  EXPECT_EQ(crate->parent(), nullptr);
  EXPECT_EQ(crate->chunk, w.chunk({0, 0}));
  w.look({0, 0});
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(crate->parent(), w.scene);
}

// Moving the node alone does not refile it; updateEntity does, from its position. At x -1280 it
// lands in chunk -10, where no record existed, so one is made, and it is inactive.
TEST(TileMapChunks, AnEntityWalkingIntoAnInactiveChunkIsRefiledAndDetached) {
  World w;
  ASSERT_TRUE(w.settle());
  Crate* crate = w.makeCrate({40, 40});
  crate->setPosition({-128 * 10, 40});
  w.globals.updateEntity(crate);
  game::chunkData* far = w.chunk({-10, 0});
  ASSERT_NE(far, nullptr) << "the record under it is created";
  EXPECT_EQ(crate->chunk, far);
  EXPECT_TRUE(w.chunk({0, 0})->entities.empty());
  ASSERT_EQ(far->entities.size(), 1u);
  EXPECT_EQ(crate->parent(), nullptr);
  // Moved back while detached, into an enabled chunk: it rejoins the scene.
  crate->setPosition({40, 40});
  w.globals.updateEntity(crate);
  EXPECT_EQ(crate->parent(), w.scene);
  EXPECT_TRUE(far->entities.empty());
  EXPECT_FALSE(far->holds(crate));
}

// Removal takes the entity off its chunk's list and stops its processing, but does not free it, so
// setData can register it again. An entity without a chunk is reported in the log instead.
TEST(TileMapChunks, RemovingAnEntityUnlistsItAndStopsIt) {
  World w;
  ASSERT_TRUE(w.settle());
  Crate* crate = w.makeCrate({40, 40});
  game::chunkData* rec = w.chunk({0, 0});
  w.globals.removeEntity(crate);
  EXPECT_TRUE(rec->entities.empty());
  EXPECT_FALSE(crate->isProcessing());
  EXPECT_EQ(crate->chunk, rec) << "the link stays";
  // Registered again (placed once more): listed again.
  crate->setData(w.crate, true);
  ASSERT_EQ(rec->entities.size(), 1u);

  // Lives on the stack and has its chunk link cut by hand, to reach the case where there is no
  // list to leave.
  Post loose;
  loose.globals = &w.globals;
  loose.setData(w.post, true);
  loose.chunk = nullptr;
  engine::LogCapture log;
  w.globals.removeEntity(&loose);
  EXPECT_TRUE(log.contains("Entity: " + loose.name() + " is missing chunk!"));
}

// The crate is made in a disabled chunk, so it has no parent, and queueFree must work for a node
// outside the tree too.
TEST(TileMapChunks, ARemovedEntityOutsideTheSceneIsFreedOnceQueued) {
  World w;
  ASSERT_TRUE(w.settle());
  leaveAndSettle(w);
  Crate* crate = w.makeCrate({100, 100});
  engine::Ref<engine::Node> ref(crate);
  w.globals.removeEntity(crate);
  crate->queueFree();
  w.frame();
  EXPECT_FALSE(ref.valid());
}

// Clearing differs from disabling: the nodes are destroyed and the record goes with them. The refs
// cover an entity, a piece of debris, a tile layer and a light, and all must read invalid after
// one tree frame.
TEST(TileMapChunks, ClearChunkFreesItsNodesAndDropsTheRecord) {
  World w;
  ASSERT_TRUE(w.settle());
  Crate* crate = w.makeCrate({40, 40});
  auto* frag = w.scene->makeChild<Fragment>(w.block("ore"));
  frag->setPosition({20, 20});
  w.chunks->addDebris(frag);
  game::chunkData* rec = w.chunk({0, 0});
  engine::Ref<engine::Node> e(crate), f(frag), main(rec->tilemap.get()), light(rec->lights[0].get());
  w.chunks->clearChunk({0, 0});
  EXPECT_EQ(w.chunk({0, 0}), nullptr);
  EXPECT_EQ(crate->chunk, nullptr) << "unlinked before it is freed";
  EXPECT_EQ(w.chunks->activechunks().find({0, 0}), nullptr);
  EXPECT_FALSE(w.physics.hasTileGrid({0, 0}));
  w.tree.processFrame(1.0 / 60.0);
  EXPECT_FALSE(e.valid());
  EXPECT_FALSE(f.valid());
  EXPECT_FALSE(main.valid());
  EXPECT_FALSE(light.valid());
  // The window brings the chunk back as a fresh record.
  ASSERT_TRUE(w.settle());
  ASSERT_NE(w.chunk({0, 0}), nullptr);
  EXPECT_EQ(w.chunk({0, 0})->state, game::ChunkState::GENERATED);
}

// A master cell is 4 x 4 chunks, so cell (-1, 2) covers x -4..-1 and y 8..11. The 8 x 8 block of
// records reaches two chunks past it on each side, to catch a wrong bound or a wrong rounding of
// negative cells.
TEST(TileMapChunks, ClearLayoutMasterTemplateClearsTheSixteenChunksOfTheCell) {
  World w;
  for (int x = -6; x <= 1; ++x)
    for (int y = 6; y <= 13; ++y) w.chunks->getChunk({x, y});
  w.chunks->clearLayoutMasterTemplate({-1, 2});
  int left = 0;
  for (int x = -6; x <= 1; ++x)
    for (int y = 6; y <= 13; ++y) {
      const bool inCell = x >= -4 && x <= -1 && y >= 8 && y <= 11;
      EXPECT_EQ(w.chunk({x, y}) == nullptr, inCell) << x << "," << y;
      left += w.chunk({x, y}) != nullptr;
    }
  EXPECT_EQ(left, 64 - 16);
}

// The loaded save survives clear() but its chunk record does not. Later frames must pass over the
// entry for (9, 9) without making the record again.
TEST(TileMapChunks, ClearEmptiesEverythingButTheLoadedSaves) {
  World w;
  w.chunks->loadChunks(Json{{"chunks", {{"9,9", Json::object()}}}, {"dataMap", Json::object()}});
  w.frame();
  w.chunks->clear();
  EXPECT_TRUE(w.chunks->chunks().empty());
  EXPECT_TRUE(w.chunks->activechunks().empty());
  EXPECT_TRUE(w.chunks->generatingChunks().empty());
  EXPECT_TRUE(w.chunks->completedChunks().empty());
  EXPECT_EQ(w.chunks->savegame_chunks().size(), 1u);
  // Its record is gone, so it is skipped when it comes up.
  w.chunks->generationAllowed = [] { return true; };
  w.look(kFarAway);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.chunk({9, 9}), nullptr);
}

// Three master cells in row 0 are filled with 16 records each, and each setLayout call is judged
// by which cells it empties. The cells to go are those of the old layout, those of the new one and
// those on the old layout's erased list.
TEST(TileMapChunks, SetLayoutClearsTheMasterCellsThatChange) {
  World w;
  // Covers master cells -1, 0 and 1. It is repeated before each step because the step before may
  // have cleared some of them.
  auto fill = [&] {
    for (int x = -4; x <= 7; ++x)
      for (int y = 0; y <= 3; ++y) w.chunks->getChunk({x, y});
  };
  auto present = [&](int mx) {
    int n = 0;
    for (int x = 4 * mx; x < 4 * mx + 4; ++x)
      for (int y = 0; y <= 3; ++y) n += w.chunk({x, y}) != nullptr;
    return n;
  };
  game::LayoutData a, b;
  a.master_chunks[{0, 0}] = {};
  a.master_chunks[{1, 0}] = {};
  b.master_chunks[{1, 0}] = {};

  fill();
  w.chunks->setLayout(&a);
  EXPECT_EQ(w.gen.layout, &a);
  EXPECT_EQ(present(0), 0);
  EXPECT_EQ(present(1), 0);
  EXPECT_EQ(present(-1), 16) << "cells outside the layout stay";

  fill();
  // Added while a is the current layout, so the next setLayout has to clear the cell and empty the
  // list.
  a.ereased.push_back({-1, 0});
  w.chunks->setLayout(&b);
  EXPECT_EQ(present(0), 0) << "a cell the new layout lacks";
  EXPECT_EQ(present(1), 0) << "a cell of the new layout";
  EXPECT_EQ(present(-1), 0) << "an erased cell";
  EXPECT_TRUE(a.ereased.empty());

  fill();
  // Only b's cell (1, 0) is cleared now; cell (0, 0) belonged to a, which is no longer the layout
  // being replaced.
  w.chunks->setLayout(nullptr);
  EXPECT_EQ(w.gen.layout, nullptr);
  EXPECT_EQ(present(1), 0);
  EXPECT_EQ(present(0), 16);
  fill();
  w.chunks->setLayout(nullptr);
  EXPECT_EQ(present(1), 16) << "none to none changes nothing";
}
