// The achievements tree: locks, lines, the description, accepting a quest and moving the
// focus with the direction actions.
#include "HudFixture.h"
#include "engine/core/Log.h"
#include "game/content/TaskData.h"
#include "game/hud/AchievementCard.h"
#include "game/hud/AchievementsPanel.h"
#include "game/hud/MessageLabel.h"
#include "game/hud/TaskbarPanel.h"

using namespace hudtest;
using game::AchievementData;

namespace {

// Opens the achievements tree inside a test HUD and checks what its cards, lines, description
// panel and focus show. All tests but the last build a Tree, which opens the panel and runs one
// frame, then find cards by record name and drive them through the panel, the accept button or the
// cards' own signals. The records hold the state, such as completion and predecessors, and the
// panel turns it into cards, so a changed predecessor shows only after showAchievements runs
// again. The last test works on the plain fixture, since a task completes its achievement without
// the panel being opened.
struct Tree {
  HudFixture f;
  // Initialised from f, so f has to stay declared above it: members are built in declaration
  // order.
  game::AchievementsPanel* panel = f.hud->achievementsPanel();
  Tree() {
    f.state->openAchievements();
    f.frame();
  }
  AchievementData* a(const std::string& n) { return f.records.find<AchievementData>(n); }
  // Looks the card up anew on each call, so it still finds the right one after showAchievements
  // has rebuilt the tree; a card pointer kept from before should not be relied on.
  game::AchievementCard* card(const std::string& n) { return panel->cardFor(a(n)); }
  engine::Label* descLabel(const std::string& path) {
    return f.hud->achievementDescriptionPanel()->getNodeAs<engine::Label>(path);
  }
  engine::Button* accept() { return f.hud->achievementDescriptionPanel()->getNodeAs<engine::Button>("Button"); }
};

}  // namespace

TEST(Achievements, TheTreeGrowsFromLandingWithLocksAndLines) {
  Tree t;
  ASSERT_TRUE(t.panel->cardsDone);
  ASSERT_NE(t.card("landing"), nullptr);
  EXPECT_TRUE(t.a("landing")->isCompleted) << "landing is always completed";
  EXPECT_EQ(t.card("landing")->label()->text(), "landing");
  EXPECT_TRUE(t.card("landing")->completedMark()->isVisible());
  EXPECT_EQ(t.card("explorer")->label()->text(), "TBA") << "a main achievement without a quest";
  EXPECT_FALSE(t.card("first_ore")->isLocked) << "its predecessor is completed";
  EXPECT_FLOAT_EQ(t.card("first_ore")->content()->modulate().a, 0.25f) << "open but not done: faint";
  EXPECT_EQ(t.card("first_ore")->border.a, 1) << "open cards have the black border";
  EXPECT_TRUE(t.card("gold_found")->isLocked);
  EXPECT_TRUE(t.card("gold_found")->lockMark()->isVisible());
  // The two cards are neighbours in a row, so this fixes the column step at 63 with no vertical
  // shift.
  EXPECT_EQ(t.card("first_ore")->position() - t.card("landing")->position(), Vec2(63, 0));
  // An elbow for a diagonal predecessor: four points.
  bool elbow = false;
  // One line with four points anywhere in the tree is enough; the others may be of any length.
  for (const auto& l : t.panel->lines) elbow |= l.points.size() == 4;
  EXPECT_TRUE(elbow);
}

TEST(Achievements, EveryCardsNameFitsInsideTheCardBelowItsIconInEveryScript) {
  Tree t;
  // Latin takes the HUD's pixel font; Cyrillic and Japanese the theme's face.
  for (const char* lang : {"en", "ru", "ja"}) {
    // The language change alone is not relied on: the tree is shown again and a frame run before
    // anything is measured, so texts and layout belong to the new language.
    t.f.hud->onSettingChanged("lang", engine::Json(lang));
    t.panel->showAchievements();
    t.f.frame();
    ASSERT_FALSE(t.panel->achievementCards.empty());
    for (game::AchievementCard* card : t.panel->achievementCards) {
      const std::string what = std::string(lang) + " " + card->label()->text();
      auto* icon = card->getNodeAs<engine::Control>("Vertical/Icon");
      ASSERT_NE(icon, nullptr);
      const engine::Label* label = card->label();
      // The label's position is relative to the card's content, so the content's own offset is
      // added before comparing with the card's SIZE.
      const Vec2 at = label->position() + card->content()->position();
      EXPECT_GE(at.y, icon->position().y + icon->size().y) << what;
      // Uses the height the text asks for, not the height the label was given, so text taller than
      // its label is caught too.
      EXPECT_LE(at.y + label->minimumSize().y, game::AchievementCard::SIZE.y) << what;
      EXPECT_GE(at.x, 0) << what;
      EXPECT_LE(at.x + label->size().x, game::AchievementCard::SIZE.x) << what;
    }
  }
}

