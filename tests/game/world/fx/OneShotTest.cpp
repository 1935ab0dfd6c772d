// One-shot effects: bursts and dust puffs that free themselves when their lifetime has
// passed, and animated effects that drift, mirror at random and free themselves when
// their animation ends.
#include <gtest/gtest.h>

#include <memory>

#include "FxFixture.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "game/world/Dustparticle.h"
#include "game/world/Particle.h"
#include "game/world/SpriteParticle.h"

using namespace fxtest;

namespace {

// Builds a strip of count frames, each 8 x 8, cut side by side from one texture: frame i starts at
// x = 8 * i. One pass lasts count / fps seconds, so 5 frames at 10 fps take half a second.
std::shared_ptr<engine::SpriteFrames> animFrames(int count, double fps, bool loop = false) {
  auto frames = std::make_shared<engine::SpriteFrames>();
  auto tex = engine::Texture::make(engine::Image(8 * count, 8));
  frames->addAnimation(game::SpriteParticle::ANIMATION);
  for (int i = 0; i < count; ++i) frames->addFrame(game::SpriteParticle::ANIMATION, {tex, {{8 * i, 0}, {8, 8}}});
  frames->setAnimationSpeed(game::SpriteParticle::ANIMATION, fps);
  frames->setAnimationLoop(game::SpriteParticle::ANIMATION, loop);
  return frames;
}

}  // namespace

TEST(OneShotParticle, FreesItselfOnceItsLifetimeHasPassedAndNotBefore) {
  struct Case {
    double lifetime, dt;
  };
  // The last case has a step that does not divide the lifetime: 0.3 s in steps of 0.25 is passed
  // in the second frame, at 0.5, within the allowed 0.55.
  for (const Case c : {Case{0.5, 0.1}, Case{1.0, 1.0 / 60}, Case{0.3, 0.25}}) {
    Fx fx;
    auto* p = fx.scene->makeChild<game::Particle>();
    auto s = p->settings();
    s.lifetime = c.lifetime;
    p->setSettings(s);
    p->setPosition({10, 20});
    p->start({50, 0});
    // The Ref does not keep the particle alive; it turns invalid when the node is freed. The raw
    // pointer p may be used only while ref is valid.
    engine::Ref<engine::Node> ref = p;
    double t = 0;
    // The limit of three lifetimes ends the loop if the particle never frees itself, so that shows
    // as a failed check and not as a hang.
    while (ref.valid() && t < c.lifetime * 3) {
      fx.frames(1, c.dt);
      t += c.dt;
      if (ref.valid()) {
        EXPECT_EQ(p->position(), (Vec2{10, 20}));  // the burst stays put
      }
    }
    EXPECT_FALSE(ref.valid()) << c.lifetime;
    // Strictly greater: with a lifetime of 0.5 and steps of 0.1 the particle must still be there
    // after the fifth frame and go in the sixth, at 0.6.
    EXPECT_GT(t, c.lifetime) << c.lifetime;
    EXPECT_LE(t, c.lifetime + c.dt + 1e-9) << c.lifetime;
  }
}

TEST(OneShotParticle, UntilStartedItNeitherEmitsNorFreesItself) {
  Fx fx;
  auto* p = fx.scene->makeChild<game::Particle>();
  engine::Ref<engine::Node> ref = p;
  // Six seconds of frames without a start, so a lifetime counted from entering the tree would show
  // here.
  fx.frames(120, 0.05);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(p->emittedCount(), 0u);
  p->start({});
  fx.frames(1, 0.05);
  // The whole amount is alive after a single frame, so the burst comes out at once and is not
  // spread over the lifetime.
  EXPECT_EQ(p->aliveCount(), size_t(p->settings().amount));
}

TEST(Dustparticle, ItsGrainsCarryTheStartVelocityAndThePuffFreesItselfAfterItsLifetime) {
  Fx fx;
  auto* puff = fx.scene->makeChild<game::Dustparticle>();
  puff->setPosition({100, 100});
  puff->start({20, -16});
  engine::Ref<engine::Node> ref = puff;
  // The grains appear only when a frame runs, and that frame may already apply gravity to them.
  // This is why the vertical bound below includes gravity.y * 0.05.
  fx.frames(1, 0.05);
  // Must stop the test here, because the mean is divided by this count.
  ASSERT_GT(puff->aliveCount(), 0u);
  Vec2 mean;
  for (const auto& g : puff->particles()) mean += g.velocity;
  mean = mean / float(puff->aliveCount());
  const auto& s = puff->settings();
  // The spread is centred near zero sideways, so the mean follows the push.
  EXPECT_GT(mean.x, 20 + s.velocityMin.x);
  EXPECT_LT(mean.x, 20 + s.velocityMax.x);
  EXPECT_LT(mean.y, -16 + s.velocityMax.y + s.gravity.y * 0.05f + 0.01f);
  EXPECT_EQ(puff->position(), (Vec2{100, 100}));
  // The cast cuts off any fraction of a frame, so two more are added to get clearly past the
  // lifetime.
  fx.frames(int(game::Dustparticle::LIFETIME / 0.05) + 2, 0.05);
  EXPECT_FALSE(ref.valid());
}

