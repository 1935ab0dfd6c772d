// The CPU particle emitter: how many particles it keeps alive, how they fly and fade, that
// the same settings give the same particles, one-shot bursts, and what it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Particles.h"

using engine::Color;
using engine::Particles;
using engine::Vec2;

namespace {

// Equal minimum and maximum velocities take the randomness out of the start velocity, so tests can
// predict exact paths. Four particles over a lifetime of one second means one birth every 0.25 s.
Particles::Settings fixed(Vec2 velocity, Vec2 gravity = {}) {
  Particles::Settings s;
  s.amount = 4;
  s.lifetime = 1.0;
  s.velocityMin = s.velocityMax = velocity;
  s.gravity = gravity;
  return s;
}

void run(Particles& p, int frames, double dt) {
  for (int i = 0; i < frames; ++i) p.step(dt);
}

}  // namespace

TEST(Particles, SteadyStreamKeepsAmountAliveOverOneLifetime) {
  struct Case {
    int amount;
    double lifetime, dt;
  };
  for (const Case c : {Case{10, 1.0, 0.1}, Case{30, 0.5, 1.0 / 60}, Case{5, 2.0, 0.05}}) {
    Particles p;
    auto s = fixed({0, 0});
    s.amount = c.amount;
    s.lifetime = c.lifetime;
    p.setSettings(s);
    size_t most = 0;
    // Three lifetimes, so the stream has long filled up and old particles are being replaced when
    // the final count is taken.
    for (double t = 0; t < c.lifetime * 3; t += c.dt) {
      p.step(c.dt);
      most = std::max(most, p.aliveCount());
    }
    EXPECT_LE(most, size_t(c.amount)) << c.amount;
    // The slack of two covers births and deaths that do not fall on the same step. The smallest
    // amount is 5, so the unsigned subtraction cannot wrap.
    EXPECT_GE(p.aliveCount(), size_t(c.amount) - 2) << c.amount;  // after warm-up, about full
    for (const auto& q : p.particles()) EXPECT_LT(q.age, c.lifetime);
  }
}

TEST(Particles, ParticlesFlyWithTheirVelocityAndGravityAndStayWhereTheyWereBorn) {
  Particles p;
  p.setSettings(fixed({10, 0}, {0, 20}));
  p.setPosition({100, 50});
  p.step(0.25);  // born at the end of this step: 1 particle (4 per second)
  ASSERT_EQ(p.aliveCount(), 1u);
  EXPECT_EQ(p.particles()[0].position, (Vec2{100, 50}));
  // Moving the emitter leaves the particle where it is.
  p.setPosition({0, 0});
  // Emission stops before the next steps, so the particle under test remains the only one.
  p.setEmitting(false);
  run(p, 2, 0.25);
  const auto& q = p.particles()[0];
  // Semi-implicit steps: velocity first, then position.
  EXPECT_NEAR(q.velocity.y, 10.0f, 1e-4);
  EXPECT_NEAR(q.position.x, 105.0f, 1e-4);
  // The vertical speed is 5 after the first step and 10 after the second, so y is 50 + 1.25 + 2.5
  // = 53.75. Moving before updating the speed would give 51.25.
  EXPECT_NEAR(q.position.y, 50 + 0.25f * 5 + 0.25f * 10, 1e-4);
}

TEST(Particles, SameSeedAndStepsGiveTheSameParticlesAndAnotherSeedOthers) {
  auto make = [](uint64_t seed) {
    Particles p;
    Particles::Settings s;
    s.amount = 20;
    s.velocityMin = {-30, -30};
    s.velocityMax = {30, 30};
    s.spawnExtent = {5, 5};
    s.seed = seed;
    p.setSettings(s);
    run(p, 30, 1.0 / 30);
    return p.particles();
  };
  const auto a = make(7), b = make(7), c = make(8);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Exact equality is intended: the same seed and the same steps must repeat the same
    // arithmetic.
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    // One differing velocity is enough, and the size check guards the index in case the other seed
    // leaves fewer particles.
    if (i < c.size() && !(a[i].velocity == c[i].velocity)) differs = true;
  }
  EXPECT_TRUE(differs);
}

TEST(Particles, StartVelocitiesAndSpawnOffsetsStayInsideTheirRanges) {
  Particles p;
  Particles::Settings s;
  s.amount = 500;
  s.lifetime = 10;
  s.oneShot = true;
  s.velocityMin = {-20, 5};
  s.velocityMax = {20, 15};
  s.spawnExtent = {3, 0};
  p.setSettings(s);
  p.setBaseVelocity({100, 0});
  // The step is so short that even the fastest particle moves about 0.0001 pixels, so the
  // positions still show the spawn offsets.
  p.step(1e-6);
  ASSERT_EQ(p.aliveCount(), 500u);
  float lo = 1e9f, hi = -1e9f;
  for (const auto& q : p.particles()) {
    // The base velocity is added to the random one: 100 - 20 = 80 at the low end and 100 + 20 =
    // 120 at the high end.
    EXPECT_GE(q.velocity.x, 80.f);
    EXPECT_LE(q.velocity.x, 120.f);
    EXPECT_GE(q.velocity.y, 5.f);
    EXPECT_LE(q.velocity.y, 15.f);
    EXPECT_LE(std::fabs(q.position.x), 3.01f);
    lo = std::min(lo, q.velocity.x);
    hi = std::max(hi, q.velocity.x);
  }
  // With 500 draws over 80..120, both outer stretches of 5 should be reached; a generator stuck
  // near the middle would pass the range checks but fail here.
  EXPECT_LT(lo, 85.f);  // the spread is actually used
  EXPECT_GT(hi, 115.f);
}

