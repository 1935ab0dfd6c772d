#pragma once
// The collector drone. As a player's companion (one per drone module of the jetpack and of
// the selected tool; the player makes and frees them) it hovers beside its owner, claims
// the nearest lying debris within REACH that no other drone claimed, flies under it, lifts
// it, carries it to the owner and hands it over as if the owner had picked it up. Placed
// as a world entity of its own (a Construct record whose scene is "drone") it has no owner
// and flies from one registered entity to another, resting a few seconds at each.
//
// A claim is the debris' `drone` handle: one claimant per fragment. A drone that leaves
// the scene lets its claim go, and an item it was carrying falls again. Main thread only.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"
#include "game/session/Entity.h"

namespace engine {
class AnimatedSprite;
}

namespace game {

class Debris;
class Globals;
struct ImageData;

// The scene name of the drone, for placed drones' records and the companions alike.
inline constexpr std::string_view DRONE_SCENE = "drone";

struct DroneServices {
  // Lying debris fragments within a radius (Debris nodes).
  std::function<std::vector<engine::Node2D*>(engine::Vec2 pos, float radius)> debrisInRadius;
  std::function<const ImageData*(const std::string& key)> findImage;
};

class Drone : public engine::Node2D, public Entity {
 public:
  static constexpr float SPEED = 250;        // pixels per second
  static constexpr float REACH = 200;        // pixels around the drone
  static constexpr float CARRY_OFFSET = 6;   // the item rides this far above the drone
  static constexpr float ARRIVED_SQ = 2;     // squared pixels
  static constexpr float VISIT_HEIGHT = 20;  // above a visited entity
  static constexpr double MAX_REST = 4;      // seconds
  static constexpr const char* IMAGE = "collector_drone";

  Drone(Globals& globals, DroneServices services, uint32_t seed = std::random_device{}());
  ~Drone() override;

  float speed = SPEED;
  engine::Ref<engine::Node2D> target;        // the owner; none for a placed drone
  int nr = 0;
  engine::Ref<Debris> target_debris;         // the claimed item
  engine::Ref<engine::Node2D> machine;       // the entity a placed drone flies to
  double continue_time = 0;

  // A companion of `owner` with index `index`, placed at the owner.
  void init(engine::Node2D* owner, int index);
  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;

  void process(double delta) override;
  void exitTree() override;

  engine::AnimatedSprite* sprite() const { return m_sprite; }

 private:
  void companionStep(double delta, engine::Node2D& owner);
  void visitStep(double delta);
  void claimNearest();
  void release();
  // Moves toward `aim` by at most speed x delta, facing the way it flies.
  void flyTo(engine::Vec2 aim, double delta);
  void applyLooks();

  Globals& m_globals;
  DroneServices m_services;
  std::mt19937 m_rng;
  engine::AnimatedSprite* m_sprite = nullptr;
  bool m_looks = false;
  bool m_companion = false;
};

}  // namespace game
