/*
 * Checks how areas notice what overlaps them and what the physics world returns for circle, shape
 * and point queries. Areas find their overlaps during physicsFrame and report changes through
 * signals, which Events turns into a list of text; queries answer directly from world(). Tiles are
 * 8 px wide, so cell 5 spans 40 to 48, and shapes are given by full size around the node's
 * position. Tiles are filled and then committed before anything is tested against them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/StaticBody2D.h"

using namespace physics_test;

namespace {

// The handlers capture this, so an Events must stay where it is once watch has been called; a copy
// would not receive later entries. The name is read when the signal fires, so nodes are named
// before the frame that reports them.
struct Events {
  std::vector<std::string> list;
  void watch(Area2D* a) {
    a->onBodyEntered.connect([this](CollisionObject2D* o) { list.push_back("enter " + o->name()); });
    a->onBodyExited.connect([this](CollisionObject2D* o) { list.push_back("exit " + o->name()); });
    a->onAreaEntered.connect([this](Area2D* o) { list.push_back("area enter " + o->name()); });
    a->onAreaExited.connect([this](Area2D* o) { list.push_back("area exit " + o->name()); });
  }
};

}  // namespace

TEST(Area, ReportsEnterAndExitOnceEach) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.commit();
  auto* zone = w.add<Area2D>({60, 40}, Shape2D::rectangle({16, 16}));
  Events ev;
  ev.watch(zone);
  auto* b = w.add<KinematicBody2D>({20, 40}, Shape2D::rectangle({8, 8}));
  b->setName("walker");
  for (int i = 0; i < 60; ++i) {  // 2 px a frame from x 20 to 140, through the zone
    b->moveAndSlide({120, 0});
    w.tree.physicsFrame(1.0 / 60);
    // The zone spans 52 to 68 and the walker is 8 wide, so they overlap while its centre is
    // between 48 and 72. After step 15 it stands at 52, the second step inside.
    if (i == 15) {
      EXPECT_TRUE(zone->overlaps(b));
    }
  }
  EXPECT_EQ(ev.list, (std::vector<std::string>{"enter walker", "exit walker"})) << "tiles are never reported";
  EXPECT_TRUE(zone->overlappingBodies().empty());
}

TEST(Area, SeesOnlyItsMaskAndReportsAreas) {
  TileWorld w;
  auto* zone = w.add<Area2D>({60, 40}, Shape2D::circle(10));
  zone->setCollisionMask(layerBit(2));
  Events ev;
  ev.watch(zone);
  auto* onMask = w.add<StaticBody2D>({65, 40}, Shape2D::rectangle({4, 4}));
  onMask->setName("crate");
  onMask->setCollisionLayer(layerBit(2));
  // It overlaps the zone but sits on layer 1, outside the mask, so no event may name it.
  auto* offMask = w.add<StaticBody2D>({60, 45}, Shape2D::rectangle({4, 4}));
  offMask->setCollisionLayer(layerBit(1));
  // The centres are 8 px apart and the radii add up to 12, so the two circles overlap.
  auto* other = w.add<Area2D>({52, 40}, Shape2D::circle(2));
  other->setName("pool");
  other->setCollisionLayer(layerBit(2));
  auto* hidden = w.add<Area2D>({60, 40}, Shape2D::circle(2));
  hidden->setCollisionLayer(layerBit(2));
  // On the mask and inside the zone, yet an area that is not monitorable must not be seen by
  // others.
  hidden->setMonitorable(false);
  w.tree.physicsFrame(1.0 / 60);
  // The second frame shows that a lasting overlap is not reported again.
  w.tree.physicsFrame(1.0 / 60);
  EXPECT_EQ(ev.list, (std::vector<std::string>{"enter crate", "area enter pool"}));
  ASSERT_EQ(zone->overlappingAreas().size(), 1u);
  EXPECT_EQ(zone->overlappingAreas()[0], other);
  // 40 px apart is well past the 12 px of both radii, so exactly one exit follows.
  other->setPosition({100, 40});
  w.tree.physicsFrame(1.0 / 60);
  w.tree.physicsFrame(1.0 / 60);
  EXPECT_EQ(ev.list.back(), "area exit pool");
  EXPECT_EQ(ev.list.size(), 3u);
}

TEST(Area, BodyLeavingTheTreeExitsAndFreedBodyIsDropped) {
  TileWorld w;
  auto* zone = w.add<Area2D>({60, 40}, Shape2D::rectangle({32, 32}));
  Events ev;
  ev.watch(zone);
  auto* a = w.add<StaticBody2D>({60, 40}, Shape2D::rectangle({4, 4}));
  a->setName("a");
  auto* b = w.add<StaticBody2D>({62, 40}, Shape2D::rectangle({4, 4}));
  b->setName("b");
  w.tree.physicsFrame(1.0 / 60);
  // A detached node (a chunk left the world) is not hit any more; its owner keeps it.
  std::unique_ptr<Node> keep = w.node->removeChild(a);
  // queueFree only marks the node; flushEndOfFrame deletes it. The area must then forget it
  // without an "exit b", since a handler would be given a pointer to a deleted body.
  b->queueFree();
  w.tree.flushEndOfFrame();
  w.tree.physicsFrame(1.0 / 60);
  EXPECT_EQ(ev.list, (std::vector<std::string>{"enter a", "enter b", "exit a"}));
  // The zone covers this point too, but a default filter leaves areas out, so nothing is found.
  EXPECT_FALSE(w.world().intersectPoint({60, 40}, QueryFilter{}).size());
  // Rejoining brings it back.
  w.node->addChild(std::move(keep));
  // The exit made the area forget the body, so its return counts as a new enter.
  w.tree.physicsFrame(1.0 / 60);
  EXPECT_EQ(ev.list.back(), "enter a");
}

TEST(ShapeQueries, CircleQueryFindsBodiesAndAreasOnItsMask) {
  TileWorld w;
  w.fill(5, 5, 5, 5);
  w.commit();
  auto* player = w.add<KinematicBody2D>({70, 44}, Shape2D::rectangle({8, 16}));
  player->setCollisionLayer(layerBit(2));
  auto* enemy = w.add<KinematicBody2D>({30, 44}, Shape2D::circle(3));
  enemy->setCollisionLayer(layerBit(3));
  auto* machine = w.add<StaticBody2D>({44, 20}, Shape2D::rectangle({8, 8}));
  machine->setCollisionLayer(layerBit(1));
  auto* cloud = w.add<Area2D>({44, 70}, Shape2D::circle(4));
  cloud->setCollisionLayer(layerBit(3));
  auto* far = w.add<KinematicBody2D>({200, 44}, Shape2D::rectangle({8, 8}));
  far->setCollisionLayer(layerBit(2));

  // An explosion: bodies on layers 2 and 3 within 30 px.
  QueryFilter blast;
  blast.mask = layerBit(2) | layerBit(3);
  auto hits = w.world().intersectCircle({44, 44}, 30, blast);
  // The cloud is on layer 3 and in reach, but areas have to be asked for. The far body is on layer
  // 2 but over 150 px away.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, player);
  EXPECT_EQ(hits[1].collider, enemy);

  QueryFilter all;
  all.areas = true;
  hits = w.world().intersectCircle({44, 44}, 30, all);
  ASSERT_EQ(hits.size(), 5u) << "the tile, three bodies and the area";
  // The order matters to callers that cap the result: the tile comes first, then the bodies, and
  // the area last.
  EXPECT_TRUE(hits[0].isTile);
  EXPECT_EQ(hits[0].cell, (Vec2i{5, 5}));
  EXPECT_EQ(hits.back().collider, cloud);

  EXPECT_EQ(w.world().intersectCircle({44, 44}, 30, all, 2).size(), 2u) << "result cap";
  // Leaving out two of the five hits keeps the tile, the machine and the cloud.
  all.exclude = {player, enemy};
  EXPECT_EQ(w.world().intersectCircle({44, 44}, 30, all).size(), 3u);
}

TEST(ShapeQueries, OnlyRealOverlapsCount) {
  TileWorld w;
  w.fill(5, 5, 5, 5);  // 40..48
  w.commit();
  QueryFilter f;
  struct Case { Shape2D shape; Vec2 at; size_t expect; };
  const Case cases[] = {
      {Shape2D::rectangle({8, 8}), {36, 44}, 0},       // touching the left face
      {Shape2D::rectangle({8, 8}), {36.5f, 44}, 1},
      {Shape2D::circle(4), {52.5f, 52.5f}, 0},         // near the corner, outside its round
      {Shape2D::circle(4), {50.5f, 50.5f}, 1},
      {Shape2D::capsule(2, 12), {44, 30}, 0},          // reaches 36, tile starts at 40
      {Shape2D::capsule(2, 12), {44, 35}, 1},
  };
  // Touching is not overlapping: a box centred at 36 ends exactly at 40 and misses. The circle at
  // 52.5 is 6.4 px from the corner at (48, 48), beyond its radius of 4, while at 50.5 it is 3.5 px
  // away. A capsule's second number is its whole height, round ends included, so half of 12
  // reaches from 30 to 36.
  for (const Case& c : cases)
    EXPECT_EQ(w.world().intersectShape(c.shape, c.at, f).size(), c.expect) << c.at.x << "," << c.at.y;
  EXPECT_EQ(w.world().intersectPoint({44, 44}, f).size(), 1u);
  EXPECT_EQ(w.world().intersectPoint({48.5f, 44}, f).size(), 0u);
}
