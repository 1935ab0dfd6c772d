/*
 * Turns input into velocity and then slides the body, with water, slopes of small steps and low
 * ceilings taken into account. updateMovementInput reads the water first, since its modifier
 * scales gravity, running and jumping; updateMovement then applies friction, slides and compares
 * the velocity before and after to detect a landing. The change in velocity is kept in motiondiff,
 * which the next frame's jump check uses as a sign of ground.
 */
#include "game/player/MovementComp.h"

#include <algorithm>
#include <cmath>

#include "game/content/EquipmentData.h"
#include "game/player/Player.h"
#include "game/player/PlayerEffects.h"
#include "game/player/PlayerStateComp.h"

namespace game {

using engine::Vec2;

namespace {
// Values stored in inWaterModifier, where 1 means dry.
constexpr double WATER_FEET = 0.9, WATER_HEAD = 0.5;
}

// A xorshift generator: its top 53 bits divided by 2^53 give a fraction from 0 up to but not
// including 1. The state must not be zero, or it would stay zero. The seed is fixed, so each body
// starts with the same sequence.
double MovementComp::random(double lo, double hi) {
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 7;
  m_rng ^= m_rng << 17;
  return lo + (hi - lo) * double(m_rng >> 11) / double(1ull << 53);
}

bool MovementComp::trial(Vec2 from, Vec2 move) const { return m_body.testMove(from, move); }

void MovementComp::dust(Vec2 at, Vec2 drift) { spawnEffect(m_body, Effect::Dust, at, drift, 0); }

void MovementComp::splash(double now, bool local, float motionFactor) {
  waterSplashTime = now;
  BodyServices& s = m_body.services();
  const Vec2 pos = m_body.globalPosition();
  if (local && s.playSound) s.playSound("water_enter", pos, 0);
  if (s.pushWater) s.pushWater(pos);
  motion.y *= motionFactor;
  spawnEffect(m_body, Effect::Splash, pos + Vec2{0, 6}, {}, 0);
}

// The water readings keep their last value while a worker holds the chunk's water: a
// busy chunk is not dry, and reading it as dry would splash and boost on every lock.
void MovementComp::updateWater(PlayerStateComp& state) {
  BodyServices& s = m_body.services();
  const Vec2 pos = m_body.globalPosition();
  if (s.waterAt) {
    if (auto head = s.waterAt(pos - Vec2{0, HEAD_HEIGHT})) m_headWater = *head;
    if (auto feet = s.waterAt(pos)) m_feetWater = *feet;
  } else {
    m_headWater = m_feetWater = 0;
  }
  const double now = m_body.now();
  const bool local = m_body.isLocalPlayer();
  // The previous frame's modifier, read before the branches overwrite it. A value above 0.9 means
  // the body was dry, so sinking from feet to head makes no second splash.
  const double m = state.inWaterModifier;
  if (m_headWater > 0) {
    if (m > WATER_FEET && now > waterSplashTime + SPLASH_GAP) splash(now, local, 0.3f);
    state.inWaterModifier = WATER_HEAD;
    // The loop starts when the head goes under and keeps playing while only the feet are wet; it
    // stops once the body is dry.
    if (!underwaterLoop && local && s.startNamedLoop) underwaterLoop = s.startNamedLoop("underwater_loop", &m_body, 0.1);
  } else if (m_feetWater > 0) {
    if (m > WATER_FEET && now > waterSplashTime + SPLASH_GAP) splash(now, local, 0.6f);
    state.inWaterModifier = WATER_FEET;
  } else {
    if (m != 1 && now > waterSplashTime + SPLASH_GAP) {
      waterSplashTime = now;
      if (local && s.playSound) s.playSound("water_exit", pos, 0);
      if (s.pushWater) s.pushWater(pos + Vec2{0, 8});
      spawnEffect(m_body, Effect::Splash, pos + Vec2{0, 6}, {}, 0);
    }
    if (underwaterLoop && local) {
      if (s.stopLoop) s.stopLoop(underwaterLoop, 0.3);
      underwaterLoop = 0;
    }
    state.inWaterModifier = 1;
  }
}

void MovementComp::updateMovementInput(double delta, PlayerStateComp& state) {
  updateWater(state);
  const double m = state.inWaterModifier;
  const float d = float(delta);
  // Cubing the modifier makes water carry most of the weight: with the head under, 0.5 becomes
  // 0.125, so gravity adds 1.25 per frame at 60 fps instead of 10.
  motion.y += GRAVITY * d * 60 * float(m * m * m);
  if (state.IDown) m_body.moveAndCollide({0, 1});
  const Vec2 pos = m_body.globalPosition();
  // Crouching is not a button: it is set when something blocks the space just above the body.
  crouch = trial(pos - Vec2{0, 5}, Vec2{0, -10} * d);
  climbmotion = {};
  friction = false;
  animationSpeed = m;
  // A body without health still gets gravity and the water effects above, but its input no longer
  // moves it.
  if (m_body.healthValue() <= 0) return;

  float maxspeed = MAX_SPEED;
  if (state.jetpack) maxspeed *= float(state.jetpack->getSpeed());
  if (crouch) maxspeed *= 0.5f;
  // Applied to the resulting speed in each frame. With the head under it is 0.75, so running from
  // rest gives 37.5, 65.6 and then a steady 75.
  const float waterFactor = float(m + 1) * 0.5f;
  const bool side = state.IRight || state.ILeft;
  if (state.IRight) {
    motion.x = std::min(motion.x + ACCELERATION, maxspeed) * waterFactor;
    flip = true;
  } else if (state.ILeft) {
    motion.x = std::max(motion.x - ACCELERATION, -maxspeed) * waterFactor;
    flip = false;
  } else {
    friction = true;
  }
  if (side) {
    const Vec2 ahead{motion.x * d, 0};
    // Blocked 3 px up but free 7 px up means a low step, which the body climbs; a taller wall
    // fails the second test.
    if (trial(pos - Vec2{0, 3}, ahead) && !trial(pos - Vec2{0, 7}, ahead)) climbmotion = {0, -CLIMB_SPEED};
  }
  updateJump(state, m);
  if (motion.lengthSquared() > MAX_MOTION * MAX_MOTION) motion = motion.normalized() * MAX_MOTION;
}

void MovementComp::updateJump(PlayerStateComp& state, double m) {
  const double now = m_body.now();
  if (state.IJump) lastJumpTime = now;
  // The coyote time counts from the last frame on floor, which for a jump is the frame of
  // the jump itself: while the body still rises from it, the coyote time allows no
  // second jump.
  const bool coyote = coyotetime < COYOTE_TIME && motion.y >= 0;
  // An unchanged vertical speed counts as ground too: in free fall gravity changes it each frame,
  // while a floor cancels that gain.
  const bool grounded = coyote || climbmotion.y < 0 || std::fabs(motiondiff.y) < 0.00001f;
  if (!grounded || !(now <= lastJumpTime + JUMP_BUFFER)) return;
  if (state.jetpack && state.jetpack->data && state.jetpack->data->special == "hover" && state.ISecondary) return;
  BodyServices& s = m_body.services();
  if (s.playSound) s.playSound("jump", m_body.globalPosition(), 0);
  motion.y = -JUMP_HEIGHT * float(m);
  coyotetime = 1;
  // Uses up the buffered press, so it cannot trigger a second jump within the buffer time.
  lastJumpTime = -1;
  if (s.vibrate) s.vibrate(0.4f, 0.1f, 0.1);
}

std::string MovementComp::updateFriction(double delta) {
  const float d = float(delta);
  std::string anim;
  BodyServices& s = m_body.services();
  if (m_body.isOnFloor()) {
    coyotetime = 0;
    // At 60 fps this keeps 80% of the speed per frame, so 100 falls to 80 and then 64; in the air
    // 95% is kept.
    if (friction) motion.x *= 1 - 0.2f * d * 60;
    if (std::fabs(motion.x) > 5) {
      anim = "Run";
      animationSpeed = std::fabs(motion.x) / 50;
    } else {
      anim = "Idle";
    }
    if (dustParticleTime > STEP_DISTANCE) {
      if (s.playSound) s.playSound("step", m_body.globalPosition(), 0);
      if (particleLevel(m_body) > 0) dust(m_body.globalPosition() + Vec2{0, 12}, {0, -20});
      dustParticleTime = 0;
    } else {
      // Adds up the distance walked. At 100 px/s and 60 fps that is 1.67 px a frame, so the 4 px
      // limit is passed after three frames and the step sounds on the fourth.
      dustParticleTime += delta * std::fabs(motion.x);
    }
  } else {
    coyotetime += delta;
    anim = motion.y < 0 ? "Jump" : "Fall";
    if (friction) motion.x *= 1 - 0.05f * d * 60;
  }
  if (crouch) {
    anim = "Crouch";
    animationSpeed = std::fabs(motion.x) / 50;
  }
  return anim;
}

std::string MovementComp::updateMovement(double delta) {
  std::string anim = updateFriction(delta);
  const Vec2 prevmotion = motion;
  const Vec2 velocity = (motion + climbmotion) * float(delta * 60);
  if (velocity.lengthSquared() >= 0.00001f) {
    engine::SlideOptions opt;
    opt.up = UP;
    opt.maxSlides = 4;
    opt.delta = delta;
    motion = m_body.moveAndSlide(velocity, opt);
  }
  // Must be taken before prevframemotion is overwritten below.
  motiondiff = prevframemotion - motion;
  updateLand(prevmotion);
  updateUnstuck();
  prevframemotion = motion;
  return anim;
}

void MovementComp::updateLand(Vec2 prevmotion) {
  // A landing is a fall faster than 30 that the slide has stopped. One frame of gravity adds about
  // 10 at 60 fps, so standing still does not count.
  if (!(prevmotion.y > 30 && motion.y < 1)) return;
  BodyServices& s = m_body.services();
  // The sound's level rises with the fall speed: 150 gives -10, and 200 or more gives -5.
  if (s.playSound) s.playSound("land", m_body.globalPosition(), std::min(prevmotion.y / 10, 20.f) - 25);
  if (particleLevel(m_body) > 0)
    for (int i = 0; i < 4; ++i)
      dust(m_body.globalPosition() + Vec2{float(random(-2, 2)), float(11 + random(0, 2))},
           {float(random(-40, 40)), -20});
  if (s.vibrate) s.vibrate(0.3f, 0.2f, 0.1);
}

void MovementComp::updateUnstuck() {
  const Vec2 pos = m_body.globalPosition();
  // Blocked on both sides and above yet touching neither floor nor ceiling means the body is stuck
  // inside something. It is placed 1 px higher per frame, without a collision test, until it is
  // free.
  if (trial(pos, {-1, 0}) && trial(pos, {1, 0}) && trial(pos, {0, -1}) && !m_body.isOnFloor() &&
      !m_body.isOnCeiling())
    m_body.setGlobalPosition(pos - Vec2{0, 1});
}

void MovementComp::onDeath() {
  BodyServices& s = m_body.services();
  if (underwaterLoop) {
    if (s.stopLoop) s.stopLoop(underwaterLoop, 0.3);
    underwaterLoop = 0;
  }
}

}  // namespace game
