/*
 * Steers a flyer by two velocities: setState picks the wanted one, destMotion, and UpdateMovement
 * bends the current one, motion, towards it each frame. The new position is only returned; moving
 * the creature is left to the caller.
 */
#include "game/enemies/FlyingComp.h"

#include <algorithm>
#include <cmath>

#include "game/content/EnemyData.h"

namespace game {

using engine::Vec2;

void FlyingComp::setData(const EnemyData& data) {
  speed = data.move_speed;
  rotationSpeed = data.rotation_speed;
  avoidance = data.obstacle_avoidance;
}

void FlyingComp::start() {
  motion = destMotion = Vec2(float(speed), 0);
  if (avoidanceVector) avoidanceVector();
}

void FlyingComp::wander(double randomAngle) { wanderDirection = Vec2::fromAngle(float(randomAngle)); }

Vec2 FlyingComp::UpdateMovement(double delta, Vec2 position) {
  rotateMotionTowardsDestination(delta);
  if (flip) flip(motion.x > 0);
  return position + motion * float(delta);
}

Vec2 FlyingComp::getTargetDirection(Vec2 position, std::optional<Vec2> target) const {
  if (target) {
    const Vec2 d = (*target - position).normalized();
    // A target exactly at the position has no direction, so the wandering heading is used instead.
    if (d.lengthSquared() > 0) return d;
  }
  return wanderDirection;
}

void FlyingComp::setState(Vec2, std::optional<Vec2>, Vec2 direction) {
  const Vec2 a = avoidanceVector ? avoidanceVector() : Vec2();
  // Avoidance takes its share from the speed: with speed 20, avoidance 5 and a vector of length 1,
  // 15 parts go to the direction and 5 to the avoidance. The sum is then scaled back to full
  // speed.
  const Vec2 wanted = direction * float(speed - a.length() * avoidance) + a * float(avoidance);
  // A blend that cancels out keeps the old wish rather than wanting to stand still.
  if (wanted.lengthSquared() > 0) destMotion = wanted.normalized() * float(speed);
}

void FlyingComp::rotateMotionTowardsDestination(double delta) {
  const float destLength = destMotion.length();
  float length = motion.length();
  // Standing still has no heading to turn: take the wanted one.
  float heading = length > 0 ? motion.angle() : destMotion.angle();
  if (destLength > 0 && length > 0) {
    // Cross and dot give the signed shortest angle between the velocities, so the turn takes the
    // nearer side. At a rotation speed of 5 and a 0.02 s frame it is limited to 0.1 rad.
    double angle = std::atan2(double(motion.cross(destMotion)), double(motion.dot(destMotion)));
    const double limit = rotationSpeed * delta;
    angle = std::clamp(angle, -limit, limit);
    heading = float(heading + angle);
  }
  const float step = float(delta);
  // The min and max stop at the wanted length, so the speed does not swing around it.
  if (length < destLength) length = std::min(destLength, length + step);
  else length = std::max(destLength, length - step);
  motion = Vec2::fromAngle(heading) * length;
}

}  // namespace game
