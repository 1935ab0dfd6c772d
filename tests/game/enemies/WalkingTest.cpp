// Legged walking over a small world of solid rectangles: steps, corner turns of a
// crawler, reversals of a walker, falling and landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "game/content/EnemyData.h"
#include "game/enemies/Leg.h"
#include "game/enemies/WalkingComp.h"

namespace {

using engine::Vec2;
using game::Leg;
using game::WalkingComp;

// Nearest point where the segment enters one of the rectangles (slab method); a segment
// that starts inside a rectangle hits at its start.
std::optional<Vec2> rayRects(const std::vector<engine::Rect2>& rects, Vec2 from, Vec2 to) {
  // The best hit is kept as a fraction of the segment, and the smallest wins. From (0, 0) to (0,
  // 10), a rectangle whose top is at y = 1 gives 0.1 and so the point (0, 1).
  std::optional<float> best;
  const Vec2 d = to - from;
  for (const auto& r : rects) {
    // The range starts as the whole segment and each axis narrows it. Starting t0 at 0 is what
    // makes a segment that begins inside a rectangle hit at its start.
    float t0 = 0, t1 = 1;
    bool miss = false;
    for (int axis = 0; axis < 2 && !miss; ++axis) {
      const float o = axis ? from.y : from.x, v = axis ? d.y : d.x;
      const float lo = axis ? r.position.y : r.position.x, hi = lo + (axis ? r.size.y : r.size.x);
      // A segment parallel to this axis's slab would divide by almost zero. It misses if it lies
      // outside the slab, and otherwise this axis sets no limit; lying exactly on the border
      // counts as inside.
      if (std::fabs(v) < 1e-9f) {
        if (o < lo || o > hi) miss = true;
        continue;
      }
      float a = (lo - o) / v, b = (hi - o) / v;
      // A segment running towards smaller coordinates meets the far side first, so the two
      // fractions are put in order.
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) miss = true;
    }
    if (!miss && (!best || t0 < *best)) best = t0;
  }
  if (!best) return std::nullopt;
  return from + d * *best;
}

// A body node with a walking component and legs, all owned by the root, while `walk` and the leg
// list only borrow them. The legs' rays capture this object's address, so a Walker must stay where
// it was built. They read `solids` at each cast, so a test can change the ground between frames.
struct Walker {
  engine::Node2D root{"Creature"};
  WalkingComp* walk = nullptr;
  std::vector<engine::Rect2> solids;

  Walker(std::vector<Vec2> legSpots, double speed, bool crawler, double stride = 4) {
    walk = root.makeChild<WalkingComp>();
    walk->speed = speed;
    walk->crawling = crawler;
    walk->rotationSpeed = 5;
    for (Vec2 at : legSpots) {
      auto* leg = root.makeChild<Leg>();
      game::EnemyData::enemyLegData d;
      d.location = at;
      d.max_distance = stride;
      leg->setData(d);
      leg->groundRay = [this](Vec2 a, Vec2 b) { return rayRects(solids, a, b); };
      walk->legs.push_back(leg);
    }
  }
  // Call this after `solids` is filled if the creature is to start on the ground, because each leg
  // looks for its footing here.
  void begin() {
    for (Leg* l : walk->legs) l->begin();
  }
  void frames(int n, double dt = 1.0 / 60) {
    // UpdateMovement returns the new position and does not place the body itself, so the result is
    // written back before the next frame starts from it.
    for (int i = 0; i < n; ++i) root.setPosition(walk->UpdateMovement(dt, root.position()));
  }
  // Walks until a turn starts, then finishes it; false when none came.
  bool throughTurn(int maxFrames = 600) {
    for (int i = 0; i < maxFrames && walk->rotateAnim <= 0; ++i) frames(1);
    if (walk->rotateAnim <= 0) return false;
    while (walk->rotateAnim > 0) frames(1);
    return true;
  }
};

// The creature starts at (0, 0) with four legs resting at y = 1, walking left.
const engine::Rect2 kFloor{-1000, 1, 2000, 100};
const engine::Rect2 kWallLeft{-1000, -500, 980, 600};  // its face 20 px left of the body
const engine::Rect2 kFloorEndingLeft{-20, 1, 1020, 100};  // an edge 20 px left
const std::vector<Vec2> kLegs{{-5, 1}, {-2, 1}, {2, 1}, {5, 1}};

using Check = std::function<testing::AssertionResult()>;

