#pragma once
// An overlap area: reports bodies and areas on its mask entering and leaving its shape,
// once each, compared step to step (PhysicsWorld::updateAreas). Tiles are not reported.
// Leaving the tree forgets the overlaps without signals; the others see it leave on
// their next step.
#include <vector>

#include "engine/physics/CollisionObject2D.h"

namespace engine {

class Area2D : public CollisionObject2D {
 public:
  explicit Area2D(std::string name = "Area2D") : CollisionObject2D(std::move(name), Kind::Area) {}

  // Whether this area looks for others, and whether others (and queries) see it.
  bool isMonitoring() const { return m_monitoring; }
  void setMonitoring(bool on);
  bool isMonitorable() const { return m_monitorable; }
  void setMonitorable(bool on) { m_monitorable = on; }

  std::vector<CollisionObject2D*> overlappingBodies() const;
  std::vector<Area2D*> overlappingAreas() const;
  bool overlaps(const CollisionObject2D* o) const;

  Signal<CollisionObject2D*> onBodyEntered;
  Signal<CollisionObject2D*> onBodyExited;
  Signal<Area2D*> onAreaEntered;
  Signal<Area2D*> onAreaExited;

 private:
  friend class PhysicsWorld;
  void refreshOverlaps(const PhysicsWorld& world);
  void forgetOverlaps() { m_overlaps.clear(); }

  bool m_monitoring = true;
  bool m_monitorable = true;
  std::vector<Ref<CollisionObject2D>> m_overlaps;  // in the order they entered
};

}  // namespace engine
