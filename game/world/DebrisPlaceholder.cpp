/*
 * Moves a small square under gravity until it meets a solid tile after having been outside one.
 * There it either passes its count to collideDebris and frees itself, or rests until m_rest runs
 * out. The age check comes first, so MAX_FLIGHT bounds flight and rest together.
 */
#include "game/world/DebrisPlaceholder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "game/content/BlockData.h"
#include "game/world/TileMaps.h"

namespace game {

DebrisPlaceholder::DebrisPlaceholder(TileMaps& world, const BlockData& block, int count, engine::Color color)
    : engine::Node2D("DebrisPlaceholder"), m_world(&world), m_block(block.pan), m_count(count), m_color(color) {}

void DebrisPlaceholder::process(double delta) {
  m_age += delta;
  TileMaps* world = m_world.get();
  if (!world || m_age > MAX_FLIGHT) {
    queueFree();
    return;
  }
  if (m_landed) {
    m_rest -= delta;
    if (m_rest <= 0) queueFree();
    return;
  }
  // Speed changes before position, and only the fall is capped. Starting at -60 with gravity 400,
  // the square rises for about 0.15 seconds.
  m_velocity.y = std::min(MAX_FALL, float(m_velocity.y + GRAVITY * delta));
  engine::Vec2 p = position() + m_velocity * float(delta);
  setPosition(p);
  const bool solid = world->content().isSolid(world->getTileDataWorldPos(globalPosition()));
  if (!solid) {
    m_clear = true;
    return;
  }
  if (!m_clear) return;  // still rising out of the tile it came from
  const BlockData* block = world->content().blockNamed(m_block);
  if (block && block->broken_data) {
    world->collideDebris(globalPosition(), block, m_count, false);
    queueFree();
    return;
  }
  // Rest on top of the tile it hit.
  setPosition({p.x, std::floor(p.y / TileMaps::TILESIZE) * TileMaps::TILESIZE - 1.5f});
  m_landed = true;
}

void DebrisPlaceholder::draw(engine::Canvas& canvas) { canvas.fillRect({-1.5f, -1.5f, 3, 3}, m_color); }

}  // namespace game
