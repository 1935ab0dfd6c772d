// Repairing a broken drilling machine or pump on real nodes: the drill comes back with its
// fuel bar and fuel amount, and the machine blows its shaft clear with one "blast_drill",
// a real blast that pushes the miner standing by it without hurting.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/content/ExplosionData.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"
#include "game/entities/Explosion.h"
#include "game/machines/DrillHead.h"
#include "game/machines/Machine.h"
#include "game/machines/MachineUI.h"
#include "game/player/BodyFixture.h"
#include "game/session/Visibility.h"

namespace {

using bodytest::DT;
using engine::Json;
using engine::Vec2;
using game::Machine;
using game::Player;

constexpr float kFloor = 192;  // top of the floor, in pixels

class MachineRepairTest : public bodytest::BodyTest {
 public:
  game::Visibility visibility{globals, tree};
  game::ExplosionData drillBlast;
  std::vector<game::Explosion*> blasts;

  void SetUp() override {
    BodyTest::SetUp();
    floorAt(int(kFloor));
    tree.setViewportSize({256, 256});
    // The built-in record's blast, breaking no tiles here.
    drillBlast.readFields(Json::parse(R"({"radius": 12, "tile_radius": 0, "strength": 3})"));
    drillBlast.name = drillBlast.pan = "blast_drill";
    drillBlast.postLoad();
    tree.registerScene("explosion", [this] {
      game::ExplosionServices s;
      s.physicsWorld = [this]() -> engine::PhysicsWorld* { return &physics->world(); };
      s.sceneRoot = [this]() -> engine::Node* { return scene; };
      auto e = std::make_unique<game::Explosion>(globals, visibility, std::move(s), 7);
      blasts.push_back(e.get());
      return e;
    });
    globals.builders.add("drill_head", [] { return std::make_unique<game::DrillHead>(game::DrillServices{}, 3); });
  }

  game::TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<game::TradeData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    return t;
  }
  game::MachineData& machineRecord(const std::string& name, const char* json) {
    auto& m = content.world.add<game::MachineData>(name);
    m.readFields(Json::parse(json));
    m.connect(content.world.lookup());
    return m;
  }
  // A machine placed broken by generation, standing on the floor.
  Machine* placeBroken(game::MachineData& rec, Vec2 at) {
    game::MachineServices s;
    s.physics = [this]() -> engine::PhysicsWorld* { return &physics->world(); };
    s.findExplosion = [this](const std::string& k) -> const game::ExplosionData* {
      return k == drillBlast.pan ? &drillBlast : nullptr;
    };
    s.sceneRoot = [this]() -> engine::Node* { return scene; };
    s.findTrade = [this](const std::string& k) { return dynamic_cast<game::TradeData*>(content.world.find("Trade", k)); };
    auto* m = scene->makeChild<Machine>(globals, std::move(s));
    m->globals = &globals;
    m->setPosition(at);
    m->setData(&rec, true, -1);
    m->setConf(Json{{"broken", true}});
    return m;
  }
};

TEST_F(MachineRepairTest, RepairingBringsTheDrillBackAndBlowsTheShaftClearOnceWithAHarmlessPush) {
  game::TradeData& fix = trade("fix", R"({"in_block_1": "stone", "in_count_1": 1, "out_action": "repair"})");
  game::TradeData& drill = trade("drill", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "rock", "duration": 2})");
  trade("pump_water", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "rock"})");
  struct Case {
    const char* what;
    const char* record;
    bool drills;
    bool blasts;
    Vec2 offset;     // of the blast from the machine
    size_t twice;    // blasts after a second repair: a pump blasts at every one
  } cases[] = {
      {"drilling machine", R"({"trade": "drill", "repair_trade": "fix", "subobject_path": "drill_head"})", true, true,
       Machine::DRILL_BLAST_OFFSET, 1},
      {"pump", R"({"trade": "pump_water", "repair_trade": "fix", "mode": "pump"})", false, true,
       Machine::PUMP_BLAST_OFFSET, 2},
      {"plain machine", R"({"trade": "pump_water", "repair_trade": "fix"})", false, false, {}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    blasts.clear();
    const Vec2 at{128, kFloor};
    Machine* m = placeBroken(machineRecord("fixable_" + std::to_string(n++), c.record), at);
    ASSERT_TRUE(m->broken);
    EXPECT_EQ(m->subobject.get(), nullptr) << "a broken machine from generation has no drill yet";
    EXPECT_FALSE(m->ui()->showFuel);
    // The miner hovers by where the blast goes off, a little to its left.
    Player* p = make(true, at + c.offset + Vec2{-6, 0});
    p->state().onAddItem.emit(stone, 1);
    m->interact(true, DT, p);
    m->interact(false, DT, p);
    EXPECT_FALSE(m->broken);
    EXPECT_EQ(fix.in_count_1, 1) << "the repair, shared by every machine, is no refuelling and keeps its price";
    EXPECT_EQ(dynamic_cast<game::DrillHead*>(m->subobject.get()) != nullptr, c.drills);
    EXPECT_EQ(m->ui()->showFuel, c.drills);
    if (c.drills) {
      EXPECT_EQ(drill.in_count_1, game::machine::FUEL_MODULE_INITIAL) << "the fuel amount goes into the trade";
    }
    ASSERT_EQ(blasts.size(), c.blasts ? 1u : 0u);
    if (c.blasts) {
      const game::Explosion* b = blasts.front();
      EXPECT_EQ(b->data(), &drillBlast);
      EXPECT_FALSE(b->outcome().culled);
      const Vec2 nominal = at + c.offset;
      EXPECT_GE(b->outcome().position.x, nominal.x);
      EXPECT_LT(b->outcome().position.x, nominal.x + game::Explosion::JITTER);
      EXPECT_GE(b->outcome().position.y, nominal.y);
      EXPECT_LT(b->outcome().position.y, nominal.y + game::Explosion::JITTER);
      EXPECT_EQ(b->outcome().bodiesHit, 1);
      EXPECT_LT(p->movement.motion.x, -1) << "pushed away from the blast";
    }
    EXPECT_EQ(hp(p), 3) << "the drill's blast never hurts";
    // Broken again and repaired by a received state, a drilling machine keeps its drill
    // and sets off nothing more.
    Json s = m->getState();
    s[5] = 0;
    m->setState(s);
    ASSERT_TRUE(m->broken);
    s[5] = 1;
    m->setState(s);
    EXPECT_FALSE(m->broken);
    EXPECT_EQ(blasts.size(), c.twice);
    frames(3);
    EXPECT_EQ(hp(p), 3);
    scene->removeChild(p).reset();
    scene->removeChild(m).reset();
  }
}

}  // namespace