TEST(Achievements, TheViewBringsTheFocusedCardToTheMiddleOfThePanel) {
  Tree t;
  for (int i = 0; i < 30; ++i) t.f.frame();  // the scroll takes 0.2 s
  ASSERT_NE(t.panel->currentFocused, nullptr);
  const Vec2 half = t.panel->size() * 0.5f;
  ASSERT_GT(half.x, 0);
  // Measures the corner of the card's rectangle from the panel's corner, so it is that corner, not
  // the card's centre, that must lie at half the panel's size. In a panel 400 wide it would have
  // to be at 200, give or take 1.
  const Vec2 offset = t.panel->cardFor(t.panel->currentFocused)->screenRect().position - t.panel->screenRect().position;
  EXPECT_NEAR(offset.x, half.x, 1);
  EXPECT_NEAR(offset.y, half.y, 1);
}

TEST(Achievements, AMissingPredecessorIsLoggedAndDrawsNoLine) {
  Tree t;
  AchievementData* explorer = t.a("explorer");
  // A copy, because the record itself is overwritten on the next line and has to get its real
  // predecessors back.
  const auto saved = explorer->predecessors;
  explorer->predecessors = {"no_such_achievement"};
  // Has to exist before showAchievements runs, as the message is logged during the rebuild.
  engine::LogCapture log;
  const size_t linesBefore = t.panel->lines.size();
  t.panel->showAchievements();
  // Can be put back before the checks: the lines and the lock were settled by the rebuild above
  // and do not change until the next one.
  explorer->predecessors = saved;
  EXPECT_TRUE(log.contains("failed achievement: no_such_achievement"));
  // Exactly one line fewer, so the unknown predecessor costs explorer its own line and leaves the
  // lines of the other cards alone.
  EXPECT_EQ(t.panel->lines.size(), linesBefore - 1);
  // A predecessor that cannot be found counts as not completed, so the card stays locked rather
  // than opening by default.
  EXPECT_TRUE(t.card("explorer")->isLocked);
}

TEST(Achievements, TheDescriptionAndItsAcceptButton) {
  Tree t;
  // The enabled value is read only where button is true; in the explorer and landing rows it has
  // no effect.
  struct Case {
    const char* name;
    const char* title;
    bool button, enabled;
  };
  const Case cases[] = {{"first_ore", "first ore", true, true},
                        {"gold_found", "gold found", true, false},  // its first predecessor is open
                        {"explorer", "TBA", false, false},
                        {"landing", "landing", false, false}};
  for (const Case& c : cases) {
    t.panel->achievementHovered(true, t.a(c.name));
    EXPECT_TRUE(t.f.hud->achievementDescriptionPanel()->isVisible());
    EXPECT_EQ(t.descLabel("Vertical/Title")->text(), c.title) << c.name;
    EXPECT_EQ(t.accept()->isVisible(), c.button) << c.name;
    if (c.button) {
      EXPECT_EQ(!t.accept()->isDisabled(), c.enabled) << c.name;
    }
  }
  t.panel->achievementHovered(true, t.a("gold_found"));
  EXPECT_EQ(t.descLabel("Vertical/Desc")->text(), "Get: 5 ore gold");
  t.panel->achievementHovered(true, t.a("explorer"));
  EXPECT_EQ(t.descLabel("Vertical/Desc")->text(), "To be announced");
}

TEST(Achievements, AcceptingStartsTheQuestAndMarksTheCard) {
  Tree t;
  t.panel->achievementHovered(true, t.a("first_ore"));
  t.accept()->press();
  // Stops the test here if no quest was started, since the next line dereferences the task.
  ASSERT_NE(t.f.state->task, nullptr);
  EXPECT_EQ(t.f.state->task->name, "quest_coal");
  EXPECT_EQ(t.panel->lastAccepted, t.a("first_ore"));
  EXPECT_TRUE(t.card("first_ore")->isAccepted);
  EXPECT_NE(t.card("first_ore")->findChild("Accepted"), nullptr);
  EXPECT_TRUE(t.accept()->isDisabled());
  EXPECT_TRUE(t.f.hud->taskbarPanel()->isVisible());
  // Hovering fills the description again, which could enable the button afresh; it must take the
  // running quest into account.
  t.panel->achievementHovered(true, t.a("first_ore"));
  EXPECT_TRUE(t.accept()->isDisabled()) << "the accepted quest cannot be taken again";
  // Acceptance survives a rebuild of the tree.
  t.panel->showAchievements();
  // The rebuilt card gets its accepted mark again, while the "Accepted" child belongs to the
  // moment of accepting and is not repeated.
  EXPECT_TRUE(t.card("first_ore")->isAccepted);
  EXPECT_EQ(t.card("first_ore")->findChild("Accepted"), nullptr) << "no message without a new acceptance";
}

