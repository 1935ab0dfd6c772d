/*
 * Casts one ray per perception call, keeps the latest result for each direction, and turns the
 * near results into a smoothed push.
 */
#include "game/enemies/QueryComp.h"

#include <cmath>

namespace game {

using engine::Vec2;

Vec2 QueryComp::rayDirection(int i) {
  const double a = double(i) * 2.0 * M_PI / RAY_COUNT;
  return {float(std::cos(a)), float(std::sin(a))};
}

void QueryComp::updatePerception() {
  const int i = rayNr % RAY_COUNT;
  const Vec2 dir = rayDirection(i);
  const Vec2 origin = globalPosition();
  // Cleared before the cast, so a miss forgets the old hit.
  rayIntersections[size_t(i)].reset();
  if (rayCast) {
    if (auto hit = rayCast(origin, origin + dir * RAY_LENGTH)) {
      Intersection e;
      e.pos = hit->pos;
      e.distvec = hit->pos - origin;
      e.direction = dir;
      e.collider = hit->collider;
      e.tile = hit->collider == nullptr;
      e.distance = e.distvec.length();
      rayIntersections[size_t(i)] = e;
    }
  }
  rayNr = (rayNr + 1) % (RAY_COUNT * 1024);
}

Vec2 QueryComp::getAvoidanceVector() {
  Vec2 sum;
  for (const auto& e : rayIntersections)
    if (e && e->distance < avoidDistance) sum += e->distvec - e->direction * avoidDistance;
  // With avoidDistance 50, a hit 20 away along +x adds {-30, 0}. Old vector and sum are divided by
  // 32 together, so the push fades quickly once hits clear.
  avoidVector = (avoidVector + sum) / float(2 * RAY_COUNT);
  return avoidVector;
}

}  // namespace game
