// The darkness reveal: which cells a source opens, when, what stops its sight, how the
// revealed blobs fade, and what the save keeps of it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/world/chunks/ChunkWorldFixture.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/StaticBody2D.h"
#include "game/world/DarknessReveal.h"

using namespace chunkstest;
using game::chunkData;
namespace dr = game::darknessreveal;

namespace {

using CellSet = std::set<std::pair<int, int>>;

// A pair brings the ordering that std::set needs.
std::pair<int, int> key(Vec2i c) { return {c.x, c.y}; }

// The first frame count whose sample `sample` of that reach lands on `offset`.
int64_t tickFor(Vec2i offset, int reach, int sample = 0) {
  // sampleOffset depends only on its arguments, so trying the frame counts in turn finds one that
  // can be set as ticksSinceStart to aim a sample at a chosen cell.
  for (int64_t t = 0; t < 200000; ++t) {
    auto d = dr::sampleOffset(t, sample, reach, dr::squareSide(reach));
    if (d && *d == offset) return t;
  }
  // The failure is recorded but doesn't stop the test, so a tick must still be returned.
  ADD_FAILURE() << "no frame samples " << offset.x << "," << offset.y;
  return 0;
}

// Cells are 32 px wide, so 16 px from the corner is the middle.
Vec2 cellCentre(Vec2i cell) { return dr::cellCorner(cell) + Vec2{16, 16}; }

// Unrevealed world cells of every processed chunk.
CellSet unrevealed(const TileMapChunks& chunks) {
  CellSet out;
  // A chunk is 4 cells wide, so local cell (1, 2) of chunk (-1, 0) is world cell (-3, 2). Entries
  // without a blob are included, because the table entry and not the blob marks the cell as
  // unrevealed.
  for (const auto& [c, rec] : chunks.chunks())
    for (const auto& [cell, blob] : rec->darkness_lights) out.insert(key(c * 4 + cell));
  return out;
}

// A cell whose chunk has no record counts as not unrevealed.
bool isUnrevealed(const World& w, Vec2i cell) {
  const chunkData* rec = w.chunk(dr::chunkOfCell(cell));
  return rec && rec->darkness_lights.count(dr::localCell(cell)) > 0;
}

// The reveal alone, with the tick advancing like the game clock does.
void revealFrames(World& w, int n) {
  for (int i = 0; i < n; ++i) {
    w.chunks->revealDarkness();
    // The sampled offsets follow from the tick. If it stood still, each pass would test the same
    // cells again and the reveal would never spread.
    ++w.globals.ticksSinceStart;
  }
}

// A generated world without sight blockers, and a local player parked far away so that
// only the sources a test adds reveal anything.
struct DarkWorld : World {
  engine::Node2D* away = nullptr;
  explicit DarkWorld(Vec2 view = {64, 64}) : World(12, view) {
    away = scene->makeChild<engine::Node2D>("Away");
    away->setPosition({-1e6f, -1e6f});
    // This must be set before settle. With no local player the view's centre is a source, and
    // cells would open while the world is still generating.
    globals.localPlayer = away;
    // A fatal ASSERT can't be used in a constructor, since it returns a value.
    EXPECT_TRUE(settle());
    chunks->setPhysicsWorld(nullptr);
  }
  // The node alone reveals nothing. The caller has to enter it as a player, as the local player or
  // among dlights.
  engine::Node2D* source(Vec2 at) {
    auto* n = scene->makeChild<engine::Node2D>("Source");
    n->setPosition(at);
    return n;
  }
};

}  // namespace

// A sample is drawn from a square around the source and gives no offset if it falls on or outside
// the circle. For reach 8 the square has 17 x 17 = 289 offsets with 193 inside, so about a third
// of the draws miss. For reach 2 it is 9 of 25, and 64 percent miss.
TEST(DarknessReveal, SamplesDrawEveryOffsetInsideTheReachAndNoneOnOrBeyondIt) {
  for (int reach : {dr::FAR_REACH, dr::NEAR_REACH}) {
    CellSet inside;
    for (int y = -reach; y <= reach; ++y)
      for (int x = -reach; x <= reach; ++x)
        if (x * x + y * y < reach * reach) inside.insert({x, y});
    CellSet seen;
    int misses = 0;
    const int draws = 40000;
    for (int64_t t = 0; t < draws; ++t) {
      auto d = dr::sampleOffset(t, int(t % 18), reach, dr::squareSide(reach));
      if (d) seen.insert(key(*d));
      else ++misses;
    }
    EXPECT_EQ(seen, inside) << "reach " << reach;
    EXPECT_EQ(inside.size(), reach == 8 ? 193u : 9u);
    // Draws are uniform over the square: the share outside the circle matches its area.
    const double outside = 1.0 - double(inside.size()) / double(dr::squareSide(reach) * dr::squareSide(reach));
    EXPECT_NEAR(double(misses) / draws, outside, 0.02) << "reach " << reach;
  }
}

