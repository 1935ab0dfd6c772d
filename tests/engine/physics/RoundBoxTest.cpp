#include "engine/physics/RoundBox.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RoundBox, SignedDistanceAndNormalAroundEveryPart) {
  // A capsule-like box: core 4 x 8 (half 2, 4) grown by 3.
  RoundBox b{{10, 10}, {2, 4}, 3};
  struct Case { Vec2 p; float dist; Vec2 normal; };
  const Case cases[] = {
      {{10, 0}, 3, {0, -1}},                 // above the flat top
      {{20, 10}, 5, {1, 0}},                 // right of the flat side
      {{10 + 2 + 3, 10 + 4 + 4}, 2, {0.6f, 0.8f}},  // off the lower-right corner
      {{10, 10}, -5, {1, 0}},                // centre: out through the nearer face, the side
      {{10, 7}, -4, {0, -1}},                // inside near the top
  };
  for (const Case& c : cases) {
    Vec2 n;
    float d = b.signedDistance(c.p, &n);
    EXPECT_NEAR(d, c.dist, 1e-4) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(n.x, c.normal.x, 1e-4) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(n.y, c.normal.y, 1e-4) << c.p.x << "," << c.p.y;
  }
}

TEST(RoundBox, SegmentEntersAtTheFirstSurface) {
  RoundBox circle{{0, 0}, {0, 0}, 2};
  RoundBox box{{0, 0}, {2, 1}, 0};
  float t;
  Vec2 n;
  ASSERT_TRUE(circle.segmentEntry({-10, 0}, {20, 0}, t, n));
  EXPECT_NEAR(t, 0.4f, 1e-5);
  EXPECT_NEAR(n.x, -1, 1e-5);
  ASSERT_TRUE(box.segmentEntry({0, 10}, {0, -20}, t, n));
  EXPECT_NEAR(t, 0.45f, 1e-5);
  EXPECT_EQ(n, (Vec2{0, 1}));
  EXPECT_FALSE(box.segmentEntry({-10, 5}, {20, 0}, t, n)) << "passes above";
  EXPECT_FALSE(box.segmentEntry({-10, 0}, {5, 0}, t, n)) << "stops short";
  EXPECT_FALSE(box.segmentEntry({0, 0}, {20, 0}, t, n)) << "starts inside";
  // Sliding exactly along a face is no entry: bodies glide over seams between tiles.
  EXPECT_FALSE(box.segmentEntry({-10, -1}, {20, 0}, t, n));
}