TEST(Achievements, NothingIsAcceptedWhileNoDescriptionIsShown) {
  Tree t;
  t.panel->achievementHovered(true, t.a("first_ore"));
  // The hover first picks a quest that could be accepted, so the hidden panel is the only thing
  // left that can stop acceptAchievement.
  t.f.hud->achievementDescriptionPanel()->hide();
  t.f.hud->acceptAchievement();
  EXPECT_EQ(t.panel->lastAccepted, nullptr);
  EXPECT_EQ(t.f.state->task, nullptr);
}

TEST(Achievements, DirectionsMoveTheFocusToTheNearestCardAtTheSmallestAngle) {
  Tree t;
  // Positions are column and row with y growing downwards, so {0, 1} means down. From landing, up
  // leads to crawler_hunter at (1,-1): it is 45 degrees off, but no other card lies above. Where
  // nothing lies that way, to equals from and the focus must stay.
  struct Case {
    const char* from;
    Vec2 dir;
    const char* to;
  };
  // landing (0,0), first_ore (1,0), copper_vein (1,1), gold_found (2,0), deep_down (0,1),
  // crawler_hunter (1,-1), explorer (3,0)
  const Case cases[] = {
      {"landing", {1, 0}, "first_ore"},     // three straight to the right: the nearest
      {"landing", {0, 1}, "deep_down"},     // straight below beats the diagonal copper_vein
      {"landing", {0, -1}, "crawler_hunter"},
      {"landing", {-1, 0}, "landing"},      // nothing to the left
      {"copper_vein", {0, -1}, "first_ore"},
      {"gold_found", {-1, 0}, "first_ore"},
  };
  for (const Case& c : cases) {
    // Each case sets its own starting card, so the order of the rows does not matter.
    t.card(c.from)->grabFocus();
    ASSERT_EQ(t.panel->currentFocused, t.a(c.from)) << c.from;
    t.panel->navigate(c.dir);
    EXPECT_EQ(t.panel->currentFocused, t.a(c.to)) << c.from << " " << c.dir.x << "," << c.dir.y;
    // The card must hold the real input focus as well; currentFocused alone could differ from it.
    EXPECT_TRUE(t.card(c.to)->hasFocus());
  }
}

TEST(Achievements, LeavingAFocusedCardKeepsItsDescription) {
  Tree t;
  t.card("first_ore")->grabFocus();
  // The mouse leaves while the card still has the focus, so the description must not be cleared.
  t.card("first_ore")->onMouseExited.emit();
  EXPECT_EQ(t.descLabel("Vertical/Title")->text(), "first ore");
  t.card("copper_vein")->onMouseEntered.emit();
  EXPECT_EQ(t.descLabel("Vertical/Title")->text(), "copper vein");
  t.card("copper_vein")->onMouseExited.emit();
  EXPECT_TRUE(t.f.hud->achievementDescriptionPanel()->isVisible());
  EXPECT_EQ(t.descLabel("Vertical/Title")->text(), "first ore") << "back to the focused card";
}

TEST(Achievements, ATaskThatNamesItsAchievementCompletesIt) {
  HudFixture f;
  game::TaskData* done = f.records.find<game::TaskData>("quest_coal_done");
  ASSERT_NE(done, nullptr);
  f.state->startTask(done);
  EXPECT_TRUE(f.records.find<AchievementData>("first_ore")->isCompleted);
  // The record now points at the started task instead of the one it held, so the last line of the
  // test sets it back to quest_coal, the quest that first_ore is expected to start when accepted.
  EXPECT_EQ(f.records.find<AchievementData>("first_ore")->task.data, done) << "the achievement follows its task";
  f.records.find<AchievementData>("first_ore")->task.data = f.records.find<game::TaskData>("quest_coal");
}
