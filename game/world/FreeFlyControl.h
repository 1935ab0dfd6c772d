#pragma once
// Flying over the world before there is a player: while no local player exists, the
// movement actions (arrow keys, WASD or a pad's stick) move the game camera freely, and
// the debug key (B) blasts the tiles under the mouse pointer. Once a local player exists
// it does nothing, since the camera follows the player.
#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"

namespace game {

class Globals;
class TileMaps;

class FreeFlyControl : public engine::Node {
 public:
  static constexpr float SPEED = 240;  // pixels per second at full stick
  static constexpr int BLAST_RADIUS = 4;
  static constexpr int BLAST_STRENGTH = 3;
  static constexpr int DUST_PUFFS = 4;

  FreeFlyControl(Globals& globals, TileMaps& world);

  // The world position under the pointer (last mouse position seen).
  engine::Vec2 pointerWorld() const;
  // Blasts the tiles under a world position the way the debug key does.
  void debugBlast(engine::Vec2 worldpos);

  void process(double delta) override;
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  bool active() const;
  engine::Node2D* camera() const;

  Globals& m_globals;
  engine::Ref<TileMaps> m_world;
  engine::Vec2 m_pointer;  // base-resolution pixels
};

}  // namespace game
