#pragma once
// The bag a dead player leaves behind at respawn. It keeps the share of the player's items
// that the setting "items_lost_on_death" does not take, and once its owner (alive)
// touches it, gives back half of what is left (rounded up) of every kind each 0.1 s until
// it is empty; then it leaves its owner's list and frees itself. Only the local player's
// bag is drawn and marked ("bag" + number); it is part of no save and no network state.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"

namespace game {

class Player;
struct BlockData;

class BackPack : public engine::Node2D {
 public:
  static constexpr double PICK_PERIOD = 0.1;
  static constexpr float HALF_SIZE = 6;  // the bag's touch square, half side, pixels
  // The marker type of bags among the direction markers.
  static constexpr int MARKER_BAG = 2;

  BackPack() : engine::Node2D("BackPack") {}

  engine::Ref<Player> player;
  std::vector<std::pair<const BlockData*, int>> items;
  int state = 0;  // 0 inactive, 1 waiting for the owner, 2 returning items
  double nextPickTime = 0;
  int number = 0;

  // `lostShare` is the setting items_lost_on_death (0 to 3).
  void init(engine::Vec2 worldpos, Player& owner, int number, int lostShare);
  std::string markerId() const { return "bag" + std::to_string(number); }
  int heldCount() const;

  void physicsProcess(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  bool ownerTouches() const;
  void finish();
};

}  // namespace game
