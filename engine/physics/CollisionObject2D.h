#pragma once
// Base of bodies and areas: one shape, a collision layer (what it is) and a mask (what it
// looks for). It joins the physics world of the nearest PhysicsWorldNode ancestor, or the
// one set with setPhysicsWorld, while it is inside the tree; a detached node is not hit.
#include <cstdint>

#include "engine/core/CanvasItem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RoundBox.h"
#include "engine/physics/Shape2D.h"

namespace engine {

class CollisionObject2D : public Node2D {
 public:
  enum class Kind { Static, Kinematic, Area };

  ~CollisionObject2D() override;

  Kind kind() const { return m_kind; }
  bool isArea() const { return m_kind == Kind::Area; }

  uint32_t collisionLayer() const { return m_layer; }
  void setCollisionLayer(uint32_t bits) { m_layer = bits; }
  uint32_t collisionMask() const { return m_mask; }
  void setCollisionMask(uint32_t bits) { m_mask = bits; }
  // By layer number, 1 to 32; other numbers are ignored.
  void setCollisionLayerValue(int layer, bool on);
  void setCollisionMaskValue(int layer, bool on);

  const Shape2D& shape() const { return m_shape; }
  void setShape(const Shape2D& s) { m_shape = s; m_hasShape = true; }
  bool hasShape() const { return m_hasShape; }
  bool isDisabled() const { return m_disabled; }
  void setDisabled(bool d) { m_disabled = d; }

  // The shape where the node is now (global position plus the shape's offset).
  RoundBox worldShape() const { return RoundBox::of(m_shape, globalPosition()); }

  // An explicit world wins over the ancestor's. Takes effect at once when in the tree.
  void setPhysicsWorld(PhysicsWorld* world);
  // The world this object is registered with (null outside the tree).
  PhysicsWorld* physicsWorld() const { return m_registered.get(); }

 protected:
  // Only the three kinds below derive from this; the kind tells queries which one it is.
  CollisionObject2D(std::string name, Kind kind);

 private:
  friend class PhysicsWorld;
  void join();
  void leave();
  PhysicsWorld* findWorld();

  Kind m_kind;
  uint32_t m_layer = 1;
  uint32_t m_mask = 1;
  Shape2D m_shape;
  bool m_hasShape = false;
  bool m_disabled = false;
  Ref<PhysicsWorld> m_explicit;
  Ref<PhysicsWorld> m_registered;
};

}  // namespace engine
