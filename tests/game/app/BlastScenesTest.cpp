// The blasts in the running game: the scenes the shot records build, the warm-up copy that
// is held from the first frame, and the play script's blast, which breaks its circle and
// is seen as a blast that goes away again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppFolders.h"
#include "game/app/App.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/entities/Beam.h"
#include "game/entities/Explosion.h"
#include "game/entities/ExplosionSprite.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace {

// Counts nodes of the type in the whole subtree, the starting node included; null counts as 0. A
// node already queued for deletion is left out, but its children are still visited.
template <class T>
int countUnder(engine::Node* n) {
  if (!n) return 0;
  int c = dynamic_cast<T*>(n) && !n->isQueuedForDeletion() ? 1 : 0;
  for (auto& ch : n->children()) c += countUnder<T>(ch.get());
  return c;
}

}  // namespace

TEST(BlastScenes, TheShotScenesAreRegisteredAndOneBlastIsHeldFromTheFirstFrame) {
  AppFolders folders;
  game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res");
  o.logToFile = false;
  game::App app(o);
  ASSERT_TRUE(app.ok());
  struct Case {
    const char* scene;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*is)(engine::Node*);
  };
  const Case cases[] = {
      {"explosion", [](engine::Node* n) { return dynamic_cast<game::Explosion*>(n) != nullptr; }},
      {"explosion_animation", [](engine::Node* n) { return dynamic_cast<game::ExplosionSprite*>(n) != nullptr; }},
      {"beam", [](engine::Node* n) { return dynamic_cast<game::Beam*>(n) != nullptr; }},
  };
  for (const Case& c : cases) {
    // The caller owns the built node, which never enters the tree and is destroyed at the end of
    // each round.
    std::unique_ptr<engine::Node> n = app.tree().instantiate(c.scene);
    ASSERT_NE(n, nullptr) << c.scene;
    EXPECT_TRUE(c.is(n.get())) << c.scene;
  }
  // Four seconds of frames, the same span after which the other tests expect a played blast to be
  // gone.
  for (int i = 0; i < 240; ++i) app.loop().step(1.0 / 60);
  engine::Node* layer = app.tree().root()->findChild(game::Collections::WARM_UP_LAYER);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(countUnder<game::Explosion>(layer), 1) << "held past its lifetime: stopped";
}

TEST(BlastScenes, TheScriptsBlastBreaksItsCircleAndShowsABlastThatGoesAway) {
  AppFolders folders;
  game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", {"listen"});
  o.logToFile = false;
  o.script = folders.root + "/blast.txt";
  // The miner lands first (5 s); then a blast in the ground under its feet, once
  // the world's workers have had time to make the ground there.
  std::ofstream(o.script) << "1500 blast 0,16\n";
  // The stream that wrote the script was a temporary, closed at the end of its statement, so the
  // file is complete before the App can open it.
  game::App app(o);
  ASSERT_TRUE(app.ok());
  auto groundUnderFeet = [&] {
    engine::Node2D* p = app.globals().localPlayer.get();
    auto* w = dynamic_cast<game::TileMaps*>(app.globals().tilemaps.get());
    return p && w && w->getTileDataWorldPos(p->globalPosition() + engine::Vec2{0, 16}) >= 0;
  };
  int frame = 0;
  // Runs at least 420 frames and then until there is ground. The short sleep gives the worker
  // threads real time, which simulated frames alone would not.
  for (; frame < 1499 && (frame < 420 || !groundUnderFeet()); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    app.loop().step(1.0 / 60);
  }
  // Goes on without sleeping up to exactly 1499 frames, so that the single step further down is
  // frame 1500, the one named in the script.
  for (; frame < 1499; ++frame) app.loop().step(1.0 / 60);
  auto* maps = dynamic_cast<game::TileMaps*>(app.globals().tilemaps.get());
  engine::Node2D* player = app.globals().localPlayer.get();
  ASSERT_NE(maps, nullptr);
  ASSERT_NE(player, nullptr);
  const engine::Vec2i centre = game::chunkcoords::tileOf(player->globalPosition() + engine::Vec2{0, 16});
  // Tile (10, 5) gives pixel (84, 44), its middle. It is fixed before the blast, so the later
  // check looks at the same tile even if the player moves.
  const engine::Vec2 centrePixel = engine::Vec2{float(centre.x), float(centre.y)} * 8.f + engine::Vec2{4, 4};
  ASSERT_GE(maps->getTileDataWorldPos(centrePixel), 0) << "ground before the blast";
  app.loop().step(1.0 / 60);
  engine::Node* scene = app.tree().currentScene();
  EXPECT_EQ(countUnder<game::Explosion>(scene), 1) << "the blast is seen";
  EXPECT_EQ(maps->getTileDataWorldPos(centrePixel), -1) << "its circle is broken";
  for (int i = 0; i < 4 * 60; ++i) app.loop().step(1.0 / 60);
  EXPECT_EQ(countUnder<game::Explosion>(scene), 0) << "and gone once it has played";
  EXPECT_EQ(countUnder<game::ExplosionSprite>(scene), 0);
}

