// The landing craft: a landing that carries the local player, the port's craft that never
// does, a landing that cancels a launch, the resting point kept from the first flight and
// a landing outside the scene tree.
#include "BodyFixture.h"
#include "game/player/LandingCraft.h"

namespace bodytest {

// Flights run on simulated frames, so the tests check the craft after a chosen number of seconds
// rather than waiting for it. The chunk is a child of the scene and the parent of the craft, which
// gives the inner craft the two levels to climb while it flies.
class LandingCraftTest : public BodyTest {
 public:
  engine::Node2D* chunk = nullptr;  // the craft's parent, as a chunk's entity group
  void SetUp() override {
    BodyTest::SetUp();
    chunk = scene->makeChild<engine::Node2D>("Entities");
  }
  // The chunk owns the craft, so the returned pointer is good only until the chunk or the craft is
  // freed. Sounds are appended to the fixture's list, where count() finds them.
  game::LandingCraft* craft(Vec2 at) {
    auto c = std::make_unique<game::LandingCraft>(
        game::LandingCraftInner::Deps{globals, [this](std::string_view s) { sounds.emplace_back(s); }, nullptr});
    c->setPosition(at);
    return static_cast<game::LandingCraft*>(chunk->addChild(std::move(c)));
  }
  // Seconds of frames.
  void run(double seconds) { frames(int(seconds * 60 + 0.5)); }
};

TEST_F(LandingCraftTest, ALandingCarriesTheLocalPlayerAndLetsItOutAfterFiveSeconds) {
  Player* p = make(true, {0, 0});
  p->state().handleSetMode("landing", true);
  ASSERT_EQ(p->state().mode, "landing");
  game::LandingCraft* c = craft({100, 100});
  int landings = 0;
  c->onLanded.connect([&] { ++landings; });
  c->setData(nullptr, false);
  EXPECT_EQ(count("rocket_landing"), 1);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(c->inner()->parent(), scene) << "flies two levels up";
  run(1);
  EXPECT_FALSE(p->isVisible());
  // At the seat, as of the physics step at the start of the frame.
  EXPECT_EQ(p->globalPosition().x, c->inner()->getPlayerPosition().x);
  EXPECT_NEAR(p->globalPosition().y, c->inner()->getPlayerPosition().y, 25);
  EXPECT_LT(p->globalPosition().y, 100 - 500) << "still high up";
  run(2);
  EXPECT_TRUE(c->inner()->emitting()) << "engines on after 2 s";
  EXPECT_EQ(p->state().mode, "landing");
  // The three runs add up to 5.1 s, just past the five-second landing.
  run(2.1);
  EXPECT_EQ(p->state().mode, "");
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(landings, 1);
  EXPECT_TRUE(c->landed);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(c->inner()->parent(), c) << "back inside the craft";
  EXPECT_NEAR(p->globalPosition().x, 104, 1.0) << "stepped out at the seat";
  EXPECT_FALSE(c->inner()->emitting());
}

TEST_F(LandingCraftTest, ACraftFreedMidFlightLetsThePlayerOut) {
  Player* p = make(true, {0, 0});
  p->state().handleSetMode("landing", true);
  game::LandingCraft* c = craft({100, 100});
  c->land();
  run(1);
  ASSERT_FALSE(p->isVisible());
  // removeChild hands over ownership and reset destroys the craft at once. The inner craft hangs
  // under the scene during a flight, so it is not freed as a child of the craft.
  chunk->removeChild(c).reset();
  tree.flushEndOfFrame();
  run(0.1);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->state().mode, "");
}

TEST_F(LandingCraftTest, ThePortsCraftNeverCarriesThePlayer) {
  Player* p = make(true, {0, 0});
  p->state().handleSetMode("landing", true);
  game::LandingCraft* c = craft({100, 100});
  c->movePlayer = false;
  c->land();
  // Six seconds outlast the flight, so the mode that remains is not that of a landing still under
  // way.
  run(6);
  EXPECT_TRUE(c->landed);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->state().mode, "landing") << "the port's landing is not the player's";
}

TEST_F(LandingCraftTest, ALandingThreeSecondsAfterALaunchCancelsItAndStartsFromTheTop) {
  game::LandingCraft* c = craft({100, 100});
  c->launch();
  EXPECT_EQ(count("rocket_launch"), 1);
  run(3);
  EXPECT_LT(c->inner()->center()->position().y, 0);
  c->land();
  // No frame runs between land() and this check, so the jump to the top has to happen inside the
  // call.
  EXPECT_EQ(c->inner()->center()->position().y, -game::LandingCraftInner::DROP);
  // This is 5.5 s after the launch began but only 2.5 s into the landing, so a hiding step left
  // over from the launch would show here.
  run(2.5);
  EXPECT_TRUE(c->inner()->isVisible()) << "the launch's hiding step was cancelled";
  run(3);
  EXPECT_TRUE(c->landed);
  EXPECT_EQ(c->inner()->center()->position(), (Vec2{}));
  EXPECT_TRUE(c->inner()->isVisible());
}

TEST_F(LandingCraftTest, TheFirstFlightFixesTheRestingPoint) {
  game::LandingCraft* c = craft({100, 100});
  c->inner()->center()->setPosition({0, 7});
  c->land();
  run(6);
  EXPECT_EQ(c->inner()->startPos, (Vec2{0, 7}));
  // The second offset differs from the first, so a resting point read again at launch would give
  // 20 instead of 7.
  c->inner()->center()->setPosition({0, 20});
  c->launch();
  run(6);
  EXPECT_EQ(c->inner()->startPos, (Vec2{0, 7}));
  EXPECT_FALSE(c->inner()->isVisible()) << "hidden after the launch";
}

TEST_F(LandingCraftTest, OutsideTheSceneTreeALandingCompletesAtOnce) {
  // No tree drives this craft with frames, so land() must set the flag and emit the signal before
  // it returns.
  auto c = std::make_unique<game::LandingCraft>(game::LandingCraftInner::Deps{globals, nullptr, nullptr});
  int landings = 0;
  c->inner()->onLanded.connect([&] { ++landings; });
  c->land();
  EXPECT_EQ(landings, 1);
  EXPECT_TRUE(c->landed);
}

TEST_F(LandingCraftTest, ACraftWhoseChunkLeavesGoesOnFlyingAndReturnsUnderIt) {
  game::LandingCraft* c = craft({100, 100});
  c->land();
  run(1);
  // The chunk leaves the scene: the craft goes with it, the inner craft flies on.
  std::unique_ptr<engine::Node> detached = scene->removeChild(chunk);
  // The detached pointer keeps the chunk and the craft alive while the inner craft finishes its
  // flight under the scene.
  run(5);
  EXPECT_TRUE(c->landed);
  EXPECT_EQ(c->inner()->parent(), c);
  scene->addChild(std::move(detached));
}

}  // namespace bodytest