TEST(Particles, OneShotEmitsItsBurstOnceThenStopsUntilEmittingAgain) {
  Particles p;
  auto s = fixed({0, 0});
  s.amount = 6;
  s.oneShot = true;
  s.lifetime = 0.5;
  p.setSettings(s);
  // The whole burst appears in the first step, however short that step is compared with the
  // lifetime.
  p.step(0.1);
  EXPECT_EQ(p.aliveCount(), 6u);
  EXPECT_EQ(p.emittedCount(), 6u);
  // Five more steps of 0.1 use up the lifetime of 0.5, and no second burst may follow.
  run(p, 5, 0.1);
  EXPECT_EQ(p.aliveCount(), 0u);
  EXPECT_EQ(p.emittedCount(), 6u);
  p.step(0.1);
  EXPECT_FALSE(p.isEmitting());
  p.setEmitting(true);
  p.step(0.1);
  EXPECT_EQ(p.aliveCount(), 6u);
  // restart drops what flies and bursts again.
  p.restart();
  EXPECT_EQ(p.aliveCount(), 0u);
  p.step(0.1);
  // The count runs over the emitter's whole life: three bursts of 6 make 18, so restart() does not
  // reset it.
  EXPECT_EQ(p.emittedCount(), 18u);
}

TEST(Particles, StoppingLetsTheLivingParticlesFinish) {
  Particles p;
  p.setSettings(fixed({0, 0}));
  run(p, 4, 0.25);
  const size_t alive = p.aliveCount();
  ASSERT_GT(alive, 0u);
  p.setEmitting(false);
  // The oldest particle is about 0.75 s old, so this tiny step kills none, and any change in the
  // count would come from a new birth.
  p.step(0.01);
  EXPECT_EQ(p.aliveCount(), alive);
  // Five steps add 1.25 s, more than the lifetime of one second, so even the youngest particle is
  // gone.
  run(p, 5, 0.25);
  EXPECT_EQ(p.aliveCount(), 0u);
}

TEST(Particles, BadSettingsAreClampedAndZeroOrNegativeStepsDoNothing) {
  struct Case {
    int amount;
    double lifetime;
    int wantAmount;
  };
  for (const Case c : {Case{-5, 1, 0}, Case{1 << 30, 1, Particles::MAX_AMOUNT}, Case{3, 0, 3}, Case{3, -2, 3},
                       Case{3, std::nan(""), 3}}) {
    Particles p;
    Particles::Settings s;
    s.amount = c.amount;
    s.lifetime = c.lifetime;
    p.setSettings(s);
    EXPECT_EQ(p.settings().amount, c.wantAmount);
    // This also fails for NaN, because a comparison with NaN is false, so the NaN lifetime has to
    // be replaced as well.
    EXPECT_GT(p.settings().lifetime, 0);
    // Zero, negative and NaN steps must not produce a birth; the normal step afterwards shows that
    // the emitter still respects its amount.
    p.step(0);
    p.step(-1);
    p.step(std::nan(""));
    EXPECT_EQ(p.aliveCount(), 0u);
    p.step(0.5);
    EXPECT_LE(p.aliveCount(), size_t(c.wantAmount));
  }
}

TEST(Particles, ColourAndSizeFollowTheRampOverTheLifetime) {
  Particles p;
  Particles::Settings s;
  s.colorStart = Color{1, 0, 0, 1};
  s.colorEnd = Color{0, 0, 1, 0};
  s.sizeStart = 4;
  s.sizeEnd = 0;
  p.setSettings(s);
  EXPECT_EQ(p.colorAt(0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(p.colorAt(0.5), (Color{0.5f, 0, 0.5f, 0.5f}));
  // Arguments past either end are held there: 2 gives the end colour, and -1 below gives the start
  // size. In between the ramp is linear, so size 4 falling to 0 is 3 at a quarter.
  EXPECT_EQ(p.colorAt(2), (Color{0, 0, 1, 0}));
  EXPECT_FLOAT_EQ(p.sizeAt(0.25), 3);
  EXPECT_FLOAT_EQ(p.sizeAt(-1), 4);
}

TEST(Particles, DrawsItsParticlesAsQuadsWhereTheyAreInTheParentsSpace) {
  rendertest::SoftTarget target(32, 32);
  ASSERT_NE(target.renderer, nullptr);
  target.clear({0, 0, 0, 255});
  engine::SceneTree tree;
  auto* p = tree.root()->makeChild<Particles>("P");
  auto s = fixed({0, 0});
  s.amount = 1;
  s.oneShot = true;
  // A constant size and colour make the quad independent of the particle's age.
  s.sizeStart = s.sizeEnd = 4;
  s.colorStart = s.colorEnd = Color{1, 1, 1, 1};
  p->setSettings(s);
  p->setPosition({10, 10});
  p->step(0.01);
  p->setPosition({25, 25});  // the particle stays at (10, 10)
  engine::Canvas canvas(target.renderer);
  tree.render(canvas);
  const engine::Image img = target.read();
  // The 4-pixel quad is centred on (10, 10) and covers 8..12. A white pixel at (25, 25) would mean
  // the emitter's current position had been applied when drawing.
  EXPECT_EQ(img.pixel(10, 10).r, 255);
  EXPECT_EQ(img.pixel(25, 25).r, 0);
  EXPECT_EQ(img.pixel(3, 3).r, 0);
}