// Each axis is compared on its own against the tolerance. The result carries a message, so a check
// can pass it straight on as its own outcome.
testing::AssertionResult near(Vec2 got, Vec2 want, const char* what, float tol = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << what << " is (" << got.x << ", " << got.y << "), want (" << want.x << ", "
                                     << want.y << ")";
}

// A crawler's corner turn: the turn's end state and how far the body moved during it.
Check turn(std::vector<engine::Rect2> solids, Vec2 down, Vec2 dir, double degrees, Vec2 moved) {
  // The arguments are captured by value because the check runs later, from the case table, when
  // the call that built it is long over.
  return [=]() -> testing::AssertionResult {
    Walker w(kLegs, 30, true);
    w.solids = solids;
    w.begin();
    int guard = 0;
    Vec2 from = w.root.position();
    // The limit is ten seconds of walking. At 30 px/s the corner 20 px away comes up well within
    // it.
    while (w.walk->rotateAnim <= 0 && guard++ < 600) {
      from = w.root.position();
      w.frames(1);
    }
    if (w.walk->rotateAnim <= 0) return testing::AssertionFailure() << "no turn";
    // The frame that started the turn also walked; the turn's own motion follows.
    from = w.root.position();
    while (w.walk->rotateAnim > 0) w.frames(1);
    // The first mismatch is returned at once, so the down vector, the direction, the rotation and
    // the distance moved are reported in that order.
    if (auto r = near(w.walk->downVector, down, "down"); !r) return r;
    if (auto r = near(w.walk->targetDirection, dir, "direction"); !r) return r;
    if (std::fabs(w.root.rotation() * 180 / M_PI - degrees) > 1e-3)
      return testing::AssertionFailure() << "rotation " << w.root.rotation() * 180 / M_PI;
    return near(w.root.position() - from, moved, "turn motion");
  };
}

