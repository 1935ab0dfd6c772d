/*
 * Drives kinematic bodies through small tile worlds and checks where they stop, what velocity is
 * left and which contacts they report. moveAndSlide takes a velocity in px/s, moves the body by
 * 1/60 s of it, slides along what it hits and returns the remaining velocity; fall feeds that back
 * in with gravity, step after step. The contact flags and the slide list describe the latest step,
 * so they are read right after it. Shapes are centred on the node unless offset, so an 8 by 16 box
 * on a floor at y 80 rests at 72.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/StaticBody2D.h"

using namespace physics_test;

namespace {

// A body may stop up to the safe margin short of a surface, so resting positions are compared with
// that tolerance plus 0.01 for rounding.
constexpr float kGap = PhysicsWorld::kSafeMargin + 0.01f;

// Gravity of 600 px/s^2 at 60 steps a second, the way a player's movement drives it.
Vec2 fall(KinematicBody2D* b, Vec2 v, int frames, Vec2 push = {}) {
  for (int i = 0; i < frames; ++i) {
    // Because the returned velocity is fed back, landing cancels the speed. At rest v.y goes from
    // 0 to 10 and back to 0 each step, and that small downward move renews the floor contact.
    v.y += 10;
    v = b->moveAndSlide(v + push) - push;
  }
  return v;
}

}  // namespace

TEST(KinematicBody, FallingBoxLandsOnTileFloorAndReportsFloor) {
  TileWorld w;
  w.fill(0, 10, 15, 10);  // floor top at y 80
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 20}, Shape2D::rectangle({8, 16}));
  // The drop of 52 px takes about 25 steps, so most of the 120 test that resting on the floor is
  // stable.
  Vec2 v = fall(b, {}, 120);
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_FALSE(b->isOnWall());
  EXPECT_FALSE(b->isOnCeiling());
  EXPECT_EQ(b->floorNormal(), (Vec2{0, -1}));
  EXPECT_NEAR(b->position().y, 72, kGap);
  // The tolerance above works both ways; this rules out ending inside the floor.
  EXPECT_LE(b->position().y, 72);
  EXPECT_EQ(v.y, 0) << "the slide takes the speed into the floor";
  ASSERT_GE(b->slideCount(), 1u);
  EXPECT_TRUE(b->slideCollision(0)->isTile);
  EXPECT_EQ(b->slideCollision(0)->cell.y, 10);
}

TEST(KinematicBody, WalkingAcrossTileSeamsKeepsItsSpeed) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.commit();
  auto* b = w.add<KinematicBody2D>({10, 60}, Shape2D::rectangle({8, 16}));
  // Settling first keeps the fall out of the measurement: the 12 px down to the floor take 12
  // steps.
  fall(b, {}, 30);
  // 60 px/s over many tile edges: no ghost wall at the seams.
  Vec2 v = fall(b, {60, 0}, 60);
  // 60 steps of 1 px move the right edge from 14 to 74, across eight seams.
  EXPECT_NEAR(b->position().x, 70, 0.01);
  EXPECT_FLOAT_EQ(v.x, 60);
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_FALSE(b->isOnWall());
}

TEST(KinematicBody, SlidingAlongWallReportsWallAndKeepsTangentialMotion) {
  TileWorld w;
  w.fill(10, 0, 10, 15);  // wall face at x 80
  w.commit();
  auto* b = w.add<KinematicBody2D>({70, 40}, Shape2D::rectangle({8, 16}));
  Vec2 v{600, 120};
  // The right edge starts at 74, so the wall stops the box after 6 of its 10 px. Sliding removes
  // only the part of the motion that points into the wall.
  v = b->moveAndSlide(v);  // 10 px right, 2 px down in one step
  EXPECT_TRUE(b->isOnWall());
  EXPECT_FALSE(b->isOnFloor());
  EXPECT_NEAR(b->position().x, 76, kGap);
  EXPECT_NEAR(b->position().y, 42, 0.01) << "the downward part of the step is not lost";
  EXPECT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 120);
}

TEST(KinematicBody, FallingFlushAlongAWallDoesNotCatchOnItsTiles) {
  TileWorld w;
  w.fill(0, 12, 15, 12);  // floor top at 96
  w.fill(10, 2, 10, 11);  // wall face at x 80, from y 16 down to the floor
  w.commit();
  // Touching the face without moving into it must not count as a hit. The box starts above the
  // wall's top at y 16, so it passes the upper edge of every wall tile on the way down.
  auto* b = w.add<KinematicBody2D>({76, 0}, Shape2D::rectangle({8, 16}));  // right edge exactly on the face
  fall(b, {}, 90);
  EXPECT_NEAR(b->position().y, 88, kGap);
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_FALSE(b->isOnWall());
  EXPECT_FLOAT_EQ(b->position().x, 76);
}

TEST(KinematicBody, JumpingIntoCeilingReportsCeilingAndStopsRising) {
  TileWorld w;
  w.fill(0, 2, 15, 2);  // ceiling underside at y 24
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 40}, Shape2D::rectangle({8, 16}));
  // This asks for 15 px up with only 8 px free above the box, and half a pixel sideways, which
  // must survive the hit.
  Vec2 v = b->moveAndSlide({30, -900});
  EXPECT_TRUE(b->isOnCeiling());
  EXPECT_FALSE(b->isOnFloor());
  EXPECT_NEAR(b->position().y, 32, kGap);
  EXPECT_GE(b->position().y, 32);
  EXPECT_EQ(v.y, 0);
  EXPECT_FLOAT_EQ(v.x, 30);
}

TEST(KinematicBody, MovingIntoACornerStopsOnBothFaces) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.fill(10, 0, 10, 9);  // floor and wall meet at (80, 80)
  w.commit();
  auto* b = w.add<KinematicBody2D>({60, 60}, Shape2D::rectangle({8, 16}));
  // The floor is 12 px below the box and the wall 16 px to its right. The floor is hit first, the
  // slide then runs along it into the wall, and each face takes one part of the velocity, hence
  // two collisions and nothing left.
  Vec2 v = b->moveAndSlide({1200, 1200});  // 20 px down-right
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_TRUE(b->isOnWall());
  EXPECT_NEAR(b->position().x, 76, kGap);
  EXPECT_NEAR(b->position().y, 72, kGap);
  EXPECT_EQ(v, (Vec2{0, 0}));
  EXPECT_EQ(b->slideCount(), 2u);
}

TEST(KinematicBody, FastMovesDoNotTunnelThroughThinTiles) {
  // One-tile floor, one-tile wall, half-tile ledge; speeds far beyond a tile per step.
  struct Case { Vec2 start, velocity; bool floor; float along; float expect; };
  const Case cases[] = {
      {{40, 20}, {0, 50000}, true, 0, 72},      // 833 px in one step onto the floor
      {{20, 50}, {120000, 0}, false, 1, 116},   // 2000 px in one step into the wall
      {{40, -500}, {7000, 90000}, true, 0, 72}, // diagonal from far above, hits the floor
  };
  for (const Case& c : cases) {
    TileWorld w;
    w.fill(0, 10, 15, 10);
    w.fill(15, 0, 15, 9);  // wall face at x 120
    w.commit();
    auto* b = w.add<KinematicBody2D>(c.start, Shape2D::rectangle({8, 16}));
    // Checking only the end position would miss these tiles, as a single step ends far beyond
    // them. The diagonal case also slides on along the floor after landing, so only its y is
    // compared.
    b->moveAndSlide(c.velocity);
    float got = c.along == 0 ? b->position().y : b->position().x;
    EXPECT_NEAR(got, c.expect, kGap) << c.velocity.x << "," << c.velocity.y;
    EXPECT_EQ(b->isOnFloor(), c.floor);
    EXPECT_LE(b->position().y, 72.f);
  }
}

TEST(KinematicBody, CircleAndCapsuleRestOnTilesAtTheirRadius) {
  struct Case { Shape2D shape; float restY; };
  const Case cases[] = {
      {Shape2D::circle(4), 76},
      {Shape2D::capsule(3, 14), 73},
      {Shape2D::rectangle({6, 6}, {0, -2}), 79},  // offset shape: the node sits 2 below its centre
  };
  // The capsule's 14 is its full height, so it rests 7 px above the floor. The offset box has its
  // centre at y - 2 and its bottom at y + 1, which puts the node at 79.
  for (const Case& c : cases) {
    TileWorld w;
    w.fill(0, 10, 15, 10);
    w.commit();
    auto* b = w.add<KinematicBody2D>({43, 20}, c.shape);
    fall(b, {}, 90);
    EXPECT_TRUE(b->isOnFloor());
    EXPECT_NEAR(b->position().y, c.restY, kGap);
  }
}

TEST(KinematicBody, CircleRollsOffATileCornerWithASlantedNormal) {
  TileWorld w;
  w.fill(5, 10, 5, 10);  // a single block, top-right corner at (48, 80)
  w.commit();
  auto* b = w.add<KinematicBody2D>({50, 60}, Shape2D::circle(4));
  // The centre is 2 px right of the corner, so a circle of radius 4 meets it 3.46 px above, at y
  // 76.5. The normal points from the corner to the centre, about (0.5, -0.87).
  b->moveAndSlide({0, 1200});
  ASSERT_EQ(b->slideCount() > 0, true);
  Vec2 n = b->slideCollision(0)->normal;
  EXPECT_GT(n.x, 0.1f) << "the corner pushes outward";
  EXPECT_LT(n.y, -0.1f);
  EXPECT_GT(b->position().x, 50) << "sliding off the round corner moves it sideways";
}

TEST(KinematicBody, HalfTileIsSteppedOntoAtItsRectangle) {
  TileWorld w;
  w.fill(0, 10, 15, 10, kHalf);  // solid from y 84
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 20}, Shape2D::rectangle({8, 16}));
  fall(b, {}, 90);
  // Taking the half tile for a full one would leave the box at 72 instead.
  EXPECT_NEAR(b->position().y, 76, kGap);
}

TEST(KinematicBody, TestMoveReportsWithoutMoving) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 60}, Shape2D::rectangle({8, 16}));
  SlideCollision c;
  // The bottom of the box is at 68, so 12 of the 20 px are free, and travel reports that free
  // part.
  EXPECT_TRUE(b->testMove({0, 20}, &c));
  EXPECT_EQ(c.normal, (Vec2{0, -1}));
  EXPECT_NEAR(c.travel.y, 12, kGap);
  EXPECT_NEAR(c.position.y, 80, kGap) << "the bottom of the box meets the floor";
  EXPECT_TRUE(c.isTile);
  EXPECT_FALSE(b->testMove({0, 10}));
  EXPECT_FALSE(b->testMove({0, -40}));
  EXPECT_TRUE(b->testMove(Vec2{40, 65}, Vec2{0, 20})) << "from another place";
  // None of the tests above may have moved the body, including the one that started from another
  // place.
  EXPECT_EQ(b->position(), (Vec2{40, 60}));
  // Resting on the floor: along it is free, into it collides.
  fall(b, {}, 30);
  // A body at rest must not count the floor as a hit when it moves along it, or walking would be
  // blocked.
  EXPECT_FALSE(b->testMove({5, 0}));
  EXPECT_TRUE(b->testMove({0, 1}));
}

TEST(KinematicBody, CollidesWithBodiesOnItsMaskOnly) {
  TileWorld w;
  w.commit();
  auto* b = w.add<KinematicBody2D>({20, 40}, Shape2D::rectangle({8, 8}));
  b->setCollisionMask(layerBit(1) | layerBit(2));
  auto* crate = w.add<StaticBody2D>({60, 40}, Shape2D::rectangle({8, 8}));
  crate->setCollisionLayer(layerBit(2));
  auto* shade = w.add<StaticBody2D>({40, 40}, Shape2D::rectangle({8, 8}));
  shade->setCollisionLayer(layerBit(5));
  // The 50 px step would end at x 70. The crate's left face is at 56, so the box stops at 52 after
  // passing through the one at 40.
  b->moveAndSlide({3000, 0});
  EXPECT_NEAR(b->position().x, 52, kGap) << "passes the layer-5 body, stops at the crate";
  ASSERT_EQ(b->slideCount(), 1u);
  EXPECT_EQ(b->slideCollision(0)->collider, crate);
  b->addCollisionException(crate);
  b->moveAndSlide({600, 0});
  // Ending at 62 puts the box inside the crate, which shows that the exception lifts the collision
  // altogether.
  EXPECT_NEAR(b->position().x, 62, kGap);
}

TEST(KinematicBody, OverlapAtStartIsPushedOut) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 75}, Shape2D::rectangle({8, 16}));  // 3 px into the floor
  // The step points further into the floor, so the body has to be pushed out and still report the
  // contact.
  b->moveAndSlide({0, 60});
  EXPECT_TRUE(b->isOnFloor());
  EXPECT_NEAR(b->position().y, 72, 0.1);
}

TEST(KinematicBody, FloorSnapKeepsAWalkerDownAHalfStep) {
  TileWorld w;
  w.fill(0, 10, 7, 10);           // top at 80
  w.fill(8, 10, 15, 10, kHalf);   // top at 84: a half step down
  w.commit();
  auto* snapped = w.add<KinematicBody2D>({40, 60}, Shape2D::rectangle({8, 16}));
  auto* loose = w.add<KinematicBody2D>({40, 60}, Shape2D::rectangle({8, 16}));
  // Both bodies start at the same spot. Being on layer 3 with a mask of layer 1 only, they meet
  // the tiles but not each other.
  loose->setCollisionMask(layerBit(1));
  snapped->setCollisionMask(layerBit(1));
  loose->setCollisionLayer(layerBit(3));
  snapped->setCollisionLayer(layerBit(3));
  SlideOptions snap;
  // The snap must reach further than the step down, here 6 px against 4, or the walker would leave
  // the floor at the edge.
  snap.snapLength = 6;
  for (int i = 0; i < 20; ++i) snapped->moveAndSlide({0, 60}, snap);
  fall(loose, {}, 20);
  // Ten steps take the centre from 40 to 80. Past 68 the whole box has left the upper floor, which
  // ends at x 64, so only the snap can bring it down to 76.
  for (int i = 0; i < 10; ++i) {  // each step walks 4 px, no gravity
    snapped->moveAndSlide({240, 0}, snap);
    loose->moveAndSlide({240, 0});
  }
  EXPECT_TRUE(snapped->isOnFloor());
  EXPECT_NEAR(snapped->position().y, 76, kGap);
  EXPECT_FALSE(loose->isOnFloor());
  EXPECT_NEAR(loose->position().y, 72, kGap);
}

TEST(KinematicBody, NotANumberVelocityIsRefusedWithALogLine) {
  TileWorld w;
  w.commit();
  auto* b = w.add<KinematicBody2D>({40, 40}, Shape2D::rectangle({8, 8}));
  LogCapture log;
  // A NaN that got into the position would spread to every later step. Returning zero also
  // matters, as callers feed the result into the next move.
  Vec2 v = b->moveAndSlide({std::nanf(""), 0});
  EXPECT_EQ(b->position(), (Vec2{40, 40}));
  EXPECT_EQ(v, (Vec2{0, 0}));
  EXPECT_TRUE(log.contains("not a number"));
}
