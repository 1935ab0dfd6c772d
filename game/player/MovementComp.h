#pragma once
// Walking, crouching, stepping up, jumping, swimming and landing of one player body. It
// owns the body's velocity `motion` (pixels per second). The body calls it twice per
// physics frame in which it moves: updateMovementInput turns the input flags into
// velocity, then (after the jetpack's and the weapon's pushes) updateMovement slides the
// body and names the animation to show.
//
// The same code runs for the local body and for remote bodies simulated here; only the
// water sounds and the underwater loop are the local body's.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace game {

class Player;
class PlayerStateComp;

class MovementComp {
 public:
  static constexpr engine::Vec2 UP{0, -1};
  static constexpr float GRAVITY = 10.0f;       // per frame, scaled by delta x 60
  static constexpr float ACCELERATION = 50.0f;  // per frame while a side is held
  static constexpr float MAX_SPEED = 100.0f;
  static constexpr float JUMP_HEIGHT = 170.0f;
  static constexpr double JUMP_BUFFER = 0.1;    // seconds a jump press stays valid
  static constexpr double COYOTE_TIME = 0.15;   // seconds after leaving floor
  static constexpr double SPLASH_GAP = 0.5;     // seconds between splashes
  static constexpr float HEAD_HEIGHT = 12;      // pixels above the origin
  static constexpr float CLIMB_SPEED = 20;
  static constexpr float MAX_MOTION = 2000;
  static constexpr float STEP_DISTANCE = 4;     // pixels walked per step sound

  explicit MovementComp(Player& body) : m_body(body) {}

  engine::Vec2 motion;
  engine::Vec2 climbmotion;
  engine::Vec2 motiondiff;
  engine::Vec2 prevframemotion;
  bool flip = true;
  double coyotetime = 0;
  double lastJumpTime = -1;
  bool crouch = false;
  bool friction = false;
  double waterSplashTime = 0;
  double animationSpeed = 1.0;
  double dustParticleTime = 0;
  uint32_t underwaterLoop = 0;

  void updateMovementInput(double delta, PlayerStateComp& state);
  std::string updateMovement(double delta);
  void onDeath();

  // The water reading that answered last for each probe (feet, head): a busy chunk keeps it.
  double lastFeetWater() const { return m_feetWater; }
  double lastHeadWater() const { return m_headWater; }

 private:
  void updateWater(PlayerStateComp& state);
  void splash(double now, bool local, float motionFactor);
  void updateJump(PlayerStateComp& state, double m);
  std::string updateFriction(double delta);
  void updateLand(engine::Vec2 prevmotion);
  void updateUnstuck();
  bool trial(engine::Vec2 from, engine::Vec2 motion) const;
  void dust(engine::Vec2 at, engine::Vec2 drift);

  Player& m_body;
  double m_feetWater = 0, m_headWater = 0;
  uint64_t m_rng = 0x2545F4914F6CDD1Dull;
  double random(double lo, double hi);
};

}  // namespace game
