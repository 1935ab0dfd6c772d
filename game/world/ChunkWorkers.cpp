/*
 * Shutdown waits for the tasks before draining, so their hand-backs run while the flag suppresses
 * them.
 */
#include "game/world/ChunkWorkers.h"

#include <algorithm>

namespace game {

ChunkWorkers::ChunkWorkers(int threads) : m_pool(std::make_unique<engine::ThreadPool>(std::max(0, threads))) {}

void ChunkWorkers::shutdown() {
  m_shuttingDown = true;
  m_pool->waitIdle();
  m_pool->drain();
  m_shuttingDown = false;
}

}  // namespace game
