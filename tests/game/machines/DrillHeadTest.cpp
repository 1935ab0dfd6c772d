// The drilling rig: its sweep and steps, its dust, and the shaft it digs beside a fuelled
// machine in a real chunk world, where only the host (or a single player) breaks tiles.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"
#include "game/machines/DrillHead.h"
#include "game/machines/Machine.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using namespace tilemapstest;
using game::DrillHead;

namespace {

// Runs the rig alone for `seconds` at 60 frames a second, recording the axle's x turns.
struct Sweep {
  std::vector<float> turnsAt;  // axle x where it changed direction
  std::vector<float> barYs;    // bar y at each change of the vertical step
};

Sweep run(DrillHead& d, double seconds) {
  Sweep s;
  float lastAxel = d.axel_move;
  float lastBar = d.bar_move;
  for (int i = 0; i < int(seconds * 60); ++i) {
    d.process(1.0 / 60);
    if ((lastAxel > 0) != (d.axel_move > 0)) s.turnsAt.push_back(d.axel()->position().x);
    if (lastBar != 0 && d.bar_move == 0) s.barYs.push_back(d.bar()->position().y);
    lastAxel = d.axel_move;
    lastBar = d.bar_move;
  }
  return s;
}

TEST(DrillHead, SweepsNinetyFiveUnitsEachWayAndStepsThreeTimesUpThenDown) {
  DrillHead d({}, 1);
  // One unit left first, then 95 right and 95 left in turn, about 2.4 s per sweep.
  const Sweep s = run(d, 2.4 * 6 + 0.2);
  ASSERT_GE(s.turnsAt.size(), 6u);
  EXPECT_NEAR(s.turnsAt[0], -1, 0.7f);
  for (size_t i = 1; i < 6; ++i)
    EXPECT_NEAR(s.turnsAt[i] - s.turnsAt[i - 1], i % 2 ? 95 : -95, 1.4f) << i;
  // Each turn starts a 20-unit step at 20 units a second: three up, then three down.
  ASSERT_GE(s.barYs.size(), 6u);
  const float expected[] = {-20, -40, -60, -40, -20, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(s.barYs[i], expected[i], 0.01f) << i;
}

TEST(DrillHead, StoppedItHoldsStillAndStartedAgainItContinuesTheSweep) {
  DrillHead d({}, 1);
  run(d, 1.0);
  const float axel = d.axel()->position().x, move = d.axel_move;
  d.setPlaying(false);
  run(d, 3.0);
  EXPECT_EQ(d.axel()->position().x, axel);
  EXPECT_EQ(d.axel_move, move);
  d.setPlaying(true);
  d.process(1.0 / 60);
  EXPECT_NEAR(d.axel()->position().x - axel, 40.f / 60, 1e-4f);
}

TEST(DrillHead, DustComesFiveTimesASecondTwoParticlesEachTime) {
  std::vector<std::pair<Vec2, Vec2>> dust;
  game::DrillServices s;
  s.dust = [&](Vec2 at, Vec2 v) { dust.emplace_back(at, v); };
  DrillHead d(s, 7);
  for (int i = 0; i < 60; ++i) d.process(1.0 / 60);
  // 0.2 s is not a whole number of 1/60 s frames in floating point: 4 or 5 bursts.
  EXPECT_GE(dust.size(), 8u);
  EXPECT_LE(dust.size(), 10u);
  EXPECT_EQ(dust.size() % 2, 0u);
  for (size_t i = 0; i + 1 < dust.size(); i += 2) {
    EXPECT_NEAR(dust[i].first.y - dust[i + 1].first.y, 32, 1e-3f);
    for (size_t k = i; k < i + 2; ++k) {
      EXPECT_LE(std::abs(dust[k].second.x), 20.f);
      EXPECT_LE(std::abs(dust[k].second.y), 20.f);
    }
  }
}

// --- digging beside a machine

constexpr int kFloor = 20;  // tile row the machine stands on

struct DrillWorld : World {
  BlockData fuel;
  game::TradeData refuel;
  game::MachineData rig;
  int column = 0;
  std::vector<std::tuple<Vec2i, int, int>> sent;

  DrillWorld() {
    fuel.name = fuel.pan = "fuel";
    refuel.name = refuel.pan = "refuel";
    refuel.readFields(Json{{"in_count_1", 10}, {"out_count", 1}, {"duration", 3.0}});
    refuel.in_block_1.data = &fuel;
    refuel.out_block.data = block("ore");
    rig.name = rig.pan = "drill";
    rig.readFields(Json{{"subobject_path", "drill_head"}, {"fuel_max", 200}});
    rig.subobject = rig.subobject_path;
    rig.trade.data = &refuel;
    globals.builders.add("drill_head", [this] {
      game::DrillServices s;
      s.blockAt = [this](Vec2i t) { return maps->getBlockAtLocation({t.x * 8.f + 4, t.y * 8.f + 4}); };
      s.breakTile = [this](Vec2i t, int strength) { maps->blast(t, 0, strength); };
      return std::make_unique<DrillHead>(s, 3);
    });
    maps->network.sendDestroyTiles = [this](Vec2i t, int r, int s) { sent.emplace_back(t, r, s); };
  }
  // Air above the floor row; from it down, a column of ten rock tiles, then `bottom`.
  void buildShaft(std::string_view bottom = "brick") {
    ASSERT_TRUE(settle());
    game::TileMapChunks* c = maps->tilemapchunks();
    column = int(std::floor(DrillHead::SHAFT_OFFSET / 8));
    for (int x = -4; x <= column + 4; ++x) {
      for (int y = kFloor - 10; y < kFloor; ++y) c->setTile({x, y}, nullptr);
      for (int y = kFloor; y < kFloor + 12; ++y) c->setTile({x, y}, block("brick"));
    }
    for (int y = kFloor; y < kFloor + 10; ++y) c->setTile({column, y}, block("rock"));
    c->setTile({column, kFloor + 10}, block(bottom));
  }
  game::Machine* place(int fuelUnits, int stored) {
    auto* m = scene->makeChild<game::Machine>(globals, game::MachineServices{});
    m->globals = &globals;
    m->setPosition({0, kFloor * 8.f});
    m->setData(&rig, true, -1);
    m->setConf(Json::object());  // intact, as a machine restored from its chunk
    m->fuel = fuelUnits;
    m->craftingStartTime = globals.timeSinceStart;
    m->setStoredCount(stored);
    return m;
  }
  static DrillHead* drillOf(game::Machine* m) { return dynamic_cast<DrillHead*>(m->subobject.get()); }
  // Rows of the column dug out, from the floor down, and whether they are all at the top.
  int dugRows(bool* fromTheTop) const {
    int n = 0;
    bool top = true, seenRock = false;
    for (int y = kFloor; y < kFloor + 11; ++y) {
      const bool empty = maps->getTileData({column, y}) < 0;
      if (empty) {
        ++n;
        if (seenRock) top = false;
      } else {
        seenRock = true;
      }
    }
    if (fromTheTop) *fromTheTop = top;
    return n;
  }
};

TEST(DrillHead, DigsItsShaftFromTheTopWhileTheMachineHasFuelAndRestsOnAnEmptyTank) {
  DrillWorld w;
  w.buildShaft();
  game::Machine* m = w.place(20, 5);  // fuel for two units
  DrillHead* d = DrillWorld::drillOf(m);
  ASSERT_NE(d, nullptr);
  w.frames(60 * 12);
  bool top = false;
  const int dug = w.dugRows(&top);
  EXPECT_GE(dug, 2);
  EXPECT_LE(dug, 4);
  EXPECT_TRUE(top);
  EXPECT_EQ(m->fuel, 0);
  EXPECT_FALSE(d->playing);
  // Nothing more while the tank stays empty, however long.
  w.frames(60 * 20);
  EXPECT_EQ(w.dugRows(nullptr), dug);
  // Refuelled, the machine produces again and the rig digs on.
  m->fuel = 40;
  w.frames(60 * 8);
  EXPECT_TRUE(d->playing);
  EXPECT_GT(w.dugRows(&top), dug);
  EXPECT_TRUE(top);
}

TEST(DrillHead, OnlyTheHostOrASinglePlayerBreaksTheShaftsTiles) {
  struct Case {
    int mode;
    bool digs, sends;
  };
  for (const Case c : {Case{game::SINGLEPLAYER, true, false}, Case{game::LOCALHOST, true, true},
                       Case{game::LOCALCLIENT, false, false}}) {
    DrillWorld w;
    w.net.m = c.mode;
    w.buildShaft();
    w.place(200, 5);
    w.frames(60 * 3);
    EXPECT_EQ(w.dugRows(nullptr) > 0, c.digs) << c.mode;
    EXPECT_EQ(!w.sent.empty(), c.sends) << c.mode;
    for (const auto& [tile, radius, strength] : w.sent) {
      EXPECT_EQ(tile.x, w.column);
      EXPECT_EQ(radius, 0);
      EXPECT_EQ(strength, DrillHead::STRENGTH);
    }
  }
}

TEST(DrillHead, TheShaftEndsOnRockTooHardForTheRig) {
  DrillWorld w;
  const_cast<BlockData*>(w.block("gem"))->hardness = DrillHead::STRENGTH + 1;
  w.buildShaft("gem");
  w.place(200, 40);
  w.frames(60 * 40);  // time for far more than eleven turns
  EXPECT_EQ(w.dugRows(nullptr), 10);
  EXPECT_GE(w.maps->getTileData({w.column, kFloor + 10}), 0);
}

}  // namespace