TEST(DarknessReveal, AFreshChunkHasAll16CellsUnrevealed) {
  DarkWorld w;
  const chunkData* rec = w.chunk({0, 0});
  ASSERT_NE(rec, nullptr);
  ASSERT_TRUE(rec->darkness.valid());
  EXPECT_EQ(rec->darkness_lights.size(), 16u);
  EXPECT_EQ(rec->darkness->parent(), w.darkness) << "attached with its enabled chunk";
}

// Chunks -2..1 by -2..3 span cells -8..7 by -8..15, so the whole circle around (0, 4), x -7..7 and
// y -3..11, lies on existing ground. The extra (5, -3) px keeps the source in its cell.
TEST(DarknessReveal, ASourceOpensItsCellAndNeighboursSoonAndItsReachOverSeconds) {
  DarkWorld w;
  const Vec2i home{0, 4};  // world cell; chunks -2..1 x -2..3 exist around it
  w.globals.addPlayer(0, w.source(cellCentre(home) + Vec2{5, -3}));
  const CellSet before = unrevealed(*w.chunks);

  revealFrames(w, 1);
  const size_t opened = before.size() - unrevealed(*w.chunks).size();
  EXPECT_GE(opened, 1u);
  EXPECT_LE(opened, 20u) << "a frame tests at most 20 cells: the reveal spreads over frames";

  // Together with the first frame this makes 120 frames, or 2 s at 60 frames a second.
  revealFrames(w, 119);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_FALSE(isUnrevealed(w, home + Vec2i{dx, dy})) << "neighbour " << dx << "," << dy << " within 2 s";

  revealFrames(w, 600);
  int inReach = 0;
  for (auto [x, y] : before) {
    const int dx = x - home.x, dy = y - home.y;
    // The limit itself is excluded: 7 cells across and 3 down gives 58 and opens, while 8 straight
    // across gives 64 and stays dark.
    const bool reachable = dx * dx + dy * dy < 64;
    inReach += reachable;
    EXPECT_EQ(isUnrevealed(w, {x, y}), !reachable) << "cell " << x << "," << y;
  }
  // This keeps the loop from passing merely because few cells in reach were dark at the start.
  EXPECT_GT(inReach, 100);
}

TEST(DarknessReveal, EveryKindOfSourceRevealsAroundItself) {
  struct Case {
    const char* name;
    bool expectRevealed;
  };
  // The two cells are 8 and 14 apart, and 64 + 196 = 260 is far beyond the 64 of the reach, so a
  // source at one can't open the other.
  const Vec2i at{-4, 8}, elsewhere{4, -6};
  for (const Case& c : std::vector<Case>{{"a player in the table", true},
                                         {"the local player while the table is empty", true},
                                         {"the local player is not asked while the table has players", false},
                                         {"a wandering light", true},
                                         {"the view's centre while there is no local player", true},
                                         {"the view's centre is not asked once a local player exists", false}}) {
    SCOPED_TRACE(c.name);
    DarkWorld w;
    // As a std::string the name is compared by its text. Two const char pointers would be compared
    // by address.
    const std::string name = c.name;
    engine::Node2D* here = w.source(cellCentre(at));
    engine::Node2D* there = w.source(cellCentre(elsewhere));
    if (name == "a player in the table") {
      w.globals.addPlayer(0, here);
    } else if (name == "the local player while the table is empty") {
      w.globals.localPlayer = here;
    } else if (name == "the local player is not asked while the table has players") {
      w.globals.localPlayer = here;
      w.globals.addPlayer(1, there);
    } else if (name == "a wandering light") {
      w.globals.dlights.push_back(here);
    } else {
      // Only the two cases about the view get here. DarkWorld has already set a distant local
      // player, so it must be cleared for the view's centre to count as a source.
      w.globals.localPlayer = name.find("not asked") != std::string::npos ? there : nullptr;
      w.look(cellCentre(at) - Vec2{32, 32});  // the 64 x 64 view centred on the cell
    }
    revealFrames(w, 120);
    EXPECT_EQ(!isUnrevealed(w, at), c.expectRevealed);
  }
}