namespace {

// A listen game whose miner has landed and stands on generated ground.
struct LandedGame {
  // Declared before the App because the App's initialiser uses it, and because members are
  // destroyed in reverse order: the folders go last.
  AppFolders folders;
  game::App app{[this] {
    game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", {"listen"});
    o.logToFile = false;
    return o;
  }()};
  // Null until the game has created its world, so land() has to succeed before the result is used.
  game::TileMaps* maps() { return dynamic_cast<game::TileMaps*>(app.globals().tilemaps.get()); }
  game::Player* player() { return dynamic_cast<game::Player*>(app.globals().localPlayer.get()); }
  void step(int n) {
    for (int i = 0; i < n; ++i) app.loop().step(1.0 / 60);
  }
  // Returns true once the miner is visible with a filled tile 16 pixels below its position, which
  // is not tested in the first 420 frames. Gives up with false after 1500 frames. The sleep in
  // each round leaves time for chunk generation on other threads.
  bool land() {
    for (int frame = 0; frame < 1500; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      step(1);
      game::Player* p = player();
      if (frame > 420 && p && maps() && maps()->getTileDataWorldPos(p->globalPosition() + engine::Vec2{0, 16}) >= 0 &&
          p->isVisibleInTree())
        return true;
    }
    return false;
  }
  const game::BlockData* block(const char* name) { return app.collections().find<game::BlockData>(name); }
};

}  // namespace

TEST(BlastScenes, AMineBesideTheMinerGoesOffHurtsItAndTakesItselfOut) {
  LandedGame g;
  ASSERT_TRUE(g.land());
  game::Player* p = g.player();
  // Read before the mine is placed, as the measure for the damage.
  const double health = p->healthValue();
  // In the wall beside the miner's legs: within one tile of the body's middle.
  const engine::Vec2i mine = game::chunkcoords::tileOf(p->globalPosition()) + engine::Vec2i{1, 1};
  ASSERT_NE(g.block("proximity_mine"), nullptr);
  g.maps()->tilemapchunks()->setTile(mine, g.block("proximity_mine"));
  // Nothing touches the mine; two frames are enough for it to go off by itself beside the miner.
  g.step(2);
  engine::Node* scene = g.app.tree().currentScene();
  EXPECT_GE(countUnder<game::Explosion>(scene), 1);
  EXPECT_LT(p->healthValue(), health) << "a mine hurts";
  EXPECT_EQ(g.maps()->getTileData(mine), -1) << "the mine is gone with its blast";
  g.step(4 * 60);
  EXPECT_EQ(countUnder<game::Explosion>(scene), 0) << "no mine left to go off again";
}

TEST(BlastScenes, ABrokenExplosiveBlockBlastsTheTilesAroundIt) {
  LandedGame g;
  ASSERT_TRUE(g.land());
  // Two tiles under the miner's feet, far enough down to be in solid ground.
  const engine::Vec2i at = game::chunkcoords::tileOf(g.player()->globalPosition() + engine::Vec2{40, 40});
  // Fills a 9 x 9 square with dirt, so the result does not depend on the generated ground. The 40
  // pixel offset is five tiles, so the square starts one tile to the right of and below the
  // miner's own tile.
  for (int x = -4; x <= 4; ++x)
    for (int y = -4; y <= 4; ++y) g.maps()->tilemapchunks()->setTile(at + engine::Vec2i{x, y}, g.block("dirt"));
  // Placed after the fill, which would otherwise overwrite it with dirt.
  g.maps()->tilemapchunks()->setTile(at, g.block("explosive"));
  g.maps()->destroyTile(at);
  g.step(12);  // past the special's delay
  EXPECT_EQ(countUnder<game::Explosion>(g.app.tree().currentScene()), 1);
  // Two tiles out in each direction must be broken, while the corner at (4, 4), about 5.7 tiles
  // away, must stay. Together they bound the radius from both sides.
  for (engine::Vec2i d : {engine::Vec2i{2, 0}, engine::Vec2i{-2, 0}, engine::Vec2i{0, 2}, engine::Vec2i{0, -2}})
    EXPECT_EQ(g.maps()->getTileData(at + d), -1) << d.x << "," << d.y;
  EXPECT_GE(g.maps()->getTileData(at + engine::Vec2i{4, 4}), 0) << "beyond the blast";
}
