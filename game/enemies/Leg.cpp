/*
 * Plants a foot by sliding its local position against the body's motion, and swings it back to the
 * ground under its rest point once enough distance has built up. A ray decides between ground, air
 * and stuck; a found ground sets a pending move that later calls play out. Resetting drops a step
 * in progress and looks for ground anew.
 */
#include "game/enemies/Leg.h"

#include <cmath>

#include "game/content/ImageData.h"

namespace game {

using engine::Vec2;

void Leg::setData(const EnemyData::enemyLegData& data) {
  setPosition(data.location);
  bodyOffset = data.location;
  maxDistance = data.stride();
  startingOffsetX = data.starting_offset;
  m_reach = data.reachDistance();
  m_probe = data.probeDistance();
  if (data.image.data) data.image.data->applySprite(this);
}

engine::Node2D* Leg::owner() const { return dynamic_cast<engine::Node2D*>(parent()); }

void Leg::begin() {
  bodyOffset = position();
  defaultOffset = offset();
  reset({0, 1});
  bodyMoved = startingOffsetX;
}

void Leg::toRest() {
  setPosition(bodyOffset);
  setOffset(defaultOffset);
  movef = 0;
}

void Leg::reset(Vec2 down) {
  toRest();
  moveLeg(down);
}

// The segment starts m_probe above the rest point, so ground that rises above it gives a negative
// distance.
std::optional<double> Leg::rayDown(Vec2 down) const {
  const engine::Node2D* o = owner();
  if (!groundRay || !o) return std::nullopt;
  const float theta = o->rotation();
  const Vec2 p = o->globalPosition() + Vec2(bodyOffset.x, -bodyOffset.y).rotated(theta);
  const Vec2 reach = down * float(m_probe);
  auto hit = groundRay(p - reach, p + reach);
  if (!hit) return std::nullopt;
  return double((*hit - p).rotated(-theta).y);
}

bool Leg::isInAir(Vec2 down) const {
  auto h = rayDown(down);
  return !h || *h >= m_reach;
}

void Leg::moveLeg(Vec2 down) {
  state = onGround;
  auto h = rayDown(down);
  if (!h || *h >= m_reach) {
    state = inAir;
  } else if (*h <= -m_reach) {
    state = stuck;
  } else {
    move = bodyOffset + Vec2(0, float(*h)) - position();
    movef = 1;
  }
}

// movef is the share of the step still to go and move its whole displacement. At 20 per second a
// step lasts 0.05 s; halfway, at movef 0.5, the picture is lifted by 6.
void Leg::advanceStep(double delta) {
  if (movef <= 0) return;
  const double f = std::min(movef, delta * 20);
  setPosition(position() + move * float(f));
  movef -= f;
  setOffset(defaultOffset + Vec2(0, -1) * float(std::sin(movef * M_PI) * 6));
}

bool Leg::Update(double delta, Vec2 motion, Vec2 down) {
  const float theta = owner() ? owner()->rotation() : 0.f;
  setPosition(position() - motion.rotated(-theta));
  bodyMoved += std::fabs(motion.x * down.y + motion.y * down.x);
  advanceStep(delta);
  if (bodyMoved > maxDistance) {
    // Subtracting keeps the surplus, so the step rhythm doesn't drift with the frame rate.
    bodyMoved -= maxDistance;
    moveLeg(down);
    return true;
  }
  return false;
}

void Leg::UpdateRotate(double delta, Vec2 down) {
  rotateMove += delta;
  if (bodyMoved + rotateMove > maxDistance) {
    rotateMove -= maxDistance;
    move = bodyOffset + Vec2(0, -1) - position();
    movef = 1;
  }
  advanceStep(delta);
}

}  // namespace game
