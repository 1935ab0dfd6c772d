#pragma once
// A small flyer started by a drone module in a machine slot: it takes one unit at a time
// from its home machine (a finished output unit, or a stored unit of a store), carries it
// to another machine within SEARCH_RADIUS whose trade takes it, hands it over there and
// flies back to hover beside home. The module's filter decides which machines qualify.
//
// A drone is no world entity: it is not registered, saved or sent by itself. It lives in
// the scene beside its home machine (so it keeps flying while that machine's chunk is
// inactive); its slot owns the handle, keeps its state in the slot state, and frees it
// with the module. A drone whose home machine is gone frees itself. Every game runs its
// own drones with its own random choices; only the machines' counts change locally.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"

namespace engine {
class AnimatedSprite;
class Sprite;
}  // namespace engine

namespace game {

class Globals;
class Machine;
class Slot;
struct BlockData;
struct ImageData;

// What a drone asks of the running game; the machine hands on its own services.
struct TransportDroneServices {
  std::function<std::vector<engine::Node*>(engine::Vec2 pos, float radius)> entitiesInRadius;
  std::function<void(const std::string& sound, engine::Vec2 pos)> playSound;
  std::function<void(engine::Vec2 pos, const BlockData* block, int count)> spawnDebris;
  std::function<const BlockData*(const std::string& key)> findBlock;
  std::function<const ImageData*(const std::string& key)> findImage;
};

class TransportDrone : public engine::Node2D {
 public:
  static constexpr float SPEED = 250;          // units per second
  static constexpr float SEARCH_RADIUS = 500;  // around the home machine
  static constexpr float HOME_REACHED_SQ = 12; // squared distance that ends a trip
  static constexpr float DELIVER_SQ = 2;       // squared distance of a hand-over
  // The pictures of the three filters, cut by Image records of these names.
  static constexpr const char* IMAGE_STORE = "drone_fly_store";
  static constexpr const char* IMAGE_CRAFT = "drone_fly_craft";
  static constexpr const char* IMAGE_SELL = "drone_fly_sell";

  TransportDrone(Globals& globals, TransportDroneServices services, uint32_t seed);
  ~TransportDrone() override;

  float speed = SPEED;
  bool carrying = false;  // from the pick-up until the drone is back at its hover point
  engine::Ref<Machine> origin;
  const BlockData* block = nullptr;  // the unit on board, none after the hand-over
  engine::Ref<Machine> target;
  std::vector<engine::Ref<Machine>> target_list;   // candidates of the last search
  std::vector<engine::Ref<Machine>> target_queue;  // shuffled candidates not yet tried
  int nr = 0;
  std::string filter;

  // Called by the slot once the drone is in the scene; puts it at its home machine.
  void init(Machine* machine, Slot* slot, bool overrideFilter = false);
  // [packed position, carrying, target oid or -1, block key or null, filter]
  engine::Json getState() const;
  // Unknown parts of a saved or received state are left as they are.
  void setState(const engine::Json& state);
  // A unit on board falls as debris where the drone is; then the drone is freed.
  void onRemove();

  void process(double delta) override;

  // Whether a machine's current trade takes the block: a trade whose key does not begin
  // with "buy", with the block as its first, second or third input.
  static bool tradeTakes(const Machine& machine, const BlockData* block);
  // home + (nr x 10 - 8, -20)
  engine::Vec2 hoverPoint() const;
  engine::AnimatedSprite* sprite() const { return m_sprite; }
  engine::Sprite* blockSprite() const { return m_block; }

 private:
  // The next candidate for `unit`, searching again when the queue ran out.
  Machine* nextTarget(const BlockData* unit);
  void search(const BlockData* unit);
  bool accepts(const Machine* machine, const BlockData* unit) const;
  void pickUp(Machine& home);
  void deliver(Machine& home, Machine& to);
  // The home machine lost the trip's target while a unit is on board.
  void retarget();
  void showBlock(const BlockData* unit);
  void applyLooks(bool followFilter);

  Globals& m_globals;
  TransportDroneServices m_services;
  std::mt19937 m_rng;
  engine::AnimatedSprite* m_sprite = nullptr;
  engine::Sprite* m_block = nullptr;
};

}  // namespace game