// The sources are 16 cells apart and each reaches at most 7 rows, so their circles don't meet and
// row 8 divides them. Only one frame is run, because the comparison is between offsets drawn from
// the same tick.
TEST(DarknessReveal, TwoSourcesSampleTheSameOffsetsInAFrame) {
  DarkWorld w({320, 320});
  const Vec2i a{4, 0}, b{4, 16};
  w.globals.addPlayer(0, w.source(cellCentre(a)));
  w.globals.addPlayer(1, w.source(cellCentre(b)));
  const CellSet before = unrevealed(*w.chunks);
  revealFrames(w, 1);
  CellSet aroundA, aroundB;
  for (auto [x, y] : before)
    if (!isUnrevealed(w, {x, y})) (y < 8 ? aroundA : aroundB).insert(y < 8 ? std::pair{x - a.x, y - a.y} : std::pair{x - b.x, y - b.y});
  EXPECT_FALSE(aroundA.empty());
  EXPECT_EQ(aroundA, aroundB);
}

// Tiles are 8 px wide, so a wall in column 12 begins at x = 96, 64 px short of the corner at 160,
// and blocks. Column 14 begins at 112, 48 px short, and doesn't. A hit close to the cell lets it
// open, so the face of a wall can be revealed.
TEST(DarknessReveal, OnlyAWallFarFromTheCellBlocksTheSight) {
  // A source in world cell (0, 0) sampling cell (5, 0) of chunk (1, 0): the ray runs from
  // (4, 4) to the cell's corner (160, 0), through a column of solid tiles.
  const Vec2i target{5, 0};
  struct Case {
    const char* name;
    int wallTile;      // tile column of the wall, -1 none
    uint32_t layer;    // the wall's collision layer
    bool expectRevealed;
  };
  for (const Case& c : std::vector<Case>{{"no wall", -1, engine::layerBit(1), true},
                                         {"wall stops the ray 128 px before the corner", 4, engine::layerBit(1), false},
                                         {"wall stops the ray 64 px before the corner", 12, engine::layerBit(1), false},
                                         {"wall stops the ray 48 px before the corner", 14, engine::layerBit(1), true},
                                         {"walls on other layers do not count", 4, engine::layerBit(2), true}}) {
    SCOPED_TRACE(c.name);
    DarkWorld fresh;
    engine::PhysicsWorld space;
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->createTile(1).collision.push_back({0, 0, 8, 8});
    space.setTileSet(tiles);
    std::vector<int> cells(16 * 16, -1);
    if (c.wallTile >= 0)
      for (int y = 0; y < 16; ++y) cells[size_t(y * 16 + c.wallTile)] = 1;
    // This grid is the only thing in its physics world, so the terrain of the generated world has
    // no part in the result.
    ASSERT_TRUE(space.addTileGrid({0, 0}, {0, 0}, 8, {16, 16}, cells, c.layer));
    // The tick is set once the world has settled, and makes sample 0 pick exactly the offset (5,
    // 0).
    fresh.globals.ticksSinceStart = tickFor(target, dr::FAR_REACH);
    const bool revealed = fresh.chunks->removeDarkness(0, dr::FAR_REACH, 17, {0, 0}, {{4, 4}, nullptr}, &space);
    EXPECT_EQ(revealed, c.expectRevealed);
    EXPECT_EQ(isUnrevealed(fresh, target), !c.expectRevealed);
  }
}

TEST(DarknessReveal, TheSourcesOwnBodyDoesNotBlockItsSight) {
  DarkWorld w;
  engine::PhysicsWorld space;
  auto* body = w.scene->makeChild<engine::StaticBody2D>("Body");
  body->setPhysicsWorld(&space);
  // Its shape reaches out ahead of its position (a held tool, say): the sight ray leaves
  // the position and crosses it.
  body->setShape(engine::Shape2D::rectangle({8, 8}, {20, 0}));
  body->setPosition({4, 4});
  const Vec2i target{3, 0};
  w.globals.ticksSinceStart = tickFor(target, dr::FAR_REACH);
  // The refused call leaves the cell dark, so the second call can test the same cell on the same
  // tick and differ only in the excluded body.
  EXPECT_FALSE(w.chunks->removeDarkness(0, dr::FAR_REACH, 17, {0, 0}, {{4, 4}, nullptr}, &space))
      << "without the exclusion the body blocks";
  EXPECT_TRUE(w.chunks->removeDarkness(0, dr::FAR_REACH, 17, {0, 0}, {{4, 4}, body}, &space));
  EXPECT_FALSE(isUnrevealed(w, target));
}

