#include "game/entities/Factory.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "game/entities/Debris.h"
#include "game/session/Globals.h"

namespace game {

Factory::Factory(Globals& globals, uint64_t seed) : m_globals(globals), m_rng(uint32_t(seed ^ (seed >> 32))) {}

Factory::Drop Factory::decide(int rand, const BlockData* block, const std::vector<BlockData::dropTableData>& dropTable,
                              bool isGrounded, bool hasTarget, int count) const {
  Drop d;
  // The remainder keeps the sign of `rand`: -1 always passes the chance test.
  if (block && !block->small_icons.empty() &&
      (double(rand % 100) < block->drop_chance * 100 || isGrounded || hasTarget)) {
    d.block = block;
    d.count = count;
  }
  if (!dropTable.empty()) {
    const int n = int(dropTable.size());
    int i = rand % n;
    if (i < 0) i += n;  // a negative remainder counts from the end
    const BlockData::dropTableData& entry = dropTable[size_t(i)];
    d.block = findBlock ? findBlock(entry.block.name) : entry.block.data;
    d.count = entry.count;
  }
  if (!d.block) return {};
  if (d.block->small_icons.empty()) {
    // A fragment shows one of its block's small icons; a block without any cannot drop.
    engine::Log::warn("trying to create debris for invalid block: " + d.block->name);
    return {};
  }
  if (d.count <= 0) return {};
  return d;
}

std::vector<Debris*> Factory::spawnDebris(engine::Vec2 worldpos, int rand, const BlockData* block,
                                          const std::vector<BlockData::dropTableData>& dropTable, bool isGrounded,
                                          engine::Node2D* target, int count) {
  std::vector<Debris*> made;
  if (!std::isfinite(worldpos.x) || !std::isfinite(worldpos.y)) {
    engine::Log::warn("Debris dropped at a position that is not a number; nothing made");
    return made;
  }
  const Drop drop = decide(rand, block, dropTable, isGrounded, target != nullptr, count);
  if (!drop.block) return made;
  engine::Node* root = parent.get();
  if (!root) {
    engine::Log::warn("Debris of " + drop.block->name + " dropped while there is no game scene; nothing made");
    return made;
  }
  const int perFragment = int((int64_t(drop.count) + MAX_FRAGMENTS - 1) / MAX_FRAGMENTS);  // no overflow near INT_MAX
  // Uniform in [-SCATTER, SCATTER]; the scatter need not agree between machines.
  auto scatter = [this] { return float(double(m_rng()) / 4294967295.0 * 2 - 1) * SCATTER; };
  engine::Vec2 offset;
  for (int left = drop.count; left > 0; left -= perFragment) {
    // Under the parent first: a grounded fragment lists itself in its chunk as it starts,
    // and a chunk that is not shown takes it out of the scene again.
    auto* fragment = static_cast<Debris*>(root->addChild(std::make_unique<Debris>(m_globals, sounds)));
    fragment->start(worldpos + offset, 0, offset, drop.block, std::min(perFragment, left), isGrounded, target,
                    uint32_t(m_rng()));
    made.push_back(fragment);
    offset.x = scatter();
    offset.y = scatter();
  }
  return made;
}

}  // namespace game
