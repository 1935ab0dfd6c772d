// The miner digs: a listen game played by a script aims the gel sprayer at the ground and
// holds fire. With a blast scene that breaks tiles (a stand-in for the real explosion
// scene, which the App does not fake) the painted tiles go up and the world changes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AppFolders.h"
#include "engine/core/Files.h"
#include "game/app/App.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ShotNodes.h"
#include "game/entities/Projectile.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/world/ChangedTiles.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMaps.h"

using namespace game;

namespace {

// Breaks the blast's tiles through the tile layers, nothing else.
struct TileBlast : engine::Node2D, ExplosionNode {
  Globals& globals;
  int* count;
  const ExplosionData* data = nullptr;
  TileBlast(Globals& g, int* n) : engine::Node2D("Explosion"), globals(g), count(n) {}
  void setData(const ExplosionData& d, bool) override { data = &d; }
  void explode(engine::Vec2 at, engine::Node*) override {
    ++*count;
    if (auto* maps = dynamic_cast<TileMaps*>(globals.tilemaps.get()); maps && data && data->destroysTiles())
      maps->blast(chunkcoords::tileOf(at), data->tile_radius, data->strength);
    queueFree();
  }
};

std::string changedHash(App& app) {
  auto* maps = dynamic_cast<TileMaps*>(app.globals().tilemaps.get());
  if (!maps || !maps->tilemapchunks()) return changedTilesHash({});
  return changedTilesHash(changedTiles(*maps->tilemapchunks(), maps->mapgenerator));
}

}  // namespace

TEST(MinerDigs, GelFiredAtTheGroundPaintsItAndThePaintsBlastsBreakTheTiles) {
  AppFolders folders;
  AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", {"listen"});
  o.logToFile = false;
  o.script = folders.root + "/dig.txt";
  // Out of the craft by frame 420; three seconds of fire at the ground beside the feet.
  ASSERT_TRUE(engine::files::writeAtomic(o.script, "420 aim 6,40\n425 hold PRIMARY\n605 release PRIMARY\n"));
  App app(o);
  int blasts = 0;
  app.tree().registerScene(std::string(ExplosionData::kFullPrefab),
                           [&] { return std::make_unique<TileBlast>(app.globals(), &blasts); });
  const std::string untouched = changedTilesHash({});
  double fuelBefore = -1;
  for (int frame = 0; frame < 900; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the world's workers
    app.loop().step(1.0 / 60);
    if (frame == 420)
      if (auto* p = dynamic_cast<Player*>(app.globals().localPlayer.get())) {
        ASSERT_EQ(p->state().mode, "") << "out of the craft";
        fuelBefore = p->state().getStat(p->fuelStat);
      }
  }
  auto* p = dynamic_cast<Player*>(app.globals().localPlayer.get());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->state().getSelectedTool()) << "the scenario's start weapon";
  EXPECT_EQ(p->state().getSelectedTool()->data->pan, "gel_weapon_1");
  EXPECT_GE(app.shots().budget->made(), 20) << "about eight shots a second";
  EXPECT_GT(app.shots().paintsMade, 0);
  EXPECT_GT(blasts, 0) << "painted tiles go off two seconds after their first coat";
  EXPECT_NE(changedHash(app), untouched) << "the blasts broke tiles";
  EXPECT_LT(p->state().getStat(p->fuelStat), fuelBefore - 4) << "a quarter of fuel a shot";
  EXPECT_TRUE(p->isAlive()) << "the digging blast never hurts its miner";
}
