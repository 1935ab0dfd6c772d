// The player state over the real content database.
#include <gtest/gtest.h>

#include "game/content/ContentFixture.h"
#include "game/content/stateData.h"
#include "game/player/CollectionsPlayerContent.h"
#include "game/player/PlayerStateComp.h"

namespace {

using contenttest::ContentTest;

// Wraps the loaded collections in the player's content adapter with a bracketing translate
// callback, checks its stat list and lookups, then gives the adapter by pointer to a player state
// and sets a stat through JSON.
TEST_F(ContentTest, APlayerStateOverTheContentDatabaseHoldsItsStatsAndFindsRecordsByName) {
  game::Collections& c = loaded();
  game::CollectionsPlayerContent content(c, [](std::string_view k) { return "<" + std::string(k) + ">"; });
  ASSERT_EQ(content.stats().size(), 1u);
  EXPECT_EQ(content.stats()[0]->pan, "fuel");
  EXPECT_EQ(content.find("Stat", "fuel"), content.stats()[0]);
  EXPECT_EQ(content.find("Stat", ""), nullptr);
  EXPECT_EQ(content.find("Nope", "fuel"), nullptr);
  EXPECT_EQ(content.translate("KEY"), "<KEY>");

  game::PlayerContext ctx;
  ctx.content = &content;
  game::PlayerStateComp state(nullptr, ctx);
  ASSERT_EQ(state.stats.size(), 1u);
  // Stats are keyed by record name in the JSON, so the 7 under "fuel" is read back through the
  // record pointer that the content listed.
  state.setState(engine::Json::parse(R"({"stats": {"fuel": 7}})"), true);
  EXPECT_EQ(state.getStat(content.stats()[0]), 7);
}

}  // namespace
