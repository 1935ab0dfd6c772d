// Walking, the step-up, jumping with its buffer and coyote time, swimming, landing and the
// speed cap, on a small painted tile world. Bodies here are remote ones, so the flags the
// tests set are the body's input (a local body reads its devices).
#include <cmath>

#include "BodyFixture.h"
#include "engine/physics/StaticBody2D.h"

namespace bodytest {

namespace {

// A floor whose top lies at y = 128; a body standing on it has its origin at y = 116.
constexpr float FLOOR = 128;
constexpr float STAND = FLOOR - Player::FEET;

}  // namespace

class MovementTest : public BodyTest {
 public:
  // The default start is 4 px above the resting height, and 20 frames let the body settle. The
  // floor must be painted first. A body that misses it is reported, but the test goes on with it.
  Player* standing(Vec2 at = {80, STAND - 4}) {
    Player* p = make(false, at, 2);
    frames(20);
    EXPECT_TRUE(p->isOnFloor());
    return p;
  }
  // Runs frames until the body stands on floor; the frame count, or -1.
  int untilLanded(Player* p, int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      frames();
      if (p->isOnFloor()) return i;
    }
    return -1;
  }
  // A dry jump starts at -170 and a fall has positive motion, so -100 tells them apart. It returns
  // on the first hit and leaves the remaining frames unrun.
  bool jumpsWithin(Player* p, int n) {
    for (int i = 0; i < n; ++i) {
      frames();
      if (p->movement.motion.y <= -100) return true;
    }
    return false;
  }
};

TEST_F(MovementTest, WalkingRightSettlesAtTheSpeedLimitAndBothSidesWalkRight) {
  floorAt(int(FLOOR));
  Player* p = standing();
  p->state().IRight = true;
  p->state().ILeft = true;
  // With both keys held right wins, and flip is true while the body faces right.
  frames(10);
  EXPECT_FLOAT_EQ(p->movement.motion.x, 100);
  EXPECT_TRUE(p->movement.flip);
  EXPECT_EQ(p->animation, "Run");
  p->state().IRight = false;
  frames(5);
  EXPECT_LT(p->movement.motion.x, 0);
  EXPECT_FALSE(p->movement.flip);
}

TEST_F(MovementTest, FrictionStopsTheBodyOnFloor) {
  floorAt(int(FLOOR));
  Player* p = standing();
  // The speed is set directly with no key held, so friction alone has to bring it down.
  p->movement.motion.x = 100;
  frames(60);
  EXPECT_LT(std::fabs(p->movement.motion.x), 0.01);
  EXPECT_EQ(p->animation, "Idle");
}

TEST_F(MovementTest, TheStepUpClimbsOneTileButNotTwo) {
  struct Case {
    int stepTiles;
    bool climbs;
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    // Each case repaints the whole grid, so the step of the case before leaves no tiles behind.
    cells.assign(GRID * GRID, -1);
    std::vector<std::string> rows(GRID, std::string(GRID, '.'));
    for (int j = int(FLOOR) / 8; j < GRID; ++j) rows[j] = std::string(GRID, '#');
    // Solid tiles start at column 15, which puts the face of the step at x = 15 * 8 = 120. The
    // floor's top row is 16, so one step tile fills row 15 and two fill rows 15 and 14.
    for (int t = 1; t <= c.stepTiles; ++t) rows[int(FLOOR) / 8 - t] = std::string(15, '.') + std::string(GRID - 15, '#');
    paint(rows);
    Player* p = standing({80, STAND - 2});
    p->state().IRight = true;
    frames(60);
    if (c.climbs) {
      EXPECT_GT(p->globalPosition().x, 140) << c.stepTiles;
      // One tile is 8 px, so a body on the step rests 8 px higher than on the floor.
      EXPECT_NEAR(p->globalPosition().y, STAND - 8, 0.5) << c.stepTiles;
    } else {
      // A blocked body stops with its side against the face, its centre one radius short of 120;
      // half a pixel is left for contact slack.
      EXPECT_LT(p->globalPosition().x, 120 - Player::RADIUS + 0.5f) << c.stepTiles;
    }
    scene->removeChild(p).reset();
  }
}

TEST_F(MovementTest, AJumpPressedShortlyBeforeLandingIsCarriedOut) {
  struct Case {
    int framesEarly;
    bool jumps;
  };
  floorAt(int(FLOOR));
  // How long a drop from 40 px up takes.
  Player* probe = make(false, {80, STAND - 40}, 2);
  // The fall is measured instead of written down, so the presses below stay tied to the landing if
  // gravity changes.
  const int fall = untilLanded(probe);
  scene->removeChild(probe).reset();
  ASSERT_GT(fall, 10);
  for (const Case c : {Case{3, true}, Case{12, false}}) {
    Player* p = make(false, {80, STAND - 40}, 2);
    // If the fall took 22 frames, the first case would run 19, press in the 20th and watch 7 more,
    // well past the landing. The key is down for a single frame, so a jump on landing can only
    // come from the remembered press.
    frames(fall - c.framesEarly);
    p->state().IJump = true;
    frames();
    p->state().IJump = false;
    EXPECT_EQ(jumpsWithin(p, c.framesEarly + 4), c.jumps) << c.framesEarly;
    scene->removeChild(p).reset();
  }
}