TEST(DarknessReveal, SamplesIntoMissingOrUnprocessedChunksDoNothing) {
  DarkWorld w;
  // Far from every record: nothing is created.
  const size_t records = w.chunks->chunks().size();
  // Pixel 50000 falls in chunk 390, far from the generated ones. A lookup that created records on
  // demand would fill the world with empty chunks around a distant source.
  w.globals.addPlayer(0, w.source({50000, 50000}));
  revealFrames(w, 300);
  EXPECT_EQ(w.chunks->chunks().size(), records);
  // A record that waits for generation has no darkness yet.
  chunkData* waiting = w.chunks->getChunk({390, 390});
  waiting->state = game::ChunkState::GENERATING;
  const Vec2i cell{390 * 4 + 1, 390 * 4 + 1};
  w.globals.ticksSinceStart = tickFor({0, 0}, dr::NEAR_REACH);
  EXPECT_FALSE(w.chunks->removeDarkness(0, dr::NEAR_REACH, 5, cell, {cellCentre(cell), nullptr}, nullptr));
  EXPECT_EQ(w.chunks->chunks().size(), records + 1);
  // Sources at absurd positions are ignored rather than wrapped onto real cells.
  auto* lost = w.source({std::nanf(""), 0});
  w.globals.dlights.push_back(lost);
  for (const auto& s : w.chunks->darknessSources()) EXPECT_NE(s.self, lost);
}

// The cell is revealed through the local player and updateChunks, which reveals and then fades in
// one call, so the new blob takes its first step at once. From then on fadeDarkness is called
// alone, one call for each frame.
TEST(DarknessReveal, RevealedBlobsFadeFor22FramesAndGoInThe23rd) {
  DarkWorld w;
  // A dark cell (one with a blob) of the generated world.
  Vec2i cell;
  engine::Ref<engine::Node2D> blob;
  for (const auto& [c, rec] : w.chunks->chunks())
    for (const auto& [local, b] : rec->darkness_lights)
      if (!blob.valid() && b.valid()) {
        cell = c * 4 + local;
        blob = b;
      }
  ASSERT_TRUE(blob.valid()) << "the fixture world has dark ground";
  EXPECT_FLOAT_EQ(blob->modulate().a, 1.0f);
  // The chunk's darkness node has an alpha of its own, apart from the one that fades on each blob.
  EXPECT_FLOAT_EQ(w.chunk(dr::chunkOfCell(cell))->darkness->modulate().a, 0.4f);

  w.globals.localPlayer = w.source(cellCentre(cell));
  w.globals.ticksSinceStart = tickFor({0, 0}, dr::NEAR_REACH);
  w.chunks->updateChunks();
  ASSERT_FALSE(isUnrevealed(w, cell));
  EXPECT_NEAR(blob->modulate().a, 0.89f, 1e-5) << "the first step comes in the frame of the reveal";
  float last = blob->modulate().a;
  // Counting starts at 2 because updateChunks was frame 1. Each step must lower the alpha yet
  // leave it above zero through frame 22.
  for (int frame = 2; frame <= 22; ++frame) {
    w.chunks->fadeDarkness();
    ASSERT_TRUE(blob.valid() && !blob->isQueuedForDeletion()) << "frame " << frame;
    EXPECT_LT(blob->modulate().a, last);
    EXPECT_GT(blob->modulate().a, 0);
    last = blob->modulate().a;
  }
  w.chunks->fadeDarkness();
  EXPECT_TRUE(!blob.valid() || blob->isQueuedForDeletion()) << "freed in frame 23";
  // A node queued for deletion goes at the end of a tree frame, and only then does the handle
  // become invalid.
  w.tree.processFrame(1.0 / 60.0);
  EXPECT_FALSE(blob.valid());
  for (const auto& r : w.chunks->removingDarknessLights()) EXPECT_NE(r.get(), nullptr);
}

