/*
 * Moves a body by casting its shape through the world and then setting its position to the part of
 * the motion that was free. Both moving calls first push the body out of what it already overlaps,
 * then sweep; testMove only sweeps, so it neither recovers nor changes the body. moveAndSlide
 * repeats the sweep with what is left after each contact, and its floor flag carries over to the
 * next call, where it decides whether snapping applies.
 */
#include "engine/physics/KinematicBody2D.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

Vec2 slideAlong(Vec2 v, Vec2 n) { return v - n * v.dot(n); }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Normals exactly at the limit angle (a 45-degree corner) still count.
constexpr float kAngleSlack = 1e-4f;

}  // namespace

void KinematicBody2D::addCollisionException(const Object* o) {
  if (o && std::find(m_exceptions.begin(), m_exceptions.end(), o) == m_exceptions.end()) m_exceptions.push_back(o);
}

void KinematicBody2D::removeCollisionException(const Object* o) {
  m_exceptions.erase(std::remove(m_exceptions.begin(), m_exceptions.end(), o), m_exceptions.end());
}

QueryFilter KinematicBody2D::filter() const {
  QueryFilter f;
  f.mask = collisionMask();
  f.exclude = m_exceptions;
  // The body is registered in the same world it queries and would otherwise hit itself.
  f.exclude.push_back(this);
  f.bodies = true;
  f.areas = false;
  return f;
}

bool KinematicBody2D::sweep(Vec2 from, Vec2 motion, SlideCollision& out, Vec2& travel) const {
  // Set before the early returns: without a world, a shape or a hit, the caller still moves by the
  // whole motion.
  travel = motion;
  PhysicsWorld* w = physicsWorld();
  if (!w || !hasShape() || isDisabled()) return false;
  PhysicsHit h = w->castMotion(shape(), from, motion, filter());
  if (!h) return false;
  travel = motion * h.fraction;
  out = SlideCollision{};
  out.position = h.position;
  out.normal = h.normal;
  out.travel = travel;
  out.remainder = motion - travel;
  out.collider = h.collider;
  out.isTile = h.isTile;
  out.chunk = h.chunk;
  out.cell = h.cell;
  out.tileId = h.tileId;
  return true;
}

void KinematicBody2D::recover() {
  PhysicsWorld* w = physicsWorld();
  if (!w || !hasShape() || isDisabled()) return;
  QueryFilter f = filter();
  // One collider per round; a body wedged between several needs a few.
  for (int i = 0; i < 4; ++i) {
    // penetration reports just the deepest overlap, so each round pushes once and measures again
    // from the new position.
    Vec2 push;
    if (!w->penetration(shape(), globalPosition(), f, push)) return;
    setGlobalPosition(globalPosition() + push);
  }
}

bool KinematicBody2D::testMove(Vec2 from, Vec2 motion, SlideCollision* out) const {
  if (!finite(from) || !finite(motion)) return false;
  SlideCollision c;
  Vec2 travel;
  bool hit = sweep(from, motion, c, travel);
  if (hit && out) *out = c;
  return hit;
}

bool KinematicBody2D::moveAndCollide(Vec2 motion, SlideCollision* out) {
  if (!finite(motion)) {
    Log::warn("Physics: " + name() + " was given a motion that is not a number; not moved");
    return false;
  }
  recover();
  SlideCollision c;
  Vec2 travel;
  bool hit = sweep(globalPosition(), motion, c, travel);
  setGlobalPosition(globalPosition() + travel);
  if (hit && out) *out = c;
  return hit;
}

Vec2 KinematicBody2D::moveAndSlide(Vec2 velocity, const SlideOptions& opt) {
  // Read before the reset below, as snapping needs the result of the previous call.
  bool wasOnFloor = m_onFloor;
  m_onFloor = m_onWall = m_onCeiling = false;
  m_floorNormal = {};
  m_slides.clear();
  if (!finite(velocity) || !std::isfinite(opt.delta)) {
    Log::warn("Physics: " + name() + " was given a velocity that is not a number; not moved");
    return {};
  }
  recover();
  Vec2 up = opt.up.normalized();
  // Comparing cosines avoids an acos per contact: the default angle gives about 0.7071 - 0.0001 =
  // 0.7070, and a dot product with `up` at or above that is floor.
  float cosMax = std::cos(opt.floorMaxAngle) - kAngleSlack;
  Vec2 motion = velocity * float(opt.delta);
  for (int i = 0; i < std::max(1, opt.maxSlides) && motion.lengthSquared() > 1e-12f; ++i) {
    SlideCollision c;
    Vec2 travel;
    bool hit = sweep(globalPosition(), motion, c, travel);
    setGlobalPosition(globalPosition() + travel);
    if (!hit) break;
    if (up != Vec2{} && c.normal.dot(up) >= cosMax) {
      m_onFloor = true;
      m_floorNormal = c.normal;
    } else if (up != Vec2{} && c.normal.dot(-up) >= cosMax) {
      m_onCeiling = true;
    } else {
      m_onWall = true;
    }
    m_slides.push_back(c);
    motion = slideAlong(c.remainder, c.normal);
    // With velocity (100, 200) and a floor normal (0, -1) the dot product is -200, which leaves
    // (100, 0).
    velocity = slideAlong(velocity, c.normal);
  }
  // A jump must not be pulled back: with up (0, -1), velocity (0, -200) gives a dot product of 200
  // and skips the snap. A snap onto too steep a surface is dropped without moving, and a snap adds
  // no entry to the slide list.
  if (opt.snapLength > 0 && wasOnFloor && !m_onFloor && up != Vec2{} && velocity.dot(up) <= 0) {
    SlideCollision c;
    Vec2 travel;
    if (sweep(globalPosition(), -up * opt.snapLength, c, travel) && c.normal.dot(up) >= cosMax) {
      setGlobalPosition(globalPosition() + travel);
      m_onFloor = true;
      m_floorNormal = c.normal;
    }
  }
  return velocity;
}

}  // namespace engine
