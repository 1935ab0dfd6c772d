// The local player of a listen game with the built-in content: it lands in the craft,
// steps out, and the keyboard walks it and flies it with the jetpack.
#include <SDL.h>
#include <gtest/gtest.h>

#include "ListenGame.h"
#include "SdlKey.h"
#include "game/app/App.h"
#include "game/app/PlayerWiring.h"
#include "game/player/LandingCraft.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

using namespace game;

TEST(LocalPlayer, TheListenGameLandsTheMinerWhoThenWalksAndFlies) {
  ListenGame g;
  g.seconds(1);
  Player* p = g.player();
  ASSERT_NE(p, nullptr) << "the single-player start creates the local player";
  EXPECT_EQ(p->state().mode, "landing");
  EXPECT_FALSE(p->isVisible()) << "riding in the craft";
  ASSERT_TRUE(p->state().jetpack.has_value());
  g.seconds(6);
  EXPECT_EQ(p->state().mode, "");
  EXPECT_TRUE(p->isVisible());
  g.seconds(1);
  const engine::Vec2 start = p->globalPosition();
  const double fuel = p->state().getStat(p->fuelStat);

  g.app.loop().injectEvent(sdlKey(SDLK_d, true));
  g.seconds(2);
  g.app.loop().injectEvent(sdlKey(SDLK_d, false));
  g.seconds(0.5);
  EXPECT_GT(p->globalPosition().x, start.x + 100);

  const float ground = p->globalPosition().y;
  g.app.loop().injectEvent(sdlKey(SDLK_LSHIFT, true));
  g.seconds(1.5);
  EXPECT_LT(p->globalPosition().y, ground - 30) << "the jetpack lifts the miner";
  g.app.loop().injectEvent(sdlKey(SDLK_LSHIFT, false));
  g.seconds(0.1);
  EXPECT_LT(p->state().getStat(p->fuelStat), fuel);

  const engine::Json players = describePlayers(g.app.globals());
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0]["alive"], true);
  EXPECT_EQ(players[0]["mode"], "");
  EXPECT_TRUE(players[0]["stats"].contains("fuel"));
  EXPECT_EQ(players[0]["position"].size(), 2u);

  // A remote player's body joins the table beside it; the local one stays local.
  Player* remote = g.app.playerFactory().createPlayer(false, 7, nullptr);
  ASSERT_NE(remote, nullptr);
  g.seconds(0.1);
  const engine::Json both = describePlayers(g.app.globals());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1]["id"], 7);
  EXPECT_EQ(both[1]["local"], false);
  EXPECT_EQ(g.player(), p);
}
