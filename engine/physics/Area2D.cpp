/*
 * Keeps the list of objects that overlapped the area at its last refresh and turns changes in it
 * into signals. refreshOverlaps() replaces the list from a world query; the other queries only
 * read it, so they answer as of that refresh.
 */
#include "engine/physics/Area2D.h"

#include <algorithm>

namespace engine {

void Area2D::setMonitoring(bool on) {
  m_monitoring = on;
  // No exit signals here. After switching on again, the next refresh reports whatever is still
  // inside as entered.
  if (!on) m_overlaps.clear();
}

std::vector<CollisionObject2D*> Area2D::overlappingBodies() const {
  std::vector<CollisionObject2D*> out;
  for (const auto& r : m_overlaps)
    if (CollisionObject2D* o = r.get(); o && !o->isArea()) out.push_back(o);
  return out;
}

std::vector<Area2D*> Area2D::overlappingAreas() const {
  std::vector<Area2D*> out;
  for (const auto& r : m_overlaps)
    if (CollisionObject2D* o = r.get(); o && o->isArea()) out.push_back(static_cast<Area2D*>(o));
  return out;
}

bool Area2D::overlaps(const CollisionObject2D* o) const {
  // The null check matters: an entry whose object is gone would otherwise match a null `o`.
  return o && std::any_of(m_overlaps.begin(), m_overlaps.end(), [o](const auto& r) { return r.get() == o; });
}

void Area2D::refreshOverlaps(const PhysicsWorld& world) {
  std::vector<Ref<CollisionObject2D>> now;
  // If the shape is missing or the area disabled, `now` stays empty and the old overlaps are
  // reported as exited.
  if (m_monitoring && hasShape() && !isDisabled()) {
    QueryFilter f;
    f.mask = collisionMask();
    f.exclude = {this};
    f.bodies = true;
    f.areas = true;
    f.tiles = false;
    // Every overlapping object, however many: a missed one would exit and enter again.
    for (const PhysicsHit& h : world.intersectShape(shape(), globalPosition(), f, int(world.objects().size()) + 1))
      if (h.collider) now.emplace_back(h.collider);
  }
  std::vector<Ref<CollisionObject2D>> old = std::move(m_overlaps);
  m_overlaps = now;
  // State is settled before any receiver runs; receivers may free this area.
  Ref<Area2D> self(this);
  auto contains = [](const std::vector<Ref<CollisionObject2D>>& v, CollisionObject2D* o) {
    return std::any_of(v.begin(), v.end(), [o](const auto& r) { return r.get() == o; });
  };
  // Exits go out before entries: from {A, B} to {B, C}, A exits, then C enters. The loops walk
  // local lists, so a receiver that changes m_overlaps cannot disturb them.
  for (auto& r : old) {
    CollisionObject2D* o = r.get();
    if (!o || contains(now, o)) continue;
    // Checked before each emit, since the signals are members of this area and an earlier receiver
    // may have freed it.
    if (!self) return;
    if (o->isArea()) onAreaExited.emit(static_cast<Area2D*>(o));
    else onBodyExited.emit(o);
  }
  for (auto& r : now) {
    CollisionObject2D* o = r.get();
    if (!o || contains(old, o)) continue;
    if (!self) return;
    if (o->isArea()) onAreaEntered.emit(static_cast<Area2D*>(o));
    else onBodyEntered.emit(o);
  }
}

}  // namespace engine
