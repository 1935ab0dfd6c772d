// Digging into a hill of the landing site: the script's blast empties the hill's rock, and
// what shows behind it is back wall, never the sky. The ground of the enabled chunks is
// outlined by the edge pieces.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <thread>

#include "AppFolders.h"
#include "engine/core/Files.h"
#include "engine/render/TileLayer.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileEdges.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"
#include "game/world/chunkData.h"

using namespace game;
namespace cc = chunkcoords;

namespace {

// The landing layout puts a mound three rows high on tiles 72 to 79, its top at (75, -3).
constexpr int kHillFirst = 72, kHillLast = 79;

struct Column {
  int top = INT_MAX;        // highest tile with a solid block before the blast
  std::map<int, bool> solid;  // row -> solid before the blast
};

}  // namespace

TEST(DugHill, TheBlastedRockOfAHillShowsBackWallAndTheGroundIsOutlined) {
  AppFolders folders;
  AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", {"listen"});
  o.logToFile = false;
  o.script = folders.root + "/dig.txt";
  // The miner stands beside the craft at the world's origin, (0, -20), once out of it; the
  // blast goes off 600 pixels to the right, in the mound at tile (75, -2).
  ASSERT_TRUE(engine::files::writeAtomic(o.script, "600 blast 604,8\n"));
  App app(o);
  auto chunks = [&]() -> TileMapChunks* {
    auto* maps = dynamic_cast<TileMaps*>(app.globals().tilemaps.get());
    return maps ? maps->tilemapchunks() : nullptr;
  };
  std::map<int, Column> before;
  for (int frame = 0; frame < 660; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the world's workers
    if (frame == 599 && chunks()) {
      const int solid = app.collections().firstSolidTileId;
      for (int x = kHillFirst; x <= kHillLast; ++x)
        for (int y = -8; y <= 2; ++y) {
          const bool s = chunks()->getTileData({x, y}) >= solid;
          before[x].solid[y] = s;
          if (s && before[x].top == INT_MAX) before[x].top = y;
        }
    }
    app.loop().step(1.0 / 60);
  }
  ASSERT_NE(chunks(), nullptr);
  ASSERT_EQ(before.size(), size_t(kHillLast - kHillFirst + 1)) << "the world was there before the blast";
  EXPECT_LT(before[75].top, -1) << "the mound stands above the ground's row";
  int dug = 0;
  for (const auto& [x, col] : before)
    for (const auto& [y, wasSolid] : col.solid) {
      if (!wasSolid || y <= col.top || chunks()->getTileData({x, y}) >= 0) continue;
      ++dug;
      const chunkData* rec = chunks()->findChunk(cc::chunkOfTile({x, y}));
      ASSERT_TRUE(rec && rec->tilemap_back.get()) << x << "," << y;
      EXPECT_GE(rec->tilemap_back->getCell(cc::localTile({x, y})), 0) << "the sky shows at " << x << "," << y;
    }
  EXPECT_GT(dug, 8) << "the blast emptied the mound's rock below its top";
  // Every enabled chunk draws the edge pieces, and the ground beside the craft is outlined
  // along its top.
  const int solid = app.collections().firstSolidTileId;
  for (const auto& [c, rec] : chunks()->activechunks())
    if (rec->tilemap.get()) ASSERT_NE(TileEdges::layerOf(*rec), nullptr) << "chunk " << c.x << "," << c.y;
  int surface = 0, outlined = 0;
  for (int x = -40; x <= 40; ++x) {
    int y = -30;
    while (y < 16 && chunks()->getTileData({x, y}) < solid) ++y;
    if (y == 16) continue;
    ++surface;
    const chunkData* rec = chunks()->findChunk(cc::chunkOfTile({x, y}));
    const engine::TileLayer* edges = rec ? TileEdges::layerOf(*rec) : nullptr;
    const int id = edges ? edges->getCell(cc::localTile({x, y})) : -1;
    outlined += id >= 0 && (id % 16) & TileEdges::TOP;
  }
  EXPECT_GT(surface, 60);
  EXPECT_EQ(outlined, surface) << "every column's highest rock shows a top edge";
}