TEST(Dustparticle, PuffsScatteredTogetherDoNotLookStamped) {
  Fx fx;
  auto* a = fx.scene->makeChild<game::Dustparticle>();
  auto* b = fx.scene->makeChild<game::Dustparticle>();
  a->start({});
  b->start({});
  fx.frames(1, 0.05);
  ASSERT_FALSE(a->particles().empty());
  ASSERT_FALSE(b->particles().empty());
  // Both puffs got the same start velocity, so a difference in their first grains can come only
  // from each puff's own scatter.
  EXPECT_FALSE(a->particles()[0].velocity == b->particles()[0].velocity);
}

TEST(SpriteParticle, StartedWithAnUpwardMovementItRisesUntilItsAnimationEnds) {
  Fx fx;
  auto made = std::make_unique<game::SpriteParticle>();
  made->setSpriteFrames(animFrames(5, 10));  // half a second
  // The tree takes ownership and made is empty afterwards; sp is the borrowed pointer to go on
  // with. The frames are already set when the node enters.
  auto* sp = static_cast<game::SpriteParticle*>(fx.scene->addChild(std::move(made)));
  sp->setPosition({0, 100});
  sp->start({0, -20});
  engine::Ref<engine::Node> ref = sp;
  EXPECT_TRUE(sp->isPlaying());
  EXPECT_EQ(sp->animation(), "anim");
  double t = 0;
  while (ref.valid() && t < 2) {
    fx.frames(1, 0.05);
    t += 0.05;
    if (ref.valid()) {
      // The movement is in pixels a second and y points down: after 0.2 s the effect is at 100 -
      // 20 * 0.2 = 96.
      EXPECT_NEAR(sp->position().y, 100 - 20 * t, 1e-3);
    }
  }
  EXPECT_FALSE(ref.valid());
  // The animation lasts 0.5 s. The bounds leave one 0.05 s frame before it and two after it for
  // when the end is noticed.
  EXPECT_GE(t, 0.45);
  EXPECT_LE(t, 0.6);
}

TEST(SpriteParticle, HalfOfTheEffectsAreMirrored) {
  Fx fx;
  auto frames = animFrames(2, 10);
  int mirrored = 0;
  constexpr int kCount = 200;
  for (int i = 0; i < kCount; ++i) {
    // The frames are set before it enters, the way a scene is made.
    auto sp = std::make_unique<game::SpriteParticle>();
    sp->setSpriteFrames(frames);
    // The flip is read straight after addChild, before any frame runs, so it must be decided by
    // then. The bool adds 1 for a mirrored effect.
    mirrored += static_cast<game::SpriteParticle*>(fx.scene->addChild(std::move(sp)))->flipH();
  }
  // Wide bounds for a random choice: more than 50 and fewer than 150 of 200. A fair choice strays
  // by about 7 from 100, so it practically never fails by chance.
  EXPECT_GT(mirrored, kCount / 4);
  EXPECT_LT(mirrored, kCount * 3 / 4);
}

TEST(SpriteParticle, BadAnimationsAreDroppedWithALogLineInsteadOfLivingForever) {
  struct Case {
    const char* what;
    std::shared_ptr<engine::SpriteFrames> frames;
  };
  auto other = std::make_shared<engine::SpriteFrames>();
  other->addAnimation("idle");
  other->addFrame("idle", {engine::Texture::make(engine::Image(8, 8)), {{0, 0}, {8, 8}}});
  for (const Case& c : {Case{"none", nullptr}, Case{"no anim", other}, Case{"looping", animFrames(3, 10, true)}}) {
    Fx fx;
    engine::LogCapture log;
    auto sp = std::make_unique<game::SpriteParticle>();
    sp->setSpriteFrames(c.frames);
    engine::Ref<engine::Node> ref = fx.scene->addChild(std::move(sp));
    // Two seconds. The looping animation takes 0.3 s a pass, so it would have gone round more than
    // six times if it were left to play.
    fx.frames(40, 0.05);
    EXPECT_FALSE(ref.valid()) << c.what;
    // The null test must come first, since the first case has no frames to ask. The looping case
    // does have "anim", so the line about a missing one is not demanded of it.
    if (!c.frames || !c.frames->hasAnimation("anim")) {
      EXPECT_TRUE(log.contains("no \"anim\"")) << c.what;
    }
  }
}
