#pragma once
// A body moved by code: slide-and-collide against tiles and other bodies on its mask.
// Velocities are in pixels per second; a move covers velocity x delta.
#include <vector>

#include "engine/physics/CollisionObject2D.h"

namespace engine {

struct SlideCollision {
  Vec2 position;     // contact point
  Vec2 normal;
  Vec2 travel;       // moved before the contact
  Vec2 remainder;    // left of the motion at the contact
  CollisionObject2D* collider = nullptr;  // null for a tile
  bool isTile = false;
  Vec2i chunk, cell;
  int tileId = -1;
};

struct SlideOptions {
  Vec2 up{0, -1};              // zero: every contact is a wall
  float floorMaxAngle = 0.785398f;  // a normal within this of `up` is floor
  int maxSlides = 4;
  // Keeps a body that stood on floor and is not rising on the floor within this reach.
  float snapLength = 0;
  double delta = 1.0 / 60;
};

class KinematicBody2D : public CollisionObject2D {
 public:
  explicit KinematicBody2D(std::string name = "KinematicBody2D")
      : CollisionObject2D(std::move(name), Kind::Kinematic) {}

  // Moves by velocity x delta, sliding along what it hits; returns the velocity left
  // after the slides. Updates the floor, wall and ceiling flags and the slide list.
  Vec2 moveAndSlide(Vec2 velocity, const SlideOptions& opt = {});
  // Moves by `motion` and stops at the first contact (true, with `out` filled).
  bool moveAndCollide(Vec2 motion, SlideCollision* out = nullptr);
  // Whether moving the shape from `from` (a global position) by `motion` would collide;
  // the body stays where it is.
  bool testMove(Vec2 from, Vec2 motion, SlideCollision* out = nullptr) const;
  bool testMove(Vec2 motion, SlideCollision* out = nullptr) const { return testMove(globalPosition(), motion, out); }

  bool isOnFloor() const { return m_onFloor; }
  bool isOnWall() const { return m_onWall; }
  bool isOnCeiling() const { return m_onCeiling; }
  Vec2 floorNormal() const { return m_floorNormal; }
  size_t slideCount() const { return m_slides.size(); }
  const SlideCollision* slideCollision(size_t i) const { return i < m_slides.size() ? &m_slides[i] : nullptr; }

  // Other objects this body passes through.
  void addCollisionException(const Object* o);
  void removeCollisionException(const Object* o);

 private:
  QueryFilter filter() const;
  bool sweep(Vec2 from, Vec2 motion, SlideCollision& out, Vec2& travel) const;
  void recover();

  bool m_onFloor = false, m_onWall = false, m_onCeiling = false;
  Vec2 m_floorNormal;
  std::vector<SlideCollision> m_slides;
  std::vector<const Object*> m_exceptions;
};

}  // namespace engine