TEST_F(MovementTest, CoyoteTimeAllowsAJumpJustAfterLeavingALedge) {
  struct Case {
    int framesAfter;
    bool jumps;
  };
  for (const Case c : {Case{4, true}, Case{14, false}}) {
    cells.assign(GRID * GRID, -1);
    std::vector<std::string> rows(GRID, std::string(GRID, '.'));
    // The ledge is 12 tiles wide and ends at x = 96; the row at the bottom of the grid catches the
    // body far below.
    rows[int(FLOOR) / 8] = std::string(12, '#') + std::string(GRID - 12, '.');
    rows[GRID - 1] = std::string(GRID, '#');
    paint(rows);
    Player* p = standing({80, STAND - 2});
    p->state().IRight = true;
    int left = 0;
    // The limit ends the loop if the body never walks off.
    while (p->isOnFloor() && left < 200) {
      frames();
      ++left;
    }
    p->state().IRight = false;
    // The loop has already run the first frame in the air, so framesAfter - 1 more make the count
    // exact: for 4, three frames follow and the press comes in the next.
    frames(c.framesAfter - 1);
    p->state().IJump = true;
    frames();
    p->state().IJump = false;
    EXPECT_EQ(p->movement.motion.y < -100, c.jumps) << c.framesAfter;
    scene->removeChild(p).reset();
  }
}

TEST_F(MovementTest, ASecondPressInTheAirDoesNothing) {
  floorAt(int(FLOOR));
  Player* p = standing();
  p->state().IJump = true;
  frames();
  p->state().IJump = false;
  EXPECT_FLOAT_EQ(p->movement.motion.y, -170);
  frames(5);
  const float before = p->movement.motion.y;
  p->state().IJump = true;
  frames();
  p->state().IJump = false;
  // Up is negative, so a greater value means a slower rise; a second jump would have put it back
  // to -170.
  EXPECT_GT(p->movement.motion.y, before);  // still slowing down, no new jump
  EXPECT_EQ(count("jump"), 1);
}

TEST_F(MovementTest, UnderWaterGravityIsAnEighthAndJumpsAndWalkingAreSlower) {
  floorAt(int(FLOOR));
  // Water fills the rows from the top of the grid down to the floor, so the body is under water
  // from its first frame until it lands.
  for (int x = 0; x < GRID; ++x)
    for (int y = 0; y < int(FLOOR) / 8; ++y) water[{x, y}] = 1;
  Player* p = make(false, {80, STAND - 40}, 2);
  frames();
  EXPECT_DOUBLE_EQ(p->state().inWaterModifier, 0.5);
  const float v0 = p->movement.motion.y;
  frames();
  // Dry gravity adds 10 a frame, so an eighth of it adds 1.25.
  EXPECT_NEAR(p->movement.motion.y - v0, 10 * 0.125, 1e-4);
  // Sinking takes far longer than falling, hence the larger limit.
  untilLanded(p, 2000);
  frames(2);
  p->state().IJump = true;
  frames();
  p->state().IJump = false;
  // The water modifier of 0.5 halves the jump of 170 to 85. Walking is cut less, from 100 to 75,
  // as checked below.
  EXPECT_NEAR(p->movement.motion.y, -85, 1e-3);
  untilLanded(p, 2000);
  p->state().IRight = true;
  frames(30);
  EXPECT_NEAR(p->movement.motion.x, 75, 1e-3);
}

TEST_F(MovementTest, EnteringWaterSplashesOnceAndABusyChunkIsNotDry) {
  floorAt(int(FLOOR));
  // The water's surface is at y = 10 * 8 = 80, so a body starting at 40 first falls through air.
  for (int x = 0; x < GRID; ++x)
    for (int y = 10; y < int(FLOOR) / 8; ++y) water[{x, y}] = 1;
  globals.timeSinceStart = 10;
  Player* p = make(true, {80, 40}, 1);
  // It stops on the first frame that changes the modifier, which then has 100 more frames to reach
  // 0.5.
  for (int i = 0; i < 200 && p->state().inWaterModifier == 1; ++i) frames();
  EXPECT_LT(p->state().inWaterModifier, 1);
  EXPECT_EQ(count("water_enter"), 1);
  frames(100);
  ASSERT_DOUBLE_EQ(p->state().inWaterModifier, 0.5);
  // A worker holds the water: the last readings stand, no exit splash, no boost.
  waterBusy = true;
  frames(60);
  EXPECT_DOUBLE_EQ(p->state().inWaterModifier, 0.5);
  EXPECT_EQ(count("water_exit"), 0);
  // The water is emptied before the next frame runs, so that one frame must both sound the exit
  // and restore the modifier.
  waterBusy = false;
  water.clear();
  frames();
  EXPECT_EQ(count("water_exit"), 1);
  EXPECT_DOUBLE_EQ(p->state().inWaterModifier, 1);
}

