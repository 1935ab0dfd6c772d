// A cell the player emptied comes back empty from its saved record on the real planet,
// whatever the rules of its neighbours (decorations that grow over several cells) write.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Base64.h"
#include "game/content/ScenarioData.h"
#include "support/BuiltinContent.h"

namespace {

TEST(SavedEmptyCells, EveryEmptiedCellOfAChunkStaysEmpty) {
  builtin::BuiltinContent content{"saved-empty"};
  auto* scenario = content.collections->find<game::ScenarioData>("custom");
  ASSERT_NE(scenario, nullptr);
  scenario->setup(12);
  content.gen.scenario = scenario;
  game::MapGenerator gen;
  gen.content = &content.gen;
  gen.init(12);
  const engine::Json names = engine::Json::object();
  int tilesBefore = 0, wrong = 0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -6; x <= 5; ++x) {
      const game::Vec2i chunk{x, y};
      auto plain = gen.generate(chunk, nullptr, names, true);
      ASSERT_TRUE(plain);
      // Each cell that holds a block, emptied alone: key "b" lists the cells (x + 16 y)
      // whose block is none.
      for (size_t k = 0; k + 2 < plain->tilemapdata.size(); k += 3) {
        const int32_t packed = plain->tilemapdata[k];
        const int cx = packed & 65535, cy = packed / 65536;
        ++tilesBefore;
        const engine::Json saved{{"b", engine::base64Encode(std::string(1, char(cx + 16 * cy)))}};
        auto emptied = gen.generate(chunk, &saved, names, true);
        ASSERT_TRUE(emptied);
        for (size_t q = 0; q + 2 < emptied->tilemapdata.size(); q += 3)
          if (emptied->tilemapdata[q] == packed) {
            ADD_FAILURE() << "cell " << cx << "," << cy << " of chunk " << x << "," << y << " came back";
            ++wrong;
          }
        if (wrong > 5) return;
      }
    }
  EXPECT_GT(tilesBefore, 500) << "the area holds ground to empty";
}

}  // namespace
