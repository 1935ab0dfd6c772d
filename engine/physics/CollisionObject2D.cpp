/*
 * Keeps an object's registration with a physics world in step with its time in the tree: join
 * finds the world and registers, leave undoes it. The joined world is remembered apart from the
 * explicit one, so leaving reaches the world that was joined even when a search would now find
 * another.
 */
#include "engine/physics/CollisionObject2D.h"

#include "engine/physics/PhysicsWorldNode.h"

namespace engine {

CollisionObject2D::CollisionObject2D(std::string name, Kind kind) : Node2D(std::move(name)), m_kind(kind) {
  // Signals rather than enterTree/exitTree, so subclasses need not call up.
  onTreeEntered.connect(this, [this] { join(); });
  onTreeExiting.connect(this, [this] { leave(); });
}

CollisionObject2D::~CollisionObject2D() { leave(); }

void CollisionObject2D::setCollisionLayerValue(int layer, bool on) {
  uint32_t b = layerBit(layer);
  // A number out of range gives a zero bit, so both branches keep the old value. Layer 3 gives 4,
  // which turns 1 into 5.
  m_layer = on ? (m_layer | b) : (m_layer & ~b);
}

void CollisionObject2D::setCollisionMaskValue(int layer, bool on) {
  uint32_t b = layerBit(layer);
  m_mask = on ? (m_mask | b) : (m_mask & ~b);
}

void CollisionObject2D::setPhysicsWorld(PhysicsWorld* world) {
  m_explicit = world;
  if (isInsideTree()) {
    leave();
    join();
  }
}

PhysicsWorld* CollisionObject2D::findWorld() {
  if (PhysicsWorld* w = m_explicit.get()) return w;
  for (Node* n = parent(); n; n = n->parent())
    if (auto* owner = dynamic_cast<PhysicsWorldNode*>(n)) return &owner->world();
  return nullptr;
}

void CollisionObject2D::join() {
  PhysicsWorld* w = findWorld();
  if (w == m_registered.get()) return;
  leave();
  if (!w) return;
  w->registerObject(this);
  m_registered = w;
}

void CollisionObject2D::leave() {
  if (PhysicsWorld* w = m_registered.get()) w->unregisterObject(this);
  m_registered.reset();
}

}  // namespace engine
