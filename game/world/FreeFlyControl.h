#pragma once
// Flying over the world before there is a player: while no local player exists, the
// movement actions (arrow keys, WASD or a pad's stick) move the game camera freely, and
// the debug key (B) blasts the tiles under the mouse pointer. Once a local player exists
// it does nothing, since the camera follows the player. The game argument `--look X,Y`
// starts the flight over tile (X, Y), so a headless screenshot can show any place.
#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"

#include <optional>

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
  // The start tile from the command line; logged and ignored when malformed.
  std::optional<engine::Vec2> lookArgument() const;

  Globals& m_globals;
  engine::Ref<TileMaps> m_world;
  engine::Vec2 m_pointer;  // base-resolution pixels
  bool m_placed = false;   // the start position was applied
};

}  // namespace game
