// The blasts in the running game: the scenes the shot records build, the warm-up copy that
// is held from the first frame, and the play script's blast, which breaks its circle and
// is seen as a blast that goes away again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppFolders.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/entities/Beam.h"
#include "game/entities/Explosion.h"
#include "game/entities/ExplosionSprite.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMaps.h"

namespace {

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
    bool (*is)(engine::Node*);
  };
  const Case cases[] = {
      {"explosion", [](engine::Node* n) { return dynamic_cast<game::Explosion*>(n) != nullptr; }},
      {"explosion_animation", [](engine::Node* n) { return dynamic_cast<game::ExplosionSprite*>(n) != nullptr; }},
      {"beam", [](engine::Node* n) { return dynamic_cast<game::Beam*>(n) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<engine::Node> n = app.tree().instantiate(c.scene);
    ASSERT_NE(n, nullptr) << c.scene;
    EXPECT_TRUE(c.is(n.get())) << c.scene;
  }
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
  game::App app(o);
  ASSERT_TRUE(app.ok());
  auto groundUnderFeet = [&] {
    engine::Node2D* p = app.globals().localPlayer.get();
    auto* w = dynamic_cast<game::TileMaps*>(app.globals().tilemaps.get());
    return p && w && w->getTileDataWorldPos(p->globalPosition() + engine::Vec2{0, 16}) >= 0;
  };
  int frame = 0;
  for (; frame < 1499 && (frame < 420 || !groundUnderFeet()); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    app.loop().step(1.0 / 60);
  }
  for (; frame < 1499; ++frame) app.loop().step(1.0 / 60);
  auto* maps = dynamic_cast<game::TileMaps*>(app.globals().tilemaps.get());
  engine::Node2D* player = app.globals().localPlayer.get();
  ASSERT_NE(maps, nullptr);
  ASSERT_NE(player, nullptr);
  const engine::Vec2i centre = game::chunkcoords::tileOf(player->globalPosition() + engine::Vec2{0, 16});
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
