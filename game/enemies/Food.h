#pragma once
// Bait: a body that creatures aim at as they aim at a player. It is a world entity built
// from a construct record whose scene is "food" (the master templates put it in caves), so
// it is saved with its chunk and announced to the clients like any construct. Creatures
// that reach it eat it: each touch of a creature's attack takes one bite, and the last
// bite removes it (the host decides; clients see the removal). Shots and blasts of the
// players leave it alone. It settles on the ground below where it was placed.
#include <functional>

#include "engine/core/Json.h"
#include "engine/physics/StaticBody2D.h"
#include "engine/render/Sprite.h"
#include "game/session/Entity.h"
#include "game/world/Hittable.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

struct FoodServices {
  // Whether this machine decides (single player or host); unset: it does.
  std::function<bool()> authority;
  // The space of the tile world, asked for until there is one.
  std::function<engine::PhysicsWorld*()> physicsWorld;
};

class Food : public engine::StaticBody2D, public Entity, public StatefulEntity, public Hittable {
 public:
  static constexpr int LAYER = 3;  // seen by creature rays and attack areas like a creature body
  static constexpr int BITES = 3;
  static constexpr float RADIUS = 4;
  static constexpr float GROUND_REACH = 256;  // px below the placed point searched for ground
  static constexpr const char* SCENE = "food";

  explicit Food(FoodServices services = {});

  int bites = BITES;
  bool settled = false;

  int getTargetPriority() const { return 1; }

  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  // [bites left]
  engine::Json getState() override;
  void setState(const engine::Json& state) override;
  // A bite when `by` is part of a creature; anything else does nothing.
  bool hit(engine::Vec2 pos, engine::Vec2 velocity, engine::Node* by, double charge = 1.0) override;
  void process(double delta) override;

 private:
  void settle();
  FoodServices m_services;
  engine::Sprite* m_sprite = nullptr;
};

}  // namespace game
