// Signs fade in near the local player and type their texts in; platforms grow their legs
// down to the ground, a tile at a time, up to their longest length.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TileSet.h"
#include "game/content/DisplayData.h"
#include "game/machines/Display.h"
#include "game/machines/Platform.h"
#include "game/session/Globals.h"

using engine::Json;
using engine::Vec2;

namespace {

struct SignTest : ::testing::Test {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::DisplayData record;
  engine::Node2D* player = nullptr;

  // Fills the one shared `record` and hands the sign a pointer to it. A second sign made in the
  // same test would change the data under the first.
  game::Display* sign(const char* json) {
    record.readFields(Json::parse(json));
    auto* d = tree.root()->makeChild<game::Display>(globals);
    d->setData(&record, true);
    return d;
  }
  void SetUp() override {
    player = tree.root()->makeChild<engine::Node2D>("Player");
    globals.localPlayer = player;
  }
  void run(game::Display& d, double seconds) {
    // Time passes in steps of 0.05 seconds rather than in one jump, so that fading and typing go
    // through their stages as they would over frames.
    for (double t = 0; t < seconds; t += 0.05) d.process(0.05);
  }
};

TEST_F(SignTest, FadesInNearThePlayerTypingItsTextAndOutWhenThePlayerLeaves) {
  game::Display* d = sign(R"({"display_elements": [{"text": "HELLO", "appear_time": 0.5}, {"text": "now"}]})");
  ASSERT_EQ(d->elements().size(), 2u);
  player->setPosition({500, 0});
  run(*d, 0.2);
  EXPECT_FALSE(d->shown());
  player->setPosition({100, 30});  // about 104 pixels away
  d->process(0.05);
  EXPECT_TRUE(d->shown());
  EXPECT_LT(d->opacity(), 0.5f);
  EXPECT_LT(d->elements()[0].reveal, 1.0);
  EXPECT_EQ(d->elements()[1].reveal, 1.0) << "texts without an appear time show at once";
  // Walking away during the fade-in waits for the fade and the typing to finish.
  player->setPosition({500, 0});
  d->process(0.05);
  EXPECT_TRUE(d->fading());
  // By now about 0.7 seconds have passed since the fade began, more than the 0.5 seconds that
  // HELLO takes, so its reveal has reached 1 even though the player is away.
  run(*d, 0.6);
  EXPECT_EQ(d->elements()[0].reveal, 1.0);
  run(*d, 0.5);
  EXPECT_FALSE(d->shown());
}

TEST_F(SignTest, ElementsWithNothingToShowAreLeftOut) {
  // The first element has neither text nor size and is dropped, so the indices shift: the sized
  // one becomes element 0 as a plain box, and the one with text becomes element 1.
  game::Display* d = sign(R"({"display_elements": [{"text": ""}, {"min_size": [10, 4]}, {"text": "A", "prompt": "JUMP"}]})");
  ASSERT_EQ(d->elements().size(), 2u);
  EXPECT_EQ(d->elements()[0].node->name(), "DisplayBox");
  EXPECT_EQ(d->elements()[1].node->name(), "DisplayText");
}

struct PlatformTest : ::testing::Test {
  engine::SceneTree tree;
  engine::PhysicsWorld world;
  bool onScreen = true;

