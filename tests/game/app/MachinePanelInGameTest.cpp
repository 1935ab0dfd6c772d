// The machine panel in a listen game of the real App: the miner leaves the craft, walks
// left into the landing site's fuel station, and the panel with the station's trades is
// one of the display's panels in the run report; walking out closes it again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ListenGame.h"
#include "SdlKey.h"
#include "game/app/App.h"
#include "game/app/RunReport.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"
#include "game/hud/ConstructionPanel.h"
#include "game/hud/HudLayer.h"
#include "game/hud/MachinePanel.h"
#include "game/machines/Machine.h"
#include "game/player/PlayerStateComp.h"

namespace {

bool listed(const engine::Json& panels, const char* name) {
  return std::find(panels.begin(), panels.end(), name) != panels.end();
}

// The machine of that record the miner stands in, if any.
game::Machine* enteredInto(game::Player* p, const char* machine) {
  auto* m = dynamic_cast<game::Machine*>(p->enteredMachine());
  const auto* md = m ? dynamic_cast<const game::MachineData*>(m->data) : nullptr;
  return md && md->pan == machine ? m : nullptr;
}

// Out of the craft, then short steps towards the machine, each left to come to rest, until
// the miner stands in it (its entry area is wider than one step).
game::Machine* walkInto(ListenGame& g, game::Player* p, SDL_Keycode towards, const char* machine) {
  if (!g.until([&] { return p->state().mode.empty(); }, 1800)) return nullptr;
  g.seconds(1);
  for (int i = 0; i < 80 && !enteredInto(p, machine); ++i) {
    g.app.loop().injectEvent(sdlKey(towards, true));
    g.step(3);
    g.app.loop().injectEvent(sdlKey(towards, false));
    g.step(30);
  }
  return enteredInto(p, machine);
}

}  // namespace

TEST(MachinePanelInGame, WalkingIntoTheFuelStationOpensItsPanel) {
  ListenGame g;
  g.seconds(1);
  game::Player* p = g.player();
  ASSERT_NE(p, nullptr);
  game::Machine* station = walkInto(g, p, SDLK_LEFT, "fuel_station");
  auto entered = [&] { return enteredInto(p, "fuel_station"); };
  ASSERT_NE(station, nullptr) << "at x " << p->position().x;
  g.seconds(0.5);

  auto* hud = dynamic_cast<game::HudLayer*>(g.app.tree().currentScene()->findChild("HudLayer"));
  ASSERT_NE(hud, nullptr);
  auto panels = [&] { return (g.app.report() ? g.app.report()->build()["hud"] : hud->describe())["panels"]; };
  const engine::Json shown = panels();
  EXPECT_TRUE(listed(shown, "MachinePanel")) << shown.dump();
  EXPECT_FALSE(listed(shown, "CenterPanel")) << shown.dump();
  game::MachinePanel* panel = hud->machinePanelNode();
  ASSERT_EQ(panel->cardTrades().size(), 2u);
  EXPECT_EQ(panel->cardTrades()[1], station->currentTrade) << "the station's fuel trade is chosen";

  // Walking on to the left leaves the station and closes the panel.
  g.app.loop().injectEvent(sdlKey(SDLK_LEFT, true));
  ASSERT_TRUE(g.until([&] { return !entered(); }, 600));
  g.app.loop().injectEvent(sdlKey(SDLK_LEFT, false));
  g.seconds(1);
  const engine::Json after = panels();
  EXPECT_FALSE(listed(after, "MachinePanel")) << after.dump();
  EXPECT_TRUE(listed(after, "CenterPanel")) << after.dump();
}

TEST(MachinePanelInGame, TheMainStationPastTheFuelMachineOffersTheConstructionPanel) {
  ListenGame g;
  g.seconds(1);
  game::Player* p = g.player();
  ASSERT_NE(p, nullptr);
  // To the right through the fuel machine, whose area still holds the miner a moment after
  // the main station's has taken it.
  game::Machine* station = walkInto(g, p, SDLK_RIGHT, "main");
  ASSERT_NE(station, nullptr) << "at x " << p->position().x;
  g.seconds(0.5);
  auto* hud = dynamic_cast<game::HudLayer*>(g.app.tree().currentScene()->findChild("HudLayer"));
  ASSERT_NE(hud, nullptr);
  game::MachinePanel* panel = hud->machinePanelNode();
  ASSERT_TRUE(listed(hud->describe()["panels"], "MachinePanel")) << hud->describe().dump();
  ASSERT_EQ(panel->machine.get(), station);
  const auto& trades = panel->cardTrades();
  const auto open = std::find_if(trades.begin(), trades.end(),
                                 [](const game::TradeData* t) { return t && t->pan == "open_construction"; });
  ASSERT_NE(open, trades.end());

  // Its card chosen, INTERACT puts the miner into the construction mode and its panel.
  panel->cardContainer()->pressAt(size_t(open - trades.begin()));
  g.step(2);
  g.app.loop().injectEvent(sdlKey(SDLK_e, true));
  ASSERT_TRUE(g.until([&] { return p->state().mode == "construct"; }, 120)) << p->state().mode;
  g.app.loop().injectEvent(sdlKey(SDLK_e, false));
  g.seconds(0.5);
  EXPECT_TRUE(hud->buildPanel()->isVisible());
}
