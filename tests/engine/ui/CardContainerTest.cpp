/*
 * Drives the card and tab containers through their public calls and through clicks, and checks
 * which signals they send and in what order. The card tests share a fixture that turns the signals
 * into lines of text, so a whole sequence can be compared at once. The tab tests cover how
 * categories are filtered and how a page change names both the new and the previous page.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/CategoryTabs.h"
#include "engine/ui/TabContainer.h"

using namespace engine;
using namespace uitest;

namespace {
// A grid of cards, three columns wide, whose signals are written to log as "verb name". The
// handlers capture this, so the fixture has to stay at the address where it was built; pass it by
// reference.
struct Cards : UiFixture {
  CardContainer* cc;
  std::vector<std::string> log;
  Cards() {
    cc = layer->makeChild<CardContainer>("Cards", CardLayout::Grid, 3);
    cc->onCardPressed.connect([this](const std::string& n, const Json&) { log.push_back("pressed " + n); });
    cc->onCardReleased.connect([this](const std::string& n, const Json&) { log.push_back("released " + n); });
    cc->onCardHovered.connect([this](const std::string& n, const Json&) { log.push_back("hovered " + n); });
    cc->onTabChanged.connect([this](const std::string& n, const Json&) { log.push_back("changed " + n); });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (Card* c : cc->cards()) out.push_back(c->name());
    return out;
  }
};

Json entry(const char* n) { return Json{{"name", n}}; }
using Log = std::vector<std::string>;
}  // namespace

TEST(CardContainerOps, FillMakesOneCardPerEntryInOrder) {
  Cards f;
  f.cc->fill(Json::array({entry("a"), entry("b"), entry("c")}));
  EXPECT_EQ(f.names(), (Log{"a", "b", "c"}));
  // An object gives its values in key order.
  f.cc->fill(Json{{"x", entry("q")}, {"y", entry("r")}});
  EXPECT_EQ(f.names(), (Log{"q", "r"}));
  f.frame();
  EXPECT_EQ(f.cc->count(), 2u);
  // Filling without the press argument reports nothing, not even when it replaces cards.
  EXPECT_TRUE(f.log.empty());
}

TEST(CardContainerOps, OperationsReportAsTable) {
  struct Step {
    std::function<void(Cards&)> op;
    Log expect;
    // -1 stands for no pressed card.
    int pressedIndex;
  };
  // The steps run on one container, each starting from the state the last one left, so their order
  // matters. A change reports the release of the old card, then the press, then the change. With
  // three cards next() goes from 2 to 0 and previous() from 0 to 2. An index out of range returns
  // null and keeps the press. release() reports no change, and clear() drops the pressed card
  // without any report.
  std::vector<Step> steps = {
      {[](Cards& f) { f.cc->fill(Json::array({entry("a"), entry("b"), entry("c")}), true); },
       {"pressed a", "changed a"}, 0},
      {[](Cards& f) { f.cc->pressAt(2); }, {"released a", "pressed c", "changed c"}, 2},
      {[](Cards& f) { f.cc->next(); }, {"released c", "pressed a", "changed a"}, 0},  // wraps
      {[](Cards& f) { f.cc->previous(); }, {"released a", "pressed c", "changed c"}, 2},
      {[](Cards& f) { f.cc->pressAt(2); }, {"pressed c"}, 2},  // same card: no change
      {[](Cards& f) { EXPECT_EQ(f.cc->pressAt(9), nullptr); }, {}, 2},
      {[](Cards& f) { f.cc->release(); }, {"released c"}, -1},
      {[](Cards& f) { EXPECT_NE(f.cc->add(entry("d"), "", "", true), nullptr); }, {"pressed d", "changed d"}, 3},
      {[](Cards& f) { EXPECT_EQ(f.cc->add(entry("d")), nullptr); }, {}, 3},  // a card for it exists
      {[](Cards& f) { EXPECT_EQ(f.cc->find(entry("b")), f.cc->cards()[1]); }, {}, 3},
      {[](Cards& f) { f.cc->clear(); }, {}, -1},
      {[](Cards& f) { EXPECT_EQ(f.cc->next(), nullptr); }, {}, -1},
  };
  Cards f;
  for (size_t i = 0; i < steps.size(); ++i) {
    // Cleared before each step, so expect lists only what that step itself reports.
    f.log.clear();
    steps[i].op(f);
    EXPECT_EQ(f.log, steps[i].expect) << "step " << i;
    EXPECT_EQ(f.cc->pressedIndex(), steps[i].pressedIndex) << "step " << i;
  }
  EXPECT_TRUE(f.cc->pressedData().is_null());
}

TEST(CardContainerOps, ClickPressesAndHoverReports) {
  Cards f;
  f.cc->fill(Json::array({entry("a"), entry("b")}));
  // The size gives each card an area to hit, and the frame after it lays the cards out so that
  // screenRect() is valid.
  for (Card* c : f.cc->cards()) c->setCustomMinimumSize({30, 20});
  f.frame();
  Card* b = f.cc->cards()[1];
  Vec2 centre = b->screenRect().center();
  f.log.clear();
  f.click(centre);
  // The pointer arrives before the button goes down, so the hover is reported first.
  EXPECT_EQ(f.log, (Log{"hovered b", "pressed b", "changed b"}));
  EXPECT_EQ(f.cc->pressedData(), entry("b"));
  EXPECT_TRUE(b->isPressed());
  EXPECT_FALSE(f.cc->cards()[0]->isPressed());
}

TEST(CategoryTabsBuild, AllowAndDenyListsAndOrder) {
  UiFixture f;
  auto* t = f.layer->makeChild<CategoryTabs>();
  // Ores appears twice and r3 has no category: the first must give one tab, the second none.
  std::vector<std::pair<std::string, std::string>> recs = {
      {"r1", "Ores"}, {"r2", "Soil"}, {"r3", ""}, {"r4", "Ores"}, {"r5", "Gas"}, {"r6", "Rock"}};
  struct Case {
    std::vector<std::string> allow, deny, expect;
  } cases[] = {
      {{}, {}, {"Ores", "Soil", "Gas", "Rock"}},
      {{"Gas", "Ores"}, {}, {"Ores", "Gas"}},
      {{}, {"Soil"}, {"Ores", "Gas", "Rock"}},
      {{"Soil", "Gas"}, {"Gas"}, {"Soil"}},
  };
  for (auto& c : cases) {
    t->setTabs(recs, c.allow, c.deny);
    EXPECT_EQ(t->categories(), c.expect);
  }
  // Back to the four unfiltered tabs, which puts Soil at index 1.
  t->setTabs(recs);
  std::string changed;
  t->onTabChanged.connect([&](const std::string& n, const Json&) { changed = n; });
  t->selectTab(1);
  EXPECT_EQ(changed, "Soil");
  EXPECT_TRUE(t->isTabSelected("Soil"));
  EXPECT_FALSE(t->isTabSelected("Ores"));
  t->setTabs(recs, {}, {"Ores"});  // rebuilding keeps the chosen category
  // Without Ores, Soil moves from index 1 to 0, so the selection has to be kept by name and not by
  // position.
  EXPECT_TRUE(t->isTabSelected("Soil"));
}

TEST(TabContainerPages, ShowsTheChosenPageAndNamesThePrevious) {
  UiFixture f;
  auto* tc = f.layer->makeChild<TabContainer>();
  Control* g = tc->makePage<Control>("General");
  Control* gr = tc->makePage<Control>("Graphics");
  Control* c = tc->makePage<Control>("Controls");
  f.frame();
  // The first page made is the one shown before anything is chosen.
  EXPECT_TRUE(g->isVisible());
  EXPECT_FALSE(gr->isVisible());
  std::vector<std::pair<std::string, std::string>> seen;
  tc->onTabChanged.connect([&](const std::string& a, const std::string& b) { seen.emplace_back(a, b); });
  tc->selectTab(2);
  tc->setPressedTab("Graphics");  // from code: no report
  tc->selectTabByName("General");
  // Each pair is the new tab, then the previous one. The silent switch to Graphics sends no pair
  // of its own but still counts as the previous tab of the next change.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"Controls", "General"}, {"General", "Graphics"}}));
  EXPECT_TRUE(g->isVisible());
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(tc->currentTabName(), "General");
}
