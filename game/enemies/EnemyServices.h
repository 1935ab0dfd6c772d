#pragma once
// What a creature asks of the game around it. Every hook may be unset: what needs it is
// skipped (a creature in a test without a tile world replaces no blocks and finds no
// water). The wiring fills them from the App's singletons.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "game/content/BlockData.h"

namespace engine {
class Node;
class PhysicsWorld;
}  // namespace engine

namespace game {

class Record;
struct EnemyData;

struct EnemyServices {
  // Whether this machine decides for creatures (single player or host).
  std::function<bool()> authority;
  // In a network game on the host: send a creature's state to the clients (buffered).
  std::function<void(int oid, const engine::Json& state)> sendUpdate;
  // The priority a body answers as a target; nullopt when it is no target at all.
  std::function<std::optional<int>(engine::Node* body)> targetPriority;

  // The space the creature's rays and body live in, asked for until it has one.
  std::function<engine::PhysicsWorld*()> physicsWorld;
  // Tile world: the block a tile holds (null when empty or not loaded), the block change
  // (null empties a tile), the water at a world position.
  std::function<const BlockData*(engine::Vec2i tile)> blockAt;
  std::function<void(const TileBlocks& blocks)> setBlocks;
  std::function<std::optional<double>(engine::Vec2 worldpos)> waterAt;

  // Sounds by record; a null record plays nothing.
  std::function<void(const Record* sound, engine::Vec2 at)> playSound;
  // A loop that follows `owner`; 0 when nothing plays.
  std::function<uint32_t(const Record* sound, engine::Node* owner)> startLoop;
  std::function<void(uint32_t loop)> stopLoop;
  // Where blasts, projectiles and drops go (the game scene's root).
  std::function<engine::Node*()> sceneRoot;
  std::function<void(engine::Vec2 worldpos, int rand, const std::vector<BlockData::dropTableData>& drops)>
      spawnDebris;
  // A dust puff at a world position, moving by `motion`.
  std::function<void(engine::Vec2 worldpos, engine::Vec2 motion)> dust;
  // The local player's credit for a kill (stat and death signal).
  std::function<void(const EnemyData& kind)> creditKill;
};

}  // namespace game
