#pragma once
// Stands in for a debris fragment until the player's debris exists: a small square in the
// block's colour that pops out of the broken tile, falls, and on landing either becomes the
// block's broken variant (through collideDebris of the tile layers, as real fragments do)
// or lies for a few seconds and goes. It is never saved and nobody collects it.
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"

namespace game {

class TileMaps;
struct BlockData;

class DebrisPlaceholder : public engine::Node2D {
 public:
  static constexpr float GRAVITY = 400;   // pixels per second squared
  static constexpr float MAX_FALL = 240;  // pixels per second
  static constexpr double REST_TIME = 3;
  static constexpr double MAX_FLIGHT = 10;  // falling into a chunk that never comes

  DebrisPlaceholder(TileMaps& world, const BlockData& block, int count, engine::Color color);

  bool landed() const { return m_landed; }
  engine::Vec2 velocity() const { return m_velocity; }

  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  engine::Ref<TileMaps> m_world;
  std::string m_block;  // package-aware name, looked up again on landing
  int m_count;
  engine::Color m_color;
  engine::Vec2 m_velocity{0, -60};
  bool m_clear = false;  // has been outside solid tiles since it started
  bool m_landed = false;
  double m_age = 0;
  double m_rest = REST_TIME;
};

}  // namespace game