// Each case is a name and a check that runs only in the loop at the end. A check builds its own
// nodes, so no state passes from one case to another.
TEST(WalkingComp, EdgeCases) {
  const std::pair<const char*, Check> cases[] = {
      {"a leg of stride 6 and offset 2 steps after 4 px, then every 6 px",
       [] {
         engine::Node2D root("Creature");
         auto* leg = root.makeChild<Leg>();
         game::EnemyData::enemyLegData d;
         d.max_distance = 6;
         d.starting_offset = 2;
         leg->setData(d);
         std::vector<engine::Rect2> floor{kFloor};
         leg->groundRay = [&](Vec2 a, Vec2 b) { return rayRects(floor, a, b); };
         leg->begin();
         std::vector<int> at;
         // Each call moves the body 1 px. The offset of 2 leaves 4 of the 6 px, so four calls pass
         // and the fifth steps; the next step comes six calls later, at 11. A further one would
         // fall at 17, just past the loop.
         for (int px = 1; px <= 16; ++px)
           if (leg->Update(0, {1, 0}, {0, 1})) at.push_back(px);
         if (at == std::vector<int>{5, 11}) return testing::AssertionSuccess();
         return testing::AssertionFailure() << "steps at " << testing::PrintToString(at);
       }},
      {"a crawler meets a wall: up it", turn({kFloor, kWallLeft}, {-1, 0}, {0, -1}, 90, {-4, -8})},
      {"a crawler meets an edge: down it", turn({kFloorEndingLeft}, {1, 0}, {0, 1}, -90, {-2, 8})},
      {"after two quick turns the next wall reverses and clears the countdown",
       [] {
         Walker w(kLegs, 30, true);
         w.solids = {kFloor, kWallLeft};
         w.begin();
         // Two turns just now: the countdown is still at 8 or more when the wall is looked
         // at, after this frame's steps lowered it.
         for (int i = 0; i < 120 && w.walk->targetDirection.x < 0; ++i) {
           // Raising the countdown again before each frame keeps it from running out on the way to
           // the wall. The loop ends once the direction points right, so the countdown read below
           // is what the reversing frame left.
           w.walk->rotateCountdown = std::max(w.walk->rotateCountdown, 12);
           w.frames(1);
         }
         // A positive rotateAnim would mean that a corner turn had started instead of a reversal.
         if (w.walk->rotateAnim > 0) return testing::AssertionFailure() << "turned";
         if (w.walk->rotateCountdown != 0) return testing::AssertionFailure() << "countdown " << w.walk->rotateCountdown;
         return near(w.walk->targetDirection, {1, 0}, "direction");
       }},
      {"a walker reverses at a wall and at an edge",
       [] {
         // Both worlds put the obstacle 20 px to the left. 120 frames at 30 px/s cover 60 px,
         // enough to reach it, and each world gets a new Walker.
         for (const auto& solids : {std::vector<engine::Rect2>{kFloor, kWallLeft}, std::vector<engine::Rect2>{kFloorEndingLeft}}) {
           Walker w(kLegs, 30, false);
           w.solids = solids;
           w.begin();
           for (int i = 0; i < 120 && w.walk->targetDirection.x < 0; ++i) w.frames(1);
           if (w.walk->rotateAnim > 0) return testing::AssertionFailure() << "turned";
           if (auto r = near(w.walk->targetDirection, {1, 0}, "direction"); !r) return r;
         }
         return testing::AssertionSuccess();
       }},
      {"without ground it falls upright, heading right, legs at rest; landing grounds every leg",
       [] {
         Walker w(kLegs, 30, false);
         w.begin();
         // The body is tilted first, so that the zero rotation checked below shows that falling
         // set it upright. `solids` is still empty here, which is why it falls.
         w.root.setRotation(0.3f);
         w.frames(2);
         // The fall speed after two frames is kept to compare with the speed after twelve.
         const float early = w.walk->fallMotion.y;
         w.frames(10);
         if (!(w.walk->fallMotion.y > early)) return testing::AssertionFailure() << "not speeding up";
         if (w.root.rotation() != 0) return testing::AssertionFailure() << "rotation " << w.root.rotation();
         if (auto r = near(w.walk->targetDirection, {1, 0}, "direction"); !r) return r;
         for (Leg* l : w.walk->legs)
           if (auto r = near(l->position(), l->bodyOffset, "leg"); !r) return r;
         // The new ground lies 30 px below wherever the body has fallen to, and the legs see it at
         // their next cast.
         w.solids = {{-1000, w.root.position().y + 30, 2000, 100}};
         // The downward motion returns to zero on landing, which ends the loop; if it never does,
         // the limit ends it and the check below fails.
         for (int i = 0; i < 60 && w.walk->fallMotion.y > 0; ++i) w.frames(1);
         if (w.walk->fallMotion.y != 0) return testing::AssertionFailure() << "did not land";
         for (Leg* l : w.walk->legs)
           if (l->state != Leg::onGround) return testing::AssertionFailure() << "a leg is " << l->state;
         return testing::AssertionSuccess();
       }},
      {"a ray that finds nothing leaves the foot in the air, whatever the stride",
       [] {
         engine::Node2D root("Creature");
         // A short and a long stride are both tried, so that a missing hit cannot pass for ground
         // just because the foot may reach far.
         for (double stride : {4.0, 60.0}) {
           auto* leg = root.makeChild<Leg>();
           game::EnemyData::enemyLegData d;
           d.max_distance = stride;
           leg->setData(d);
           leg->groundRay = [](Vec2, Vec2) { return std::nullopt; };
           leg->begin();
           if (leg->state != Leg::inAir || !leg->isInAir({0, 1}))
             return testing::AssertionFailure() << "stride " << stride << " counts as ground";
         }
         return testing::AssertionSuccess();
       }},
      {"at turn rate 5 a corner takes 0.2 s",
       [] {
         // Here a rate of 5 gives 1 / 5 = 0.2 s per corner, which is 12 frames at 60 a second. The
         // frame that starts the turn belongs to the first loop and is not counted.
         Walker w(kLegs, 30, true);
         w.solids = {kFloor, kWallLeft};
         w.begin();
         for (int i = 0; i < 600 && w.walk->rotateAnim <= 0; ++i) w.frames(1);
         int frames = 0;
         while (w.walk->rotateAnim > 0 && frames < 100) {
           w.frames(1);
           ++frames;
         }
         if (frames == 12) return testing::AssertionSuccess();
         return testing::AssertionFailure() << frames << " frames";
       }},
      {"a second of falling at 60 frames a second falls about 4 px a frame",
       [] {
         Walker w(kLegs, 30, false);
         w.begin();
         w.frames(60);
         // The fall motion is measured in pixels per frame, not per second, so about 4 is expected
         // after these 60 frames.
         if (std::fabs(w.walk->fallMotion.y - 4) < 0.01) return testing::AssertionSuccess();
         return testing::AssertionFailure() << w.walk->fallMotion.y;
       }},
  };
  // A failed check is reported with its name and message, and the remaining cases still run.
  for (const auto& [name, check] : cases) EXPECT_TRUE(check()) << name;
}

}  // namespace