  // A floor of solid tiles at row `row` of a 16 x 64 grid of 8-pixel cells (-1: none).
  void floorAt(int row) {
    // One tile whose collision fills its whole cell is enough. A cell holds a tile index, -1 being
    // empty, and lies at `row * 16 + x`, so row 10 fills cells 160 to 175 and its top is at 10 * 8
    // = 80 pixels.
    auto ts = std::make_shared<engine::TileSet>();
    ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
    world.setTileSet(ts);
    std::vector<int> cells(16 * 64, -1);
    if (row >= 0)
      for (int x = 0; x < 16; ++x) cells[size_t(row * 16 + x)] = 0;
    world.addTileGrid({0, 0}, {0, 0}, 8, {16, 64}, cells);
  }
  // The services are lambdas over the fixture, so a test can change `onScreen` at any time and the
  // platform sees it at its next check. The position and margin passed in are ignored.
  game::Platform* platform(uint32_t random) {
    game::PlatformServices s;
    s.physics = [this] { return &world; };
    s.isInScreen = [this](Vec2, float) { return onScreen; };
    return tree.root()->makeChild<game::Platform>(s, random);
  }
  static void grow(game::Platform& p, int firings) {
    // A negative timer means the platform has stopped for good, so the loop ends there. Otherwise
    // it fires the full number of times without waiting for the timer to run out.
    for (int i = 0; i < firings && p.timer >= 0; ++i) p.growLegs();
  }
};

TEST_F(PlatformTest, OverADeepHoleEachLegGrowsToItsLongestLengthAndStops) {
  floorAt(-1);
  // The random number shortens each leg by whole tiles of 8 pixels, using different bits for each.
  // A 2 shifted by 7 takes 16 pixels off the first leg, 256 - 16 = 240; a 3 shifted by 13 takes 24
  // off the second, 256 - 24 = 232.
  struct Case {
    uint32_t random;
    int leg1, leg2;
  } cases[] = {{0, 256, 256}, {2u << 7, 240, 256}, {3u << 13, 256, 232}};
  for (const Case& c : cases) {
    game::Platform* p = platform(c.random);
    // The longest leg is 256 / 8 = 32 tiles, so 200 firings leave ample room and the loop ends
    // through the timer.
    grow(*p, 200);
    EXPECT_EQ(p->legLength(0), c.leg1) << c.random;
    EXPECT_EQ(p->legLength(1), c.leg2) << c.random;
    EXPECT_LT(p->timer, 0) << "stopped for good";
  }
}

TEST_F(PlatformTest, LegsStopAtTheGroundAndKeepTestingOnceASecond) {
  floorAt(10);  // ground at 80 pixels
  game::Platform* p = platform(0);
  p->growLegs();
  EXPECT_DOUBLE_EQ(p->timer, 0.01) << "short legs grow fast";
  grow(*p, 50);
  // Ground at 8 pixels gives a leg of length 0, as the second half of this test shows, so ground
  // at 80 leaves 80 - 8 = 72 pixels, or nine tiles.
  EXPECT_EQ(p->legLength(0), 72);
  EXPECT_EQ(p->legLength(1), 72);
  EXPECT_DOUBLE_EQ(p->timer, 1.0);

  floorAt(1);  // flat ground right under the deck: no legs
  game::Platform* flat = platform(0);
  flat->growLegs();
  EXPECT_EQ(flat->legLength(0), 0);
  EXPECT_DOUBLE_EQ(flat->timer, 1.0);
}

TEST_F(PlatformTest, OffScreenPlatformsWaitASecondWithoutGrowing) {
  // With no floor at all the legs would have room to grow, so only the screen check can be what
  // holds them at 0.
  floorAt(-1);
  onScreen = false;
  game::Platform* p = platform(0);
  p->growLegs();
  EXPECT_EQ(p->legLength(0), 0);
  EXPECT_DOUBLE_EQ(p->timer, 1.0);
}

TEST(PlatformLooks, TheDecorationFollowsTheRandomDraw) {
  struct Case {
    uint32_t random;
    bool ladder1, ladder2;
    int cables;
    bool background;
  } cases[] = {{1, true, false, 3, false}, {2, false, true, 0, false}, {9, false, false, 3, false}, {30, false, false, 0, true}};
  for (const Case& c : cases) {
    // The platform is in no tree and its services are left unset, so the looks have to be settled
    // in the constructor from the number alone.
    game::Platform p(game::PlatformServices{}, c.random);
    EXPECT_EQ(p.ladder[0], c.ladder1) << c.random;
    EXPECT_EQ(p.ladder[1], c.ladder2) << c.random;
    EXPECT_EQ(p.cables, c.cables) << c.random;
    EXPECT_EQ(p.background, c.background) << c.random;
  }
}

}  // namespace
