// A poison cloud on a bare scene tree with its own physics world: resistance drained from
// the bodies inside, the gas loop for the local player only, and removal by a corrosive
// blast, decided by the host.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/ConstructData.h"
#include "game/content/ExplosionData.h"
#include "game/machines/PoisonCloud.h"
#include "game/player/BodyServices.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace {

using engine::Vec2;
using game::PoisonCloud;

struct Breather : engine::KinematicBody2D, game::ResistDrainable {
  double drained = 0;
  bool alive = true;
  Breather() : engine::KinematicBody2D("Player") {
    setShape(engine::Shape2D::rectangle(Vec2{10, 22}));
    setCollisionLayer(engine::layerBit(game::Player::LAYER));
  }
  void decreaseResist(double amount) override { drained += amount; }
  bool isAlive() const override { return alive; }
};

// Its mode is what matters: it makes the session a client. The remaining overrides do nothing and
// are there so that the type can be created.
struct Client : game::SessionNetwork {
  int mode() const override { return game::LOCALCLIENT; }
  void hostGame(const std::string&, int, const engine::Json&) override {}
  void joinGame(const std::string&, int) override {}
  void reset() override {}
  void onGameSceneLoaded() override {}
  engine::Node* createPlayer(bool, std::optional<int64_t>, const engine::Json*) override { return nullptr; }
  void sendCreateEntity(int, game::Record&, Vec2, const engine::Json&) override {}
  void sendRemoveEntity(int) override {}
};

class PoisonCloudTest : public ::testing::Test {
 public:
  engine::SceneTree tree;
  game::Globals globals{tree};
  engine::PhysicsWorld world;
  game::ConstructData record;
  std::vector<std::string> sounds;  // "start" and "stop", in order
  uint32_t nextLoop = 1;
  PoisonCloud* cloud = nullptr;

  void SetUp() override {
    game::PoisonCloudServices s;
    s.physics = [this] { return &world; };
    s.startLoop = [this](engine::Node*, double fade) {
      EXPECT_DOUBLE_EQ(fade, PoisonCloud::SOUND_FADE);
      sounds.push_back("start");
      // Every start hands out a new handle, so two loops are never mistaken for one.
      return game::LoopHandle{nextLoop++};
    };
    s.stopLoop = [this](game::LoopHandle, double) { sounds.push_back("stop"); };
    cloud = tree.root()->makeChild<PoisonCloud>(globals, std::move(s));
    cloud->globals = &globals;
    // After this the cloud has an oid and can be found through globals, which the removal tests
    // rely on.
    cloud->setData(&record, true);
  }
  Breather* breather(Vec2 at, bool local) {
    auto* b = tree.root()->makeChild<Breather>();
    b->setPosition(at);
    b->setPhysicsWorld(&world);
    // The local player is known by this pointer alone; otherwise the bodies are alike.
    if (local) globals.localPlayer = b;
    return b;
  }
  void physicsFrames(int n) {
    for (int i = 0; i < n; ++i) {
      // The cloud steps before the areas are updated. It therefore acts on the overlaps of the
      // frame before, and a test needs at least two frames before a new body has any effect.
      cloud->physicsProcess(1.0 / 60);  // joins the world on its first frame
      world.updateAreas();
    }
  }
  // Sets nothing but the elemental, the one property these tests vary.
  static game::ExplosionData blast(const char* elemental) {
    game::ExplosionData e;
    e.elemental = elemental;
    return e;
  }
};

TEST_F(PoisonCloudTest, EveryBodyInsideLosesHalfAPointOfResistASecondAndOnlyTheLocalPlayerHearsIt) {
  Breather* local = breather({0, 0}, true);
  Breather* other = breather({4, 2}, false);
  Breather* outside = breather({200, 0}, false);
  physicsFrames(1);  // the overlaps are known from the second frame
  // Clears whatever the warm-up frame may have drained, so that exactly 120 frames are measured:
  // 120 / 60 s at 0.5 a second is 1.0.
  local->drained = other->drained = 0;
  physicsFrames(120);
  EXPECT_NEAR(local->drained, 1.0, 1e-9);
  EXPECT_NEAR(other->drained, 1.0, 1e-9);
  EXPECT_EQ(outside->drained, 0);
  EXPECT_EQ(sounds, std::vector<std::string>{"start"}) << "one loop, started once";

  // A remote player alone inside plays nothing here.
  local->setPosition({300, 0});
  // Leaves time for the area update to notice the move and for the cloud to act on it. The other
  // body stays inside, so the stop is owed to the local player leaving.
  physicsFrames(3);
  EXPECT_EQ(sounds, (std::vector<std::string>{"start", "stop"}));
  physicsFrames(30);
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(PoisonCloudTest, TheGasStopsTheFrameAfterTheLocalPlayerDiesInside) {
  Breather* local = breather({0, 0}, true);
  physicsFrames(3);
  ASSERT_EQ(sounds, std::vector<std::string>{"start"});
  local->alive = false;
  // One frame is enough, as the body has not moved: the cloud asks whether it is alive and does
  // not wait for the overlap to end.
  physicsFrames(1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(PoisonCloudTest, OnlyACorrosiveBlastDissolvesItOnceAndThenItFadesAndGoes) {
  breather({0, 0}, true);
  physicsFrames(3);
  const int oid = cloud->oid;
  ASSERT_GE(oid, 0);
  const game::ExplosionData normal = blast("normal"), corrosive = blast("corrosive");
  // Neither a blast of another kind nor one without data may touch the cloud.
  cloud->on_explosion(&normal, {}, 30);
  cloud->on_explosion(nullptr, {}, 30);
  EXPECT_EQ(globals.getEntity(oid), cloud);
  EXPECT_FALSE(cloud->removing);

  // The cloud is unregistered and silenced at once, but its node stays in the tree for the fade.
  cloud->on_explosion(&corrosive, {}, 30);
  EXPECT_EQ(globals.getEntity(oid), nullptr);
  EXPECT_TRUE(cloud->removing);
  EXPECT_EQ(sounds, (std::vector<std::string>{"start", "stop"}));
  cloud->on_explosion(&corrosive, {}, 30);  // a second one while it dissolves
  EXPECT_EQ(sounds.size(), 2u);
  // The player is still inside, so a cloud that kept looking for listeners would start the loop
  // again.
  physicsFrames(10);
  EXPECT_EQ(sounds.size(), 2u) << "no gas while it dissolves";

  // After 0.2 s an amount of 0.6 is left, and 0.41 s in all brings it to 0. Deletion is queued
  // when the fade has ended, not when the blast hits.
  cloud->process(0.2);
  EXPECT_NEAR(cloud->fireAmount, 0.6, 1e-6);
  EXPECT_FALSE(cloud->isQueuedForDeletion());
  cloud->process(0.21);
  EXPECT_FLOAT_EQ(cloud->fireAmount, 0);
  EXPECT_TRUE(cloud->isQueuedForDeletion());
}

TEST_F(PoisonCloudTest, AClientLeavesTheRemovalToTheHost) {
  Client net;
  // Installed before the blast, since the cloud's answer to it depends on the session's mode.
  globals.services.network = &net;
  const game::ExplosionData corrosive = blast("corrosive");
  cloud->on_explosion(&corrosive, {}, 30);
  EXPECT_FALSE(cloud->removing);
  // The entity keeps its oid, so a later removal can still find it.
  EXPECT_GE(cloud->oid, 0);
  // The host's removal packet goes through removeEntity, which dissolves it here too.
  globals.removeEntity(cloud);
  EXPECT_TRUE(cloud->removing);
}

}  // namespace
