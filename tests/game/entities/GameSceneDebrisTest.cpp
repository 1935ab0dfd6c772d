// The game scene over the built-in content: broken tiles drop real fragments under the game
// root, through the App's factory, and the debug blast of the free-flying camera throws them.
#include <gtest/gtest.h>

#include <optional>

#include "game/app/ListenGame.h"
#include "engine/app/MainLoop.h"
#include "game/entities/Debris.h"
#include "game/entities/Factory.h"
#include "game/app/App.h"
#include "game/session/GameRoot.h"
#include "game/world/FreeFlyControl.h"
#include "game/world/TileMaps.h"

TEST(GameSceneDebris, TheDebugBlastThrowsFragmentsThatFallAndLand) {
  ListenGame g;
  game::App& app = g.app;
  auto step = [&](int n) { g.step(n); };
  // The miner lands first (5 s): until then the view rides high up with the craft and the
  // ground around the start is not active.
  step(420);
  auto* root = dynamic_cast<game::GameRoot*>(app.tree().currentScene());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(app.factory().parent.get(), root);
  auto* maps = dynamic_cast<game::TileMaps*>(root->findChild("Tilemaps"));
  ASSERT_NE(maps, nullptr);
  auto* fly = dynamic_cast<game::FreeFlyControl*>(maps->findChild("FreeFlyControl"));
  ASSERT_NE(fly, nullptr);
  // Blast where the ground holds resource blocks.
  auto findOre = [&]() -> std::optional<engine::Vec2> {
    for (int y = -64; y < 256; ++y)
      for (int x = -64; x < 64; ++x) {
        const game::BlockData* b = maps->getBlockAtLocation({x * 8.f + 4, y * 8.f + 4});
        if (b && !b->small_icons.empty() && b->drop_chance >= 1) return engine::Vec2{x * 8.f + 4, y * 8.f + 4};
      }
    return std::nullopt;
  };
  // The start chunks come from worker threads; on a loaded machine they take longer than
  // the frames above.
  std::optional<engine::Vec2> at;
  g.until([&] { return (at = findOre()).has_value(); }, 1500);
  ASSERT_TRUE(at.has_value()) << "no ore near the start";
  fly->debugBlast(*at);
  std::vector<engine::Ref<game::Debris>> thrown;
  for (auto& c : root->children())
    if (auto* d = dynamic_cast<game::Debris*>(c.get())) thrown.emplace_back(d);
  ASSERT_FALSE(thrown.empty());
  for (auto& d : thrown) EXPECT_TRUE(d->physicsOn());
  step(240);
  int flying = 0;
  for (auto& d : thrown)
    if (game::Debris* frag = d.get(); frag && !frag->grounded()) ++flying;
  EXPECT_EQ(flying, 0) << "every fragment lies or was turned into a tile where it landed";
}