// The list of fading blobs doesn't own them: clearing the chunk frees them while they are still
// listed. The next fadeDarkness has to notice the dead handles and remove them instead of touching
// the nodes.
TEST(DarknessReveal, FadingBlobsOfAClearedChunkAreDropped) {
  DarkWorld w;
  chunkData* rec = w.chunk({0, 1});
  ASSERT_NE(rec, nullptr);
  // Its dark cells revealed: their blobs start fading.
  std::vector<Vec2i> dark;
  // The cells are gathered first because removeDarkness erases from this same table, which would
  // upset a loop running over it.
  for (auto& [local, b] : rec->darkness_lights)
    if (b.valid()) dark.push_back(Vec2i{0, 1} * 4 + local);
  w.globals.ticksSinceStart = tickFor({0, 0}, dr::NEAR_REACH);
  for (Vec2i cell : dark)
    ASSERT_TRUE(w.chunks->removeDarkness(0, dr::NEAR_REACH, 5, cell, {cellCentre(cell), nullptr}, nullptr));
  // Without a fading blob at this point, the empty list at the end would prove nothing.
  ASSERT_FALSE(w.chunks->removingDarknessLights().empty());
  w.chunks->clearChunk({0, 1});
  w.tree.processFrame(1.0 / 60.0);
  w.chunks->fadeDarkness();
  EXPECT_TRUE(w.chunks->removingDarknessLights().empty());
}

// --- what the save keeps

TEST(DarknessSave, TheMaskListsUnrevealedCellsAndALoadedMaskKeepsRevealedCellsOpen) {
  Json saved;
  {
    DarkWorld w;
    w.globals.ticksSinceStart = tickFor({0, 0}, dr::NEAR_REACH);
    ASSERT_TRUE(w.chunks->removeDarkness(0, dr::NEAR_REACH, 5, {1, 2}, {cellCentre({1, 2}), nullptr}, nullptr));
    saved = w.chunks->saveChunks();
    ASSERT_TRUE(saved["chunks"].contains("0,0"));
    EXPECT_EQ(saved["chunks"]["0,0"][""], 65535 - 512) << "only cell (1, 2) revealed";
    ASSERT_TRUE(saved["chunks"].contains("1,0"));
    EXPECT_FALSE(saved["chunks"]["1,0"].contains("")) << "an untouched chunk writes no mask";
  }
  // A plain World is used because DarkWorld settles in its constructor, and the save has to be
  // loaded before the chunks generate.
  World back;
  auto* away = back.scene->makeChild<engine::Node2D>("Away");
  away->setPosition({-1e6f, -1e6f});
  back.globals.localPlayer = away;
  back.chunks->loadChunks(saved);
  ASSERT_TRUE(back.settle());
  const chunkData* rec = back.chunk({0, 0});
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->darkness_lights.size(), 15u);
  EXPECT_EQ(rec->darkness_lights.count({1, 2}), 0u);
  EXPECT_EQ(back.chunk({1, 0})->darkness_lights.size(), 16u);
  // The chunk is generated by now, so this mask is built anew from its 15 remaining cells and is
  // not the loaded record passed through.
  EXPECT_EQ(back.chunks->saveChunks()["chunks"]["0,0"][""], 65535 - 512) << "saved again unchanged";
}

TEST(DarknessSave, DarknessOffMakesNoDarknessRevealsNothingAndSavesMaskZero) {
  Json saved;
  {
    World w;
    // The switch is set before settle because a chunk gets its darkness, or none, as it generates.
    w.chunks->darknessEnabled = [] { return false; };
    ASSERT_TRUE(w.settle());
    const chunkData* rec = w.chunk({0, 0});
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->darkness.valid());
    EXPECT_TRUE(rec->darkness_lights.empty());
    for (int i = 0; i < 60; ++i) w.frame();  // the view's centre samples, finding nothing
    EXPECT_TRUE(w.chunks->removingDarknessLights().empty());
    saved = w.chunks->saveChunks();
    EXPECT_EQ(saved["chunks"]["0,0"][""], 0);
  }
  // Loaded with darkness on: every cell counts as revealed.
  World on;
  on.chunks->loadChunks(saved);
  ASSERT_TRUE(on.settle());
  const chunkData* rec = on.chunk({0, 0});
  ASSERT_NE(rec, nullptr);
  // The darkness node is made even though mask 0 leaves it no cells and no blobs to hold.
  EXPECT_TRUE(rec->darkness.valid());
  EXPECT_TRUE(rec->darkness_lights.empty());
  EXPECT_EQ(rec->darkness->childCount(), 0u);
}
