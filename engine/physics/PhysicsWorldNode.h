#pragma once
// Owns the physics world of a scene. Collision objects below it join this world, and its
// physics step updates the areas' overlaps once per frame.
#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsWorldNode : public Node {
 public:
  explicit PhysicsWorldNode(std::string name = "PhysicsWorld") : Node(std::move(name)) {}
  PhysicsWorld& world() { return m_world; }
  const PhysicsWorld& world() const { return m_world; }
  void physicsProcess(double) override { m_world.updateAreas(); }

 private:
  PhysicsWorld m_world;
};

}  // namespace engine
