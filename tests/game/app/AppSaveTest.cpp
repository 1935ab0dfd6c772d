// Saving and loading through the whole App over the built-in content: a tile dug in one
// game is still dug when its save is loaded into the next.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Files.h"
#include "game/app/App.h"
#include "ListenGame.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Persist.h"
#include "game/session/SessionNetwork.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace {

// Null while the current scene is not a game or has no tile maps yet, so callers can also poll it
// to learn when a world is there.
game::TileMaps* worldOf(game::App& app) {
  auto* root = dynamic_cast<game::GameRoot*>(app.tree().currentScene());
  return root ? dynamic_cast<game::TileMaps*>(root->findChild("Tilemaps")) : nullptr;
}

}  // namespace

TEST(AppSaves, ADugTileIsStillDugAfterTheSaveIsLoaded) {
  ListenGame g;
  game::App& app = g.app;
  auto step = [&](int n) { g.step(n); };
  auto until = [&](auto done) { return g.until(done); };
  step(60);
  game::TileMaps* maps = worldOf(app);
  ASSERT_NE(maps, nullptr);
  // Declared outside the search so that it keeps its result between polls; once it is set, both
  // loops end at once.
  std::optional<engine::Vec2i> solid;
  // Ground in a chunk that is on screen (tiles change only there).
  auto findSolid = [&] {
    // Scans row by row from y 0 downwards. A tile qualifies when it and the tile below it are both
    // filled and lie in the same chunk, so that waiting for one chunk later covers both checks.
    for (int y = 0; y < 128 && !solid; ++y)
      for (int x = -32; x < 32 && !solid; ++x)
        if (const game::chunkData* c = maps->tilemapchunks()->findChunk(game::chunkcoords::chunkOfTile({x, y}));
            c && c->active && c->tilemap.get() && maps->getTileData({x, y}) >= 0 && maps->getTileData({x, y + 1}) >= 0 &&
            game::chunkcoords::tileInChunk({x, y + 1}, game::chunkcoords::chunkOfTile({x, y})))
          solid = engine::Vec2i{x, y};
    return solid.has_value();
  };
  ASSERT_TRUE(until(findSolid)) << "no ground near the start";
  const engine::Vec2i dug = *solid, kept{solid->x, solid->y + 1};
  // Tiles are 8 pixels wide, so tile (3, 10) has its centre at (28, 84).
  const engine::Vec2 center{dug.x * 8.f + 4, dug.y * 8.f + 4};
  maps->setTile(dug, nullptr, maps->getBlockAtLocation(center));
  ASSERT_LT(maps->getTileData(dug), 0);

  app.gameInstance().restart();  // leaving saves
  // The save goes on after restart() returns, so the list of saves is read only once it has
  // finished.
  ASSERT_TRUE(until([&] { return !app.persist().isSaving(); }));
  ASSERT_EQ(app.persist().getSavedGames().size(), 1u);
  EXPECT_EQ(app.persist().getSavedGames()[0].name, "testWorld");
  step(2);

  app.gameInstance().loadGame("testWorld", "testWorld", game::SINGLEPLAYER);
  ASSERT_TRUE(until([&] { return worldOf(app) != nullptr; }));
  // The earlier pointer belonged to the world that was left, so it must be fetched again.
  maps = worldOf(app);
  const engine::Vec2i chunk = game::chunkcoords::chunkOfTile(dug);
  // The chunk may be absent or unfinished for some frames after the world appears, and its tiles
  // mean nothing before it is generated.
  ASSERT_TRUE(until([&] {
    const game::chunkData* c = maps->tilemapchunks()->findChunk(chunk);
    return c && c->state == game::ChunkState::GENERATED;
  }));
  EXPECT_LT(maps->getTileData(dug), 0) << "the dug tile came back as generated";
  // The untouched neighbour shows that the chunk was really filled; an empty chunk would pass the
  // check on the dug tile alone.
  EXPECT_GE(maps->getTileData(kept), 0);
}
