// Players and trades in a save: which player takes a saved state, the states written with
// the kept ones of players who are not connected, and the trades' world changes.
#include <gtest/gtest.h>

#include <set>

#include "ListenGame.h"
#include "game/app/App.h"
#include "game/app/SaveWiring.h"
#include "game/content/Collections.h"
#include "game/content/TradeData.h"
#include "game/content/Utils.h"
#include "game/online/Multiplayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

using namespace game;
using engine::Json;

namespace {

// A nonzero id that the cases pass as the Steam id, in contrast to 0, the id a single-player save
// uses.
constexpr int64_t kSteam = 1234567890;

// The listen game once its local player exists.
struct StartedGame : ListenGame {
  // Waits for the local player, so a test can start with the session already under way.
  StartedGame() { until([this] { return player() != nullptr; }, 60); }
};

}  // namespace

// The rules apply in order. An existing player with the saved id takes the state. Otherwise the
// local player takes it when one of the two ids is 0 and the other is the Steam id. What is left
// is created or kept, depending on the flag. So a saved 0 with only the local Steam player present
// goes to that player, but to player 0 if that one exists too.
TEST(SavedPlayers, EachSavedIdGoesToItsPlayerByTheIdRules) {
  struct Case {
    const char* what;
    int64_t saved;
    std::set<int64_t> existing;
    // Empty when there is no local player. The swap between 0 and the Steam id then has nobody to
    // go to, and the state is kept under its own id.
    std::optional<int64_t> local;
    // Decides the outcome for an id that matches nobody: Create when true, Keep when false.
    bool create;
    SavedPlayerTarget want;
  };
  const Case cases[] = {
      {"a player of that id exists", 7, {0, 7}, 0, false, {SavedPlayerTarget::Player, 7}},
      {"a single-player save in a Steam game", 0, {kSteam}, kSteam, false, {SavedPlayerTarget::Player, kSteam}},
      {"a Steam save in a local game", kSteam, {0}, 0, false, {SavedPlayerTarget::Player, 0}},
      {"the same id wins over the Steam rules", 0, {0, kSteam}, kSteam, false, {SavedPlayerTarget::Player, 0}},
      {"another player of a host's save is kept", 42, {0}, 0, false, {SavedPlayerTarget::Keep, 42}},
      {"another player of the host's state is created", 42, {0}, 0, true, {SavedPlayerTarget::Create, 42}},
      {"no local player: no Steam rule", 0, {}, std::nullopt, false, {SavedPlayerTarget::Keep, 0}},
      {"a local player of another id takes no single-player save", 0, {5}, 5, true, {SavedPlayerTarget::Create, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto exists = [&](int64_t id) { return c.existing.count(id) > 0; };
    const SavedPlayerTarget got = savedPlayerTarget(c.saved, exists, c.local, kSteam, c.create);
    EXPECT_EQ(got.kind, c.want.kind);
    EXPECT_EQ(got.id, c.want.id);
  }
}

TEST(SavedPlayers, AHostKeepsAbsentPlayersAndSavesThemBeforeTheConnectedOnes) {
  StartedGame g;
  Player* p = g.player();
  ASSERT_NE(p, nullptr);
  SessionServices& s = g.app.globals().services;
  const Json saved = s.playerStates(false);
  // The local player of this game has id 0. Its state serves below as a valid template for the
  // other entries.
  ASSERT_TRUE(saved.contains("0"));

  Json states = Json::object();
  states["42"] = saved["0"];
  states["0"] = saved["0"];
  // A key that isn't a number must be dropped. The size check on the kept states would read 2 if
  // it were stored.
  states["not an id"] = saved["0"];
  // Only the entry of player 0 gets this position, so finding the player there proves that it took
  // its own state and not the copy under 42.
  states["0"]["p"] = Utils::packValue(Utils::PackableValue(engine::Vec2{123.0f, -45.0f}));
  s.loadPlayers(states, false);
  EXPECT_NEAR(p->globalPosition().x, 123.0f, 1.0f) << "the local player took the state under its id";
  EXPECT_NEAR(p->globalPosition().y, -45.0f, 1.0f);
  ASSERT_TRUE(g.app.multiplayer().notConnectedPlayerStates.contains("42"));
  // Only 42 is kept: 0 went to the connected player, and the third key is no id.
  EXPECT_EQ(g.app.multiplayer().notConnectedPlayerStates.size(), 1u);

  const Json all = s.playerStates(false);
  std::vector<std::string> keys;
  for (const auto& [k, v] : all.items()) keys.push_back(k);
  // Kept players come first and connected ones after them. The order is part of what is checked,
  // so the keys are compared as a list.
  EXPECT_EQ(keys, (std::vector<std::string>{"42", "0"}));
  // With true, only connected players are listed and the kept state of 42 stays out.
  const Json connected = s.playerStates(true);
  EXPECT_EQ(connected.size(), 1u);
  EXPECT_TRUE(connected.contains("0")) << "a client's state has no entries for players who left";

  g.app.multiplayer().reset();
  EXPECT_TRUE(g.app.multiplayer().notConnectedPlayerStates.empty());
}

TEST(SavedPlayers, TradeChangesGoIntoTheSaveAndComeBackSkippingUnknownTrades) {
  StartedGame g;
  SessionServices& s = g.app.globals().services;
  std::vector<TradeData*> trades = g.app.collections().all<TradeData>();
  // The test changes two different trades, so it needs at least two in the loaded content.
  ASSERT_GE(trades.size(), 2u);
  // Sets every trade to the same unchanged value first. Trades in this state are left out of the
  // save, so the two changed below must be the only entries.
  for (TradeData* t : trades) t->dataChange.locked = TradeChange::UNLOCKED;
  trades[0]->dataChange.locked = 0;
  trades[1]->dataChange.locked = 2;
  const Json changes = s.getTradeChanges();
  EXPECT_EQ(changes.size(), 2u) << changes;
  // The fallback -5 matches neither expected value, so an entry without the key fails rather than
  // passing by chance.
  EXPECT_EQ(changes[trades[0]->pan].value("locked", -5), 0);
  EXPECT_EQ(changes[trades[1]->pan].value("locked", -5), 2);

  // Wipes the changes again, so the values found after the call can only come from the saved data.
  for (TradeData* t : trades) t->dataChange.locked = TradeChange::UNLOCKED;
  Json back = changes;
  back["no_such_trade"] = Json{{"locked", 1}};
  s.setTradeChanges(back);
  EXPECT_EQ(trades[0]->dataChange.locked, 0);
  EXPECT_EQ(trades[1]->dataChange.locked, 2);
  // Writing once more gives the same data as before. The unknown trade was skipped, not stored and
  // carried along.
  EXPECT_TRUE(s.getTradeChanges() == changes);
}