TEST_F(MovementTest, FastVelocitiesAreCutTo2000) {
  Player* p = make(false, {128, 128}, 2);
  p->movement.motion = {3000, 3990};  // gravity adds 10
  // One direct call, without a frame, applies a single step of gravity and the cap.
  p->movement.updateMovementInput(DT, p->state());
  EXPECT_NEAR(p->movement.motion.length(), 2000, 1e-2);
  // The motion becomes 3000 by 4000, of length 5000, and is scaled to 1200 by 1600: the cap
  // shortens the vector but keeps its direction.
  EXPECT_NEAR(p->movement.motion.x / p->movement.motion.y, 0.75, 1e-3);
}

TEST_F(MovementTest, LandingSoundsGrowLouderWithTheFall) {
  struct Case {
    float drop;  // pixels fallen
    bool sound;
  };
  floorAt(int(FLOOR));
  float last = -100;
  // The drops run from short to long because each level is compared with the one before.
  for (const Case c : {Case{1, false}, Case{30, true}, Case{100, true}}) {
    levels.clear();
    Player* p = make(false, {80, STAND - c.drop}, 2);
    untilLanded(p);
    frames(2);
    // The value -100 lies below the range of -22 to -5 and stands for no landing sound.
    float db = -100;
    for (auto& [n, v] : levels)
      if (n == "land") db = v;
    EXPECT_EQ(db > -100, c.sound) << c.drop;
    if (c.sound) {
      EXPECT_GT(db, last);
      EXPECT_GE(db, -22);
      EXPECT_LE(db, -5);
      last = db;
    }
    scene->removeChild(p).reset();
  }
}

TEST_F(MovementTest, AHoverJetpackHeldSwallowsTheJumpKey) {
  floorAt(int(FLOOR));
  Player* p = standing();
  jet->special = "hover";
  // The equipment is made after the record is set to hover. The body stands on the floor, where
  // the jump key would otherwise work.
  p->state().jetpack = game::Equipment(jet);
  p->state().ISecondary = true;
  p->state().IJump = true;
  frames();
  EXPECT_EQ(count("jump"), 0);
}

TEST_F(MovementTest, ADeadBodyFallsButNeitherWalksNorJumps) {
  floorAt(int(FLOOR));
  Player* p = make(false, {80, 60}, 2);
  p->state().setStat(health, 0);
  p->state().IRight = true;
  p->state().IJump = true;
  frames(10);
  EXPECT_GT(p->globalPosition().y, 60);
  // Motion must be exactly zero, so a dead body does not even start to speed up with the key held.
  EXPECT_FLOAT_EQ(p->movement.motion.x, 0);
  EXPECT_EQ(count("jump"), 0);
}

TEST_F(MovementTest, UnderALowCeilingTheBodyCrouchesAtHalfSpeed) {
  std::vector<std::string> rows(GRID, std::string(GRID, '.'));
  for (int j = int(FLOOR) / 8; j < GRID; ++j) rows[j] = std::string(GRID, '#');
  // Row 12 covers y = 96 to 104, which leaves 24 px above the floor. The standing body still fits,
  // yet this little headroom makes it crouch.
  rows[12] = std::string(GRID, '#');  // its bottom 2 px above the head
  paint(rows);
  Player* p = standing({80, STAND});
  p->state().IRight = true;
  frames(20);
  EXPECT_TRUE(p->movement.crouch);
  EXPECT_NEAR(p->movement.motion.x, 50, 0.1);
  EXPECT_EQ(p->animation, "Crouch");
}

TEST_F(MovementTest, ABodyWedgedBetweenWallsUnderACeilingRisesAPixelAFrame) {
  // Walls touching both sides and a ceiling touching the head, no floor.
  auto wall = [&](Vec2 centre, Vec2 size) {
    auto* b = physics->makeChild<engine::StaticBody2D>("Wall");
    b->setShape(engine::Shape2D::rectangle(size));
    b->setPosition(centre);
  };
  // The wall is 10 wide and centred 5 beyond the radius, so its face lies exactly at the body's
  // side.
  wall({100 - Player::RADIUS - 5, 100}, {10, 200});
  wall({100 + Player::RADIUS + 5, 100}, {10, 200});
  // The head is at 100 + FEET - HEIGHT. A ceiling 30 high with its centre 15 above that has its
  // underside exactly on the head.
  wall({100, 100 + Player::FEET - Player::HEIGHT - 15}, {40, 30});
  Player* p = make(false, {100, 100}, 2);
  frames();
  // Gravity moved it down a sixth of a pixel, the unstuck step lifted it by one.
  EXPECT_NEAR(p->globalPosition().y, 100 + 10.f / 60 - 1, 1e-3);
  EXPECT_FALSE(p->isOnFloor());
}

TEST_F(MovementTest, StepsSoundEveryFourPixelsWalked) {
  floorAt(int(FLOOR));
  Player* p = standing();
  p->state().IRight = true;
  frames(60);  // about 100 pixels
  // At 100 pixels a step every 4 gives 25. The lower bound allows for the distance lost while the
  // body gets up to speed.
  EXPECT_GE(count("step"), 15);
  EXPECT_LE(count("step"), 25);
}

}  // namespace bodytest
