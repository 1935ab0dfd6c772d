// The creature's eyes (ray turns, the avoidance vector) and its flight (turn rate, speed
// change, the wanted velocity from direction and avoidance).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/enemies/FlyingComp.h"
#include "game/enemies/QueryComp.h"

namespace {

using engine::Vec2;
using game::FlyingComp;
using game::QueryComp;

// A wall `distance` px to the right of the origin: only the ray pointing right meets it.
QueryComp::RayCast wallRight(float distance) {
  // The distance is captured by value, so the caster stays usable after this function has
  // returned.
  return [distance](Vec2 from, Vec2 to) -> std::optional<QueryComp::RayHit> {
    const Vec2 d = to - from;
    // Rays that point left or straight up or down fail the first test, slanted ones the second,
    // and rays too short to reach the wall the third. The small tolerance on y absorbs rounding in
    // the ray's direction.
    if (d.x <= 0 || std::fabs(d.y) > 1e-3f || distance > d.length()) return std::nullopt;
    return QueryComp::RayHit{from + Vec2(distance, 0), nullptr};
  };
}

// A wall at 30 px lies 20 px inside the avoid distance of 50, so the vector settles at -20 / 31,
// about -0.645, pointing away from the wall.
TEST(QueryComp, AvoidanceSettlesAtThePushOverThirtyOne) {
  struct Row {
    float wall;
    Vec2 settled;
  };
  const Row rows[] = {
      {30, {-20.f / 31, 0}},  // pushes by avoidDistance - distance
      {50, {0, 0}},           // a hit at exactly the avoid distance does not push
      {1000, {0, 0}},         // beyond the rays: nothing stored
  };
  for (const Row& r : rows) {
    QueryComp q;
    q.rayCast = wallRight(r.wall);
    // One ray is cast per call, so this many calls cast every ray once.
    for (int i = 0; i < QueryComp::RAY_COUNT; ++i) q.updatePerception();
    const int stored = int(std::count_if(q.rayIntersections.begin(), q.rayIntersections.end(),
                                         [](const auto& e) { return e.has_value(); }));
    // The wall at 50 px is stored although it does not push, which keeps seeing an obstacle apart
    // from avoiding it.
    EXPECT_EQ(stored, r.wall <= QueryComp::RAY_LENGTH ? 1 : 0) << r.wall;
    Vec2 v;
    // The vector approaches its resting value over repeated calls, so only the last of the 200
    // results is compared.
    for (int i = 0; i < 200; ++i) v = q.getAvoidanceVector();
    EXPECT_NEAR(v.x, r.settled.x, 1e-5) << r.wall;
    EXPECT_NEAR(v.y, r.settled.y, 1e-5) << r.wall;
  }
}

TEST(QueryComp, RaysGoRoundOneAFrameAndKeepTheirHitUntilCastAgain) {
  QueryComp q;
  q.rayCast = wallRight(30);
  q.updatePerception();  // ray 0, pointing right
  ASSERT_TRUE(q.rayIntersections[0].has_value());
  EXPECT_NEAR(q.rayIntersections[0]->distance, 30, 1e-4);
  q.rayCast = [](Vec2, Vec2) { return std::nullopt; };
  // Starting at 1 stops just before the round returns to ray 0, and the single call after the loop
  // casts that ray again.
  for (int i = 1; i < QueryComp::RAY_COUNT; ++i) q.updatePerception();
  EXPECT_TRUE(q.rayIntersections[0].has_value()) << "the old hit stays until ray 0 is cast again";
  q.updatePerception();
  EXPECT_FALSE(q.rayIntersections[0].has_value());
  // Index 4 is a quarter turn and index 12 three quarters, which fits 22.5 degrees per index with
  // y growing downwards.
  EXPECT_NEAR(QueryComp::rayDirection(4).y, 1, 1e-6);   // down
  EXPECT_NEAR(QueryComp::rayDirection(12).y, -1, 1e-6); // up
}

TEST(FlyingComp, AReversalAtTurnRateFiveTakesAboutPiOverFiveSeconds) {
  FlyingComp f;
  f.speed = 20;
  f.rotationSpeed = 5;
  f.start();
  f.setState({}, std::nullopt, {-1, 0});
  int frames = 0;
  // The frame limit ends the loop if the heading never comes round, and the time check below then
  // fails.
  while (f.motion.normalized().x > -0.9999f && frames < 1000) {
    f.UpdateMovement(1.0 / 60, {});
    ++frames;
  }
  // Half a turn is pi radians, so at 5 radians a second it takes about 0.63 s, or 38 frames. Two
  // frames of slack cover the stepping and the loop's threshold.
  EXPECT_NEAR(frames / 60.0, M_PI / 5, 2.0 / 60);
  EXPECT_NEAR(f.motion.length(), 20, 1e-3);
}

TEST(FlyingComp, SpeedChangesByOnePixelPerSecondEachSecond) {
  FlyingComp f;
  f.start();  // 20 px/s to the right before the record applies
  f.speed = 30;
  f.setState({}, std::nullopt, {1, 0});
  // 120 frames are two seconds, so the speed goes from 20 to 22 and is still far from the wanted
  // 30.
  for (int i = 0; i < 120; ++i) f.UpdateMovement(1.0 / 60, {});
  EXPECT_NEAR(f.motion.length(), 22, 1e-3);
}

// In each row the wanted velocity has the full speed of 20, even where avoidance decides the
// heading: a push of 30 to the left against a heading to the right gives -20, not a slower drift.
TEST(FlyingComp, WantedVelocityBlendsDirectionAndAvoidance) {
  struct Row {
    const char* name;
    Vec2 avoid;
    double weight;
    Vec2 direction;
    Vec2 want;
  };
  const Row rows[] = {
      {"target straight above", {0, 0}, 1, {0, -1}, {0, -20}},
      {"weight 0 ignores obstacles", {-15, 0}, 0, {1, 0}, {20, 0}},
      {"a strong push reverses the heading", {-30, 0}, 1, {1, 0}, {-20, 0}},
  };
  for (const Row& r : rows) {
    FlyingComp f;
    f.speed = 20;
    f.avoidance = r.weight;
    f.avoidanceVector = [&] { return r.avoid; };
    f.setState({}, std::nullopt, r.direction);
    // The wanted velocity is ready as soon as setState returns, with no movement update in
    // between.
    EXPECT_NEAR(f.destMotion.x, r.want.x, 1e-4) << r.name;
    EXPECT_NEAR(f.destMotion.y, r.want.y, 1e-4) << r.name;
  }
}

TEST(FlyingComp, ReadingTheHeadingChangesNothing) {
  FlyingComp f;
  f.wander(M_PI / 2);
  const Vec2 a = f.getTargetDirection({0, 0}, std::nullopt);
  const Vec2 b = f.getTargetDirection({0, 0}, std::nullopt);
  EXPECT_NEAR(a.y, 1, 1e-6);
  // The comparison is exact because a second read must neither advance nor redraw the wander
  // heading.
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  const Vec2 t = f.getTargetDirection({0, 0}, Vec2(0, 0));  // standing on the target
  EXPECT_NEAR(t.length(), 1, 1e-6) << "never a zero heading";
}

}  // namespace
