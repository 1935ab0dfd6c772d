/*
 * Computes a creature's displacement for each frame, either walking or playing a quarter turn.
 * Walking moves the legs first, then reads their states to choose between going on, turning,
 * reversing and falling. A turn changes downVector and targetDirection at once, while the rotation
 * catches up over the following frames. The legs, the creature's rotation and these vectors
 * therefore have to change together.
 */
#include "game/enemies/WalkingComp.h"

#include <algorithm>
#include <cmath>

#include "game/content/EnemyData.h"
#include "game/enemies/Leg.h"

namespace game {

using engine::Vec2;

namespace {
// With y pointing down, clockwise takes {0, 1} to {-1, 0}: down becomes left.
Vec2 clockwise(Vec2 v) { return {-v.y, v.x}; }
Vec2 counterClockwise(Vec2 v) { return {v.y, -v.x}; }
}  // namespace

void WalkingComp::setData(const EnemyData& data) {
  speed = data.move_speed;
  rotationSpeed = data.rotation_speed;
  crawling = data.is_crawling;
}

engine::Node2D* WalkingComp::creature() const {
  return body ? body : dynamic_cast<engine::Node2D*>(parent());
}

float WalkingComp::rotationOf() const {
  const engine::Node2D* c = creature();
  return c ? c->rotation() : 0.f;
}

void WalkingComp::setState(Vec2, std::optional<Vec2>, Vec2 direction) {
  // A broken direction keeps the old one rather than stopping or running off at any speed.
  if (std::isfinite(direction.x) && std::isfinite(direction.y) && direction.lengthSquared() > 0)
    targetDirection = direction;
}

// With downVector {0, 1}, a motion of {2, 0} gives -2, so moving right flips.
bool WalkingComp::getFlip() const {
  return (motion.x + motion.y) * (downVector.x - downVector.y) < 0;
}

bool WalkingComp::isMovingLeft() const {
  return targetDirection.x * downVector.y - targetDirection.y * downVector.x < 0;
}

Vec2 WalkingComp::UpdateMovement(double delta, Vec2 position) {
  // While a turn plays, no walking, falling or corner check runs.
  if (rotateAnim > 0) updateRotate(delta);
  else updateWalk(delta);
  if (flip) flip(getFlip());
  return position + motion;
}

void WalkingComp::updateWalk(double delta) {
  const float d = float(delta);
  const float theta = rotationOf();
  motion = targetDirection * float(speed) * d;

  Vec2 mean;
  for (Leg* leg : legs) mean += leg->position() - leg->bodyOffset;
  if (!legs.empty()) mean = mean / float(legs.size());
  const Vec2 a = mean.rotated(theta);
  // Pulls the body along its down axis towards the feet's mean offset from rest, at no more than
  // speed per second.
  motion += downVector * std::clamp(a.dot(downVector), -float(speed), float(speed)) * d;

  bool onFloor = false, someInAir = false;
  for (Leg* leg : legs) {
    const bool stepped = leg->Update(delta, motion, downVector);
    if (leg->state == Leg::onGround && !onFloor) {
      onFloor = true;
      // Landing clears the in-air marks of the fall.
      if (!prevOnFloor)
        for (Leg* other : legs) other->state = Leg::onGround;
    }
    if (leg->state == Leg::inAir) someInAir = true;
    if (stepped) rotateCountdown = std::max(0, rotateCountdown - 1);
  }
  // Leg states date from the last step, so fresh rays settle whether anything still carries the
  // body. If none finds ground, every leg is marked as in the air and the fall begins.
  if (someInAir && onFloor) {
    onFloor = std::any_of(legs.begin(), legs.end(), [&](Leg* l) { return !l->isInAir(downVector); });
    if (!onFloor)
      for (Leg* leg : legs) leg->state = Leg::inAir;
  }
  prevOnFloor = onFloor;

  if (onFloor) {
    for (Leg* leg : legs) {
      if (leg->state != Leg::stuck && leg->state != Leg::inAir) continue;
      // From 0 the countdown goes to 4, then 8, where this test fails until a step lowers it.
      if (crawling && rotateCountdown < 8) {
        const bool left = isMovingLeft();
        if (leg->state == Leg::stuck) {
          // Walking left into a wall, down {0, 1} becomes {-1, 0} and the direction {-1, 0}
          // becomes {0, -1}: up the wall. The positive quarter turn matches the new down axis.
          downVector = left ? clockwise(downVector) : counterClockwise(downVector);
          targetDirection = left ? clockwise(targetDirection) : counterClockwise(targetDirection);
          rotateAnimAmount = left ? M_PI / 2 : -M_PI / 2;
          moveAnimAmount = downVector * 4 + targetDirection * 8;
        } else {
          // At an edge the turn is the opposite one: walking left, down becomes {1, 0} and the
          // direction {0, 1}, so the creature climbs down the side.
          downVector = left ? counterClockwise(downVector) : clockwise(downVector);
          targetDirection = left ? counterClockwise(targetDirection) : clockwise(targetDirection);
          rotateAnimAmount = left ? -M_PI / 2 : M_PI / 2;
          moveAnimAmount = downVector * -2 + targetDirection * 8;
        }
        rotateAnim = 1;
        rotateCountdown += 4;
        // A second leg in the same state must not turn the body again in this frame.
        break;
      }
      rotateCountdown = 0;
      targetDirection = -targetDirection;
      // Twice the walking motion cancels this frame's step and takes one back. The handled state
      // then keeps this leg from reversing the body again until it gets a new state.
      motion += targetDirection * float(speed) * d * 2;
      leg->state = Leg::handled;
    }
  }

  if (setCenterPosition) setCenterPosition(a.rotated(-theta));

  if (onFloor) {
    fallMotion = {};
  } else {
    // Rotation and downVector are reset together to stay in step.
    if (engine::Node2D* c = creature()) c->setRotation(0);
    downVector = {0, 1};
    targetDirection = {1, 0};
    // fallMotion is a displacement per frame that builds up: after half a second of falling it is
    // 2.
    fallMotion += downVector * float(GRAVITY) * d;
    motion += fallMotion;
    // Each foot looks for ground every frame of the fall: a fall has no steps, and the
    // ground would otherwise only be looked for after a stride of sideways motion, by
    // which time a fast fall has passed through it.
    for (Leg* leg : legs) {
      leg->toRest();
      leg->moveLeg(downVector);
    }
  }
}

// The shares f add up to 1 over the turn, so rotation and shift end at exactly their full amounts.
// At a rotationSpeed of 5 the turn takes 0.2 s.
void WalkingComp::updateRotate(double delta) {
  // A rate of 0 or less turns at once instead of never.
  const double f = rotationSpeed > 0 ? std::min(delta * rotationSpeed, rotateAnim) : rotateAnim;
  rotateAnim -= f;
  if (rotateAnim <= 0) {
    rotateAnim = 0;
    for (Leg* leg : legs)
      if (leg->state != Leg::onGround) leg->reset(downVector);
  }
  motion = moveAnimAmount * float(f);
  for (Leg* leg : legs) leg->UpdateRotate(delta * 30, downVector);
  if (engine::Node2D* c = creature()) c->setRotation(float(c->rotation() + rotateAnimAmount * f));
}

}  // namespace game
