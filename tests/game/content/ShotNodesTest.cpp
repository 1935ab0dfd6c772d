// Shot records set themselves off through the scenes registered under their prefab names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"

using namespace game;
using engine::Vec2;

namespace {

// What the fake nodes saw, in order. The nodes keep a bare pointer to this, so each test declares
// it before the tree, which then is destroyed first along with its nodes.
struct Calls {
  std::vector<std::string> order;
  Vec2 at{};
  engine::Node* who = nullptr;
  bool inTreeWhenCarriedOut = false;
};

struct FakeBlast : engine::Node2D, ExplosionNode {
  Calls* calls;
  explicit FakeBlast(Calls* c) : calls(c) {}
  void setData(const ExplosionData&, bool inWorld) override { calls->order.push_back(inWorld ? "data in world" : "data"); }
  void explode(Vec2 p, engine::Node* cause) override {
    calls->order.push_back("explode");
    // Records where the node actually stands and ignores the position passed in, so the test can
    // tell that the node was moved there before this call.
    calls->at = globalPosition();
    calls->who = cause;
    calls->inTreeWhenCarriedOut = tree() != nullptr;
    (void)p;
  }
};

struct FakeShot : engine::Node2D, ProjectileNode {
  Calls* calls;
  explicit FakeShot(Calls* c) : calls(c) {}
  void setData(const ProjectileData&, bool) override { calls->order.push_back("data"); }
  void start(Vec2 p, double, engine::Node* shooter) override {
    // The text depends on whether the node is in a tree yet, which makes the order of starting and
    // adding visible to the test.
    calls->order.push_back(tree() ? "start in tree" : "start");
    calls->at = p;
    calls->who = shooter;
  }
};

}  // namespace

// A blast is put into the tree before it goes off, because its effect here reads its global
// position and its tree. Adding it afterwards would leave the node without a tree during the
// explosion.
TEST(ShotNodes, ExplosionIsAddedPlacedPreparedAndCarriedOutInThatOrder) {
  Calls calls;
  engine::SceneTree tree;
  tree.registerScene("explosion", [&] { return std::make_unique<FakeBlast>(&calls); });
  ExplosionData blast;
  blast.prefab = "explosion";
  engine::Node cause;
  engine::Node* made = blast.explode(tree.root(), Vec2{40, -16}, &cause);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), tree.root());
  EXPECT_EQ(calls.order, (std::vector<std::string>{"data in world", "explode"}));
  EXPECT_TRUE(calls.inTreeWhenCarriedOut);
  EXPECT_EQ(calls.at, (Vec2{40, -16}));
  EXPECT_EQ(calls.who, &cause);
}

// The order is the reverse of an explosion's: data and start come first and the parent last. A
// plain "start" in the list shows that the shot had no tree yet, so it enters the world with its
// motion already set.
TEST(ShotNodes, ProjectileIsPreparedAndStartedBeforeItIsAdded) {
  Calls calls;
  engine::SceneTree tree;
  tree.registerScene("projectile", [&] { return std::make_unique<FakeShot>(&calls); });
  ProjectileData shot;
  shot.prefab = "projectile";
  engine::Node shooter;
  engine::Node* made = shot.spawn(tree.root(), Vec2{3, 4}, 0.5, &shooter);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), tree.root());
  EXPECT_EQ(calls.order, (std::vector<std::string>{"data", "start"}));
  EXPECT_EQ(calls.who, &shooter);
}

TEST(ShotNodes, AMissingOrWrongSceneSetsNothingOffAndSaysSo) {
  engine::SceneTree tree;
  // This scene builds a node that isn't an ExplosionNode. Like the unregistered name, it must give
  // null, and the node that was built must not stay under the root.
  tree.registerScene("explosion", [] { return std::make_unique<engine::Node2D>(); });  // not a blast
  for (const char* prefab : {"explosion", "no_such_scene"}) {
    engine::LogCapture log;
    ExplosionData blast;
    blast.pan = "boom";
    blast.prefab = prefab;
    EXPECT_EQ(blast.explode(tree.root(), Vec2{}), nullptr) << prefab;
    EXPECT_EQ(tree.root()->childCount(), 0u) << prefab;
    EXPECT_TRUE(log.contains("Explosion \"boom\": no scene")) << prefab;
  }
  ProjectileData shot;
  shot.prefab = "projectile";
  EXPECT_EQ(shot.spawn(nullptr, Vec2{}, 0, nullptr), nullptr);  // no parent: no tree to build from
}
