// The heads-up display in a listen game of the real App: it comes with the local player,
// runs the first task chain, opens the bag from the keyboard once the miner is out of the
// craft, and shows in the run report.
#include <SDL.h>
#include <gtest/gtest.h>

#include "ListenGame.h"
#include "SdlKey.h"
#include "game/app/App.h"
#include "game/app/RunReport.h"
#include "game/content/TaskData.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/HudLayer.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Settings.h"

TEST(HudInGame, TheListenGameShowsTheDisplayAndItsFirstTasks) {
  ListenGame g;
  g.seconds(1);
  auto* hud = dynamic_cast<game::HudLayer*>(g.app.tree().currentScene()->findChild("HudLayer"));
  ASSERT_NE(hud, nullptr);
  game::Player* p = g.player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(hud->playerStateComp, &p->state());
  EXPECT_GT(hud->centerPanel()->markers()->childCount(), 0u) << "health blips from the start signals";
  EXPECT_EQ(g.app.globals().jetpack_control.get(), hud->jetpackButton());
  ASSERT_NE(p->state().task, nullptr);
  EXPECT_EQ(p->state().task->name, "tutorial_1");
  g.seconds(2);
  ASSERT_NE(p->state().task, nullptr);
  EXPECT_EQ(p->state().task->name, "tutorial_2") << "stepping out is done at once";

  ASSERT_TRUE(g.until([&] { return p->state().mode.empty(); }, 900)) << "the miner leaves the craft";
  g.app.loop().injectEvent(sdlKey(SDLK_TAB, true));
  g.step(2);
  g.app.loop().injectEvent(sdlKey(SDLK_TAB, false));
  g.step(2);
  EXPECT_EQ(p->state().mode, "inventory");
  EXPECT_TRUE(hud->bag()->isVisible());

  const engine::Json report = g.app.report() ? g.app.report()->build()["hud"] : hud->describe();
  const engine::Json& panels = report["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "Bag"), panels.end()) << report.dump();
}

TEST(HudInGame, ChoosingALanguageInTheGameGivesTheHudThatLanguagesFont) {
  ListenGame g;
  g.seconds(1);
  auto* hud = dynamic_cast<game::HudLayer*>(g.app.tree().currentScene()->findChild("HudLayer"));
  ASSERT_NE(hud, nullptr);
  const std::string pixelFont = hud->jetpackButton()->uiRoot()->theme().hudFontPath();
  ASSERT_FALSE(pixelFont.empty());
  // The pixel font has Latin letters only: Cyrillic and Japanese need the theme's face.
  struct Case {
    const char* language;
    bool pixelFont;
  } cases[] = {{"en", true}, {"ru", false}, {"de", true}, {"ja", false}};
  for (const Case& c : cases) {
    g.app.settings().set_language(c.language);
    g.step(2);
    EXPECT_EQ(hud->jetpackButton()->fontOverride() == pixelFont, c.pixelFont) << c.language;
  }
  // A code stored from the settings list waits for the next start, and so does the font:
  // the Russian texts stay in a face that has their letters.
  g.app.settings().set_language("ru");
  g.app.settings().data.setValue("lang", "en");
  g.step(2);
  EXPECT_NE(hud->jetpackButton()->fontOverride(), pixelFont);
}
