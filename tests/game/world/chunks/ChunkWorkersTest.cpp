// The worker pool the chunk world shares: what workers hand back runs at the drain, and
// nothing of it applies while the pool shuts down.
#include <gtest/gtest.h>

#include "game/world/ChunkWorkers.h"

TEST(ChunkWorkers, HandBacksDrainedDuringAShutdownApplyNothingAndThePoolWorksAfterwards) {
  game::ChunkWorkers workers(3);
  int applied = 0;  // main thread only: hand-backs run in drain
  for (int i = 0; i < 16; ++i) workers.submit([&workers, &applied] { workers.handBack([&applied] { ++applied; }); });
  workers.shutdown();
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(workers.drain(), 0) << "the dropped hand-backs are gone, not left for later";

  workers.submit([&workers, &applied] { workers.handBack([&applied] { ++applied; }); });
  workers.waitIdle();
  EXPECT_EQ(applied, 0) << "a hand-back waits for the drain";
  EXPECT_EQ(workers.drain(), 1);
  EXPECT_EQ(applied, 1);
}
