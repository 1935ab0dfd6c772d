// What the content layer offers the blasts: the circle query over the physics world that
// finds the bodies a blast reaches, and the effect warm-up that Collections holds at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StaticBody2D.h"
#include "game/content/Collections.h"
#include "game/content/Utils.h"
#include "game/packages/PackageManager.h"

using engine::Vec2;
using game::Utils;

namespace {

// The interface the query is asked to look for. An object in the circle without it must be passed
// over.
struct Blasted {
  virtual ~Blasted() = default;
  virtual void blasted() = 0;
};

// Combines a physics object with the interface, so the same probe works as a body and as an area.
// Each call raises count, which also reveals an object that is called twice.
template <class Base>
struct Probe : Base, Blasted {
  int count = 0;
  Probe(uint32_t layer, Vec2 at, float radius) {
    // The setters come from the template parameter, so this-> is needed for the compiler to look
    // them up there.
    this->setShape(engine::Shape2D::circle(radius));
    this->setCollisionLayer(layer);
    this->setPosition(at);
  }
  void blasted() override { ++count; }
};

}  // namespace

// The circle has radius 20 around the origin and the objects have radius 4. At 23 the near edge
// lies at 19 and is reached; at 30 it lies at 26 and is not. Being on layer 2 or 3 is enough, even
// together with layer 1.
TEST(Utils, TestCircleCollisionCallsWhatOffersItOnLayersTwoAndThreeWithinTheRadius) {
  engine::Node root;
  engine::PhysicsWorld world;
  struct Placed {
    const char* what;
    // A bit mask, not a layer number: 2 is layer 2, 4 is layer 3, and 3 is layers 1 and 2
    // together.
    uint32_t layer;
    Vec2 at;
    bool area;
    bool offers;
    int calls;
  };
  const Placed placed[] = {
      {"a body on layer 2 inside", 2, {10, 0}, false, true, 1},
      {"a body on layer 3 inside", 4, {0, -15}, false, true, 1},
      {"an area on layer 3 inside", 4, {-12, 5}, true, true, 1},
      {"a body on layers 1 and 2", 3, {5, 5}, false, true, 1},
      {"a body on layer 1 only", 1, {3, 0}, false, true, 0},
      {"a body whose edge just reaches in", 2, {23, 0}, false, true, 1},
      {"a body beyond the radius", 2, {30, 0}, false, true, 0},
      {"a body that offers nothing", 2, {0, 4}, false, false, 0},
  };
  std::vector<engine::CollisionObject2D*> objects;
  // Runs parallel to objects and placed. The entry is null for the body without the interface,
  // which has no counter to check.
  std::vector<int*> counts;
  for (const Placed& p : placed) {
    engine::CollisionObject2D* o = nullptr;
    int* n = nullptr;
    if (!p.offers) {
      auto* b = root.makeChild<engine::StaticBody2D>();
      b->setShape(engine::Shape2D::circle(4));
      b->setCollisionLayer(p.layer);
      b->setPosition(p.at);
      o = b;
    } else if (p.area) {
      auto* a = root.makeChild<Probe<engine::Area2D>>(p.layer, p.at, 4.f);
      o = a;
      n = &a->count;
    } else {
      auto* b = root.makeChild<Probe<engine::StaticBody2D>>(p.layer, p.at, 4.f);
      o = b;
      n = &b->count;
    }
    world.registerObject(o);
    objects.push_back(o);
    counts.push_back(n);
  }
  // The caller itself is never counted.
  auto* self = root.makeChild<Probe<engine::StaticBody2D>>(2u, Vec2{0, 0}, 4.f);
  world.registerObject(self);

  // Returns the number of objects it called, which must match the sum over the table, 5. The body
  // without the interface is in range but isn't counted.
  const int called = Utils::testCircleCollision<Blasted>(world, self, {0, 0}, 20, [](Blasted& b) { b.blasted(); });
  int expected = 0;
  for (size_t i = 0; i < std::size(placed); ++i) {
    expected += placed[i].calls;
    if (counts[i]) EXPECT_EQ(*counts[i], placed[i].calls) << placed[i].what;
  }
  EXPECT_EQ(called, expected);
  EXPECT_EQ(self->count, 0);
  // No caller is given this time, so nothing is left out, and even the probe in the centre isn't
  // reached.
  EXPECT_EQ(Utils::testCircleCollision<Blasted>(world, nullptr, {0, 0}, 0, [](Blasted& b) { b.blasted(); }), 0)
      << "a radius of 0 reaches nothing";
  for (auto* o : objects) world.unregisterObject(o);
  world.unregisterObject(self);
}

TEST(Collections, TheWarmUpHoldsEachEffectStoppedInANearlyInvisibleLayerOnce) {
  game::ContentPaths paths;
  paths.resDir = std::string(KORVAN_BINARY_DIR) + "/warm-up-empty-res";
  game::PackageManager packages(paths);
  game::Collections c(packages);
  engine::SceneTree tree;
  int built = 0;
  // The builder counts its calls, so the test can tell how often the effect is really made.
  tree.registerScene("flash", [&] {
    ++built;
    return std::make_unique<engine::Node2D>("Flash");
  });
  std::vector<std::string> stopped;
  // Stands in for the code that halts an effect, and notes the name of each node it is given.
  auto stop = [&](engine::Node& n) { stopped.push_back(n.name()); };
  // The second round asks for the same again. The old layer must be gone as soon as the call
  // returns, because the layers are counted right after it.
  for (int round = 0; round < 2; ++round) {
    engine::Node* layer = c.warmUpEffectsIn(*tree.root(), {"flash", "no_such_scene"}, stop);
    ASSERT_NE(layer, nullptr);
    int layers = 0;
    for (auto& ch : tree.root()->children())
      if (ch->name() == game::Collections::WARM_UP_LAYER) ++layers;
    EXPECT_EQ(layers, 1) << "a second warm-up replaces the first";
    auto* tint = dynamic_cast<engine::Node2D*>(layer->findChild("Tint"));
    ASSERT_NE(tint, nullptr);
    // The tint is nearly black and nearly transparent but not hidden. Its modulate also applies to
    // the effects below it, since they are its children.
    EXPECT_EQ(tint->modulate(), (engine::Color{0.01f, 0.01f, 0.01f, 0.01f}));
    // The list has two names, but the unregistered scene is skipped without failing the warm-up.
    ASSERT_EQ(tint->childCount(), 1u) << "only the scenes that exist";
    EXPECT_EQ(tint->child(0)->name(), "Flash");
  }
  // Two rounds make two effects: one build per round, with nothing reused from the replaced layer.
  // Each of them was stopped once.
  EXPECT_EQ(built, 2);
  EXPECT_EQ(stopped, (std::vector<std::string>{"Flash", "Flash"}));
  // Without a tree nothing is made.
  engine::Node loose;
  // A node outside a scene tree has no registered scenes to build from, so the result is null,
  // which callers have to expect.
  EXPECT_EQ(c.warmUpEffectsIn(loose, {"flash"}, stop), nullptr);
}
