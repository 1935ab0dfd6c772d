#pragma once
// A creature's eyes: sixteen rays spread evenly around it, one cast per frame in turn, so
// each direction is at most fifteen frames old. Near hits push the creature away through
// the avoidance vector; the creature picks its target from the stored hits.
#include <array>
#include <functional>
#include <optional>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"

namespace game {

class QueryComp : public engine::Node2D {
 public:
  static constexpr int RAY_COUNT = 16;
  static constexpr float RAY_LENGTH = 280;

  struct RayHit {
    engine::Vec2 pos;
    engine::Node* collider = nullptr;  // null for a tile
  };
  // Nearest hit of a ray from `from` to `to`, the creature's own body left out.
  using RayCast = std::function<std::optional<RayHit>(engine::Vec2 from, engine::Vec2 to)>;

  struct Intersection {
    engine::Vec2 pos;
    engine::Vec2 distvec;    // hit point minus ray origin
    engine::Vec2 direction;  // unit direction of the ray
    engine::Ref<engine::Node> collider;
    bool tile = false;
    float distance = 0;
  };

  QueryComp() : Node2D("QueryComp") {}

  float avoidDistance = 50;
  engine::Vec2 avoidVector;
  int rayNr = 0;
  std::array<std::optional<Intersection>, RAY_COUNT> rayIntersections;
  RayCast rayCast;

  static engine::Vec2 rayDirection(int i);
  // Casts the next ray in turn.
  void updatePerception();
  // Moves the avoidance vector one step towards the push of the stored near hits.
  engine::Vec2 getAvoidanceVector();
  void process(double) override { getAvoidanceVector(); }
};

}  // namespace game
