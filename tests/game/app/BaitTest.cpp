// Bait in the running game: placed as the world places it, it settles on the ground, and a
// crawler let out beside it goes for it rather than for the miner farther off and bites it.
#include <gtest/gtest.h>

#include "ListenGame.h"
#include "engine/core/Object.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Food.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

using namespace game;
using engine::Vec2;

TEST(Bait, ItSettlesOnTheGroundAndACrawlerBesideItBitesIt) {
  ListenGame g;
  ASSERT_TRUE(g.until([&] { return g.player() && g.player()->state().mode.empty(); }, 1200)) << "the miner landed";
  g.seconds(1);
  Globals& world = g.app.globals();
  Record* baitRecord = g.app.collections().findData("Construct", "creature_bait");
  Record* crawlerRecord = g.app.collections().findData("Enemy", "cave_crawler");
  ASSERT_TRUE(baitRecord && crawlerRecord);

  const Vec2 miner = g.player()->globalPosition();
  const Vec2 at = miner + Vec2(-96, -24);  // in the air above the ground left of the miner
  auto* bait = dynamic_cast<Food*>(world.createEntity(baitRecord, at, engine::Json::object()));
  ASSERT_NE(bait, nullptr) << "the construct builds bait";
  EXPECT_GE(bait->oid, 0) << "registered";
  g.step(3);
  EXPECT_TRUE(bait->settled);
  EXPECT_GT(bait->globalPosition().y, at.y) << "it came down onto the ground";
  EXPECT_LT(bait->globalPosition().y, miner.y + 40);

  auto* crawler = dynamic_cast<Enemy*>(world.createEntity(crawlerRecord, at + Vec2(-16, 0), engine::Json::object()));
  ASSERT_NE(crawler, nullptr);
  const engine::Ref<Food> kept(bait);
  // A walker does not follow what it sees (it keeps its way along the ground), so it bites
  // when its attack brings it onto the bait: the first attack does.
  bool aimedAtBait = false;
  EXPECT_TRUE(g.until(
      [&] {
        aimedAtBait = aimedAtBait || (kept.get() && crawler->target.get() == kept.get());
        return !kept.get() || kept->bites < Food::BITES;
      },
      60 * 20))
      << "a bite within 20 s";
  EXPECT_TRUE(aimedAtBait) << "the nearer bait, not the miner";
}
