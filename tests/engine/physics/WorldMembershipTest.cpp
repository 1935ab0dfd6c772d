/*
 * Checks how a body gains and loses its physics world: from an ancestor node when it joins or
 * leaves the tree, or from an explicit setPhysicsWorld() call. Rays and movement then show whether
 * the link really took effect.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/StaticBody2D.h"

using namespace physics_test;

TEST(WorldMembership, DetachedBodyIsNotHitUntilItRejoins) {
  TileWorld w;
  Node* chunk = w.node->makeChild<Node>("Chunk");
  auto* machine = chunk->makeChild<StaticBody2D>();
  machine->setShape(Shape2D::rectangle({16, 16}));
  machine->setPosition({60, 40});
  ASSERT_EQ(machine->physicsWorld(), &w.world());
  ASSERT_EQ(w.world().intersectRay({0, 40}, {120, 40}).collider, machine);

  // The returned pointer owns the whole subtree, so machine stays valid while it is detached.
  std::unique_ptr<Node> held = w.node->removeChild(chunk);  // the chunk left the world
  EXPECT_EQ(machine->physicsWorld(), nullptr);
  EXPECT_FALSE(w.world().intersectRay({0, 40}, {120, 40}));
  w.node->addChild(std::move(held));
  EXPECT_EQ(w.world().intersectRay({0, 40}, {120, 40}).collider, machine);
}

TEST(WorldMembership, ExplicitWorldWinsAndOutlivingBodiesStaySafe) {
  SceneTree tree;
  auto owned = std::make_unique<PhysicsWorld>();
  owned->setTileSet(makeTiles());
  std::vector<int> floor(16 * 16, -1);
  for (int x = 0; x < 16; ++x) floor[10 * 16 + x] = kSolid;
  owned->addTileGrid({0, 0}, {0, 0}, 8, {16, 16}, floor);

  auto* b = tree.root()->makeChild<KinematicBody2D>();
  b->setShape(Shape2D::rectangle({8, 16}));
  b->setPosition({40, 60});
  EXPECT_EQ(b->physicsWorld(), nullptr) << "no ancestor owns a world";
  // One step lasts 1/60 s, so 600 pixels per second moves the body 10 pixels, from 60 to 70.
  b->moveAndSlide({0, 600});
  EXPECT_FLOAT_EQ(b->position().y, 70) << "without a world it moves freely";

  b->setPosition({40, 60});
  b->setPhysicsWorld(owned.get());
  // The box's bottom starts at 68 and would move 20 pixels to 88, past the floor's top at 80, so
  // the floor has to stop it.
  b->moveAndSlide({0, 1200});
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_EQ(owned->objects().size(), 1u);

  owned.reset();  // the world goes first; the body must not reach back into it
  EXPECT_EQ(b->physicsWorld(), nullptr);
  b->moveAndSlide({0, 60});
  b->queueFree();
  tree.flushEndOfFrame();
}
