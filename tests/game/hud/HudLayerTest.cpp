// The layer: the bag and its tabs, the modes, the frame-rate text, hiding for media
// capture, item counters and the display effects of tasks.
#include <algorithm>

#include "HudFixture.h"
#include "engine/input/InputEvent.h"
#include "game/content/TaskData.h"
#include "game/hud/AchievementsPanel.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/ConstructionPanel.h"
#include "game/hud/ConstructionWeaponPanel.h"
#include "game/hud/InfoPanel.h"
#include "game/hud/InventoryButton.h"
#include "game/hud/ItemCard.h"
#include "game/hud/MapPanel.h"
#include "game/hud/StatCard.h"
#include "game/hud/TaskbarPanel.h"
#include "game/hud/Toolbar.h"
#include "game/session/Settings.h"
#include "support/Translations.h"

using namespace hudtest;

namespace {

// A null pointer counts as not shown, so an EXPECT_FALSE on it also passes when the item is
// missing. Only an EXPECT_TRUE proves that the item exists as well.
bool shown(engine::CanvasItem* c) { return c && c->isVisible(); }

// Pushes one key event into the tree. A key is held by calling this with true and leaving out the
// call with false; the hiding test runs a frame after each call before it looks at the display.
void key(HudFixture& f, int code, bool down) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Key;
  e.keycode = code;
  e.pressed = down;
  f.tree.pushInput(e);
}

}  // namespace

namespace {

// Captions given as translation keys (capitals, digits and underscores).
bool looksLikeKey(const std::string& t) {
  // The check for an empty text is needed because all_of is true for an empty range. "HUD_JETPACK"
  // passes, while "FPS: 60" fails on its colon and space. A bare number such as "3" passes too, so
  // the callers ask translates() first.
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Walks the tree depth first and takes a node's own caption before those of its children.
// Visibility is not asked, so captions of closed panels are collected too, and the set merges a
// key used in several places.
void collectKeys(engine::Node* n, std::set<std::string>& keys) {
  if (auto* b = dynamic_cast<engine::Button*>(n); b && b->translates() && looksLikeKey(b->text())) keys.insert(b->text());
  if (auto* l = dynamic_cast<engine::Label*>(n); l && l->translates() && looksLikeKey(l->text())) keys.insert(l->text());
  for (auto& c : n->children()) collectKeys(c.get(), keys);
}

}  // namespace

// The keys come from the live tree and not from a list kept here, so a new caption is covered as
// soon as its button or label exists when the layer has been built. Cards that are made later, on
// an item report for example, are not part of this walk.
TEST(HudLayer, EveryCaptionGivenByKeyIsTranslatedInEveryLanguage) {
  HudFixture f;
  std::set<std::string> keys;
  collectKeys(f.hud, keys);
  // Guards the walk itself: if it found nothing, the check below would have no key to look up.
  ASSERT_TRUE(keys.count("HUD_JETPACK")) << "the touch buttons are part of the display";
  testsupport::expectTranslatedInEveryLanguage(keys);
}

// Three presses of the same button meet three situations: no mode, where the bag opens; the bag's
// own mode, where it closes; and the construct mode, where the press must change neither the mode
// nor the bag.
TEST(HudLayer, TheBagButtonTogglesTheBagOnlyOutsideOtherModes) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  h.inventoryButton()->press();
  EXPECT_EQ(f.state->mode, "inventory");
  EXPECT_TRUE(shown(h.bag()));
  EXPECT_TRUE(shown(h.inventoryBackdrop()));
  // The casts give the elements of the braced list one common type, without which the loop could
  // not deduce it from four different panel classes.
  for (engine::CanvasItem* c : {(engine::CanvasItem*)h.centerPanel(), (engine::CanvasItem*)h.taskbarPanel(),
                                (engine::CanvasItem*)h.toolbar(), (engine::CanvasItem*)h.directionMarkerLayer()})
    EXPECT_FALSE(shown(c)) << c->name();
  h.inventoryButton()->press();
  EXPECT_EQ(f.state->mode, "");
  EXPECT_FALSE(shown(h.bag()));
  EXPECT_TRUE(shown(h.centerPanel()));
  EXPECT_TRUE(shown(h.toolbar()));

  // The signal carries the mode's name and whether it begins or ends. Emitting it on the state
  // enters the mode without any button, so the press that follows is the only one in this part.
  f.state->onSetMode.emit("construct", true);
  EXPECT_FALSE(shown(h.centerPanel()));
  h.inventoryButton()->press();
  EXPECT_EQ(f.state->mode, "construct") << "the bag button does nothing in another mode";
  EXPECT_FALSE(shown(h.bag()));
  f.state->onSetMode.emit("construct", false);
  EXPECT_TRUE(shown(h.centerPanel()));
}

// Follows one item card and the tab choice through opening, switching, closing and opening again.
// The second opening selects no tab, so the stat cards can only come back if the choice outlived
// the closing.
TEST(HudLayer, TabsSwitchTheBagsContentAndTheItemNames) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  // The report has to come first, since it is what makes the card; at() would throw for a block
  // without one. The pointer taken here is used to the end of the test, so the card must survive
  // the closing of the bag.
  f.state->onAddItem.emit(f.block("ore_coal"), 3);
  game::ItemCard* coal = h.itemCards.at(f.block("ore_coal"));
  f.state->onSetMode.emit("inventory", true);
  EXPECT_EQ(h.tabs()->pressedTab(), "MapTab") << "the first tab is remembered from the start";
  EXPECT_TRUE(shown(h.mapPanel()));
  EXPECT_FALSE(shown(h.statsPanel()));
  EXPECT_TRUE(shown(coal->nameLabel()));
  EXPECT_EQ(coal->nameLabel()->text(), coal->displayName);

  h.tabs()->selectTabByName("StatsTab");
  EXPECT_FALSE(shown(h.mapPanel()));
  EXPECT_EQ(h.mapPanel()->tiles()->childCount(), 0u) << "the map is cleared";
  EXPECT_TRUE(shown(h.statsPanel()));
  EXPECT_TRUE(shown(coal->nameLabel())) << "names stay shown";
  // The expected numbers are counted from the player's own stats, so adding a stat to the records
  // does not break the test. Stats of type "player" belong to the small cards and the other types
  // to the large ones.
  size_t expected = 0, expectedLarge = 0;
  // The conditional yields one of the two counters itself and not a copy, so the increment lands
  // in the chosen one.
  for (const auto& [stat, v] : f.state->stats)
    if (stat->show_in_stats) (stat->type == "player" ? expected : expectedLarge) += 1;
  EXPECT_EQ(h.statCards.size(), expected);
  EXPECT_EQ(h.statLargeCards.size(), expectedLarge);
  // Without this, a state with no stats to show would let the comparisons above pass as 0 against
  // 0.
  EXPECT_GT(expected, 0u);

  f.state->onSetMode.emit("inventory", false);
  EXPECT_TRUE(h.statCards.empty());
  EXPECT_FALSE(shown(coal->nameLabel()));
  f.state->onSetMode.emit("inventory", true);
  EXPECT_FALSE(h.statCards.empty()) << "the remembered stats tab builds the cards again";
}

TEST(HudLayer, TheFrameRateTextFollowsTheSetting) {
  HudFixture f;
  EXPECT_FALSE(shown(f.hud->fpsLabel()));
  // The fixture's settings object stays untouched here, so the label has to take the value from
  // the signal's second argument.
  f.globals.services.onSettingChanged.emit("showfps", Json(true));
  EXPECT_TRUE(shown(f.hud->fpsLabel()));
  // seconds(1.1) runs int(66.5) = 66 frames of 1/60 s, a little more than one second of game time.
  // The expected 60 is the rate of these steps.
  f.seconds(1.1);
  EXPECT_EQ(f.hud->fpsLabel()->text(), "FPS: 60");
  f.globals.services.onSettingChanged.emit("showfps", Json(false));
  EXPECT_FALSE(shown(f.hud->fpsLabel()));
}

// Hiding works in one direction only: neither clearing the capture flag nor releasing the key
// shows anything. What brings the parts back is a change of mode, so the test opens and closes the
// bag each time it needs them again.
TEST(HudLayer, HiddenForCaptureUntilTheLayerShowsItsPartsAgain) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  // The fixture's mediaCapture service reads this object at each call, so the assignment is enough
  // to change its answer. The frame gives the layer the chance to ask.
  f.media["show_HUD"] = false;
  f.frame();
  // Looks at the layer's direct children, whatever they are, so a panel added later is covered
  // too. Children that are no canvas items have no visibility and are skipped.
  for (const auto& c : h.children())
    if (auto* item = dynamic_cast<engine::CanvasItem*>(c.get())) {
      EXPECT_FALSE(item->isVisible()) << item->name();
    }
  f.media["show_HUD"] = true;
  f.frame();
  EXPECT_FALSE(shown(h.centerPanel())) << "nothing comes back by itself";

  f.state->onSetMode.emit("inventory", true);
  f.state->onSetMode.emit("inventory", false);
  EXPECT_TRUE(shown(h.centerPanel()));
  // The key counts as held until the matching event with false further down, so the frame in
  // between runs with it pressed.
  key(f, game::HudLayer::HIDE_KEY, true);
  f.frame();
  EXPECT_FALSE(shown(h.centerPanel())) << "held, the key hides the display";
  key(f, game::HudLayer::HIDE_KEY, false);
  f.frame();
  EXPECT_FALSE(shown(h.centerPanel())) << "releasing it brings nothing back";
  f.state->onSetMode.emit("inventory", true);
  f.state->onSetMode.emit("inventory", false);
  // This frame matters: if the layer still took the key for held or the capture flag for set, it
  // would hide the parts again here.
  f.frame();
  for (engine::CanvasItem* c : {(engine::CanvasItem*)h.centerPanel(), (engine::CanvasItem*)h.taskbarPanel(),
                                (engine::CanvasItem*)h.toolbar(), (engine::CanvasItem*)h.directionMarkerLayer()})
    EXPECT_TRUE(shown(c)) << c->name();
  EXPECT_FALSE(shown(h.inventoryPanel())) << "the item counters' container is not shown again";
}

TEST(HudLayer, ItemCountersAreMadeOnceInOrderOfFirstReport) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  // The panel may hold other children from the start, so both the count and the index below are
  // relative to this number.
  const size_t before = h.inventoryPanel()->childCount();
  // Three reports concern two blocks: gold with 2, iron with 1, then gold again with 1. That makes
  // two cards, gold first, and the second gold report adds to the existing counter, 2 + 1 = 3.
  f.state->onAddItem.emit(f.block("ore_gold"), 2);
  f.state->onAddItem.emit(f.block("ore_iron"), 1);
  f.state->onAddItem.emit(f.block("ore_gold"), 1);
  ASSERT_EQ(h.inventoryPanel()->childCount(), before + 2);
  EXPECT_EQ(h.inventoryPanel()->child(before)->name(), "ore_gold");
  EXPECT_EQ(h.itemCards.at(f.block("ore_gold"))->countLabel()->text(), "3");
}

// The column has to make room for wider cards by moving left and return when they shrink. The test
// widens it first with a change label and then with the item names, and measures the right edge
// each time.
TEST(HudLayer, ItemCountersStayOnScreenWhileTheirNamesShow) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  engine::Control* panel = h.inventoryPanel();
  f.state->onAddItem.emit(f.block("ore_gold"), 500);
  f.state->onAddItem.emit(f.block("block_polished"), 20);
  f.frame();
  // Taken after a frame, when the column has been placed for bare counters. The later comparisons,
  // further left with names and back without them, both refer to this value.
  const float rest = panel->position().x;
  // Gives the right edge of the widest visible card, as the panel's x plus the card's x plus its
  // width. Hidden cards are skipped, and with no visible card the result is 0, which passes the
  // limit of 640.
  auto rightmost = [&] {
    float right = 0;
    for (auto& c : panel->children())
      if (auto* card = dynamic_cast<engine::Control*>(c.get()); card && card->isVisible())
        right = std::max(right, panel->position().x + card->position().x + card->size().x);
    return right;
  };
  EXPECT_LE(rightmost(), 640.0f);

  // A change label while mining, then the names while the bag's map is open.
  f.state->onAddItem.emit(f.block("block_polished"), 12);
  f.frame();
  f.frame();
  EXPECT_LE(rightmost(), 640.0f) << "the change label \"+12 Block Polished\"";
  // Lets 240 frames pass so that the change label is gone, and the width measured next comes from
  // the names.
  f.seconds(4);
  f.state->onSetMode.emit("inventory", true);
  h.tabs()->selectTabByName("MapTab");
  f.frame();
  f.frame();
  const auto* card = h.itemCards.at(f.block("block_polished"));
  ASSERT_TRUE(shown(card->nameLabel()));
  EXPECT_LT(panel->position().x, rest) << "the column grows to the left";
  EXPECT_LE(rightmost(), 640.0f);

  f.state->onSetMode.emit("inventory", false);
  f.frame();
  f.frame();
  // Compared as floats with a small tolerance, since the column's place is computed anew and need
  // not match to the last bit.
  EXPECT_FLOAT_EQ(panel->position().x, rest) << "and goes back once the names hide";
}

// The tabs lie between the map's zoom button on the left and the item counters on the right. As
// the picture narrows, that gap shrinks while the names keep the counters wide, so both neighbours
// are checked at each size.
TEST(HudLayer, TheBagsTabsStandClearOfTheNamedCountersOnANarrowPicture) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  for (const char* b : {"ore_gold", "block_polished", "wall_box"}) f.state->onAddItem.emit(f.block(b), 20);
  f.seconds(4);
  f.state->onSetMode.emit("inventory", true);
  h.tabs()->selectTabByName("MapTab");
  // The same open bag is resized in place, from 640 down to 400 wide, so the layout has to follow
  // the new size without the bag being opened again.
  for (const Vec2 picture : {Vec2{640, 360}, Vec2{480, 270}, Vec2{400, 225}}) {
    f.tree.setViewportSize(picture);
    f.frame();
    f.frame();
    const engine::Rect2 tabs = h.tabs()->screenRect(), counters = h.inventoryPanel()->screenRect();
    const engine::Rect2 zoom = h.mapPanel()->zoomButton()->screenRect();
    // Only the default picture has an exact place for the tabs. On the narrower ones the order
    // counts: the zoom button ends, then the tabs, then the counters, and edges may touch.
    if (picture.x == 640) {
      EXPECT_EQ(tabs.position, Vec2(230, 4)) << "in the middle of the top edge";
    }
    EXPECT_LE(tabs.end().x, counters.position.x) << picture.x << ": tabs over the counters";
    EXPECT_GE(tabs.position.x, zoom.end().x) << picture.x << ": tabs over the zoom button";
  }
}

TEST(HudLayer, TheAchievementDescriptionLeavesTheItemCountersUncovered) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  for (const char* b : {"ore_gold", "ore_coal", "ore_iron", "rock", "wall_box", "block_polished"})
    f.state->onAddItem.emit(f.block(b), 7);
  f.state->onSetMode.emit("inventory", true);
  h.tabs()->selectTabByName("AchievementsTab");
  f.frame();
  f.frame();
  // Looked up by node name and cast, so a renamed node or one that is no control gives null and
  // stops the test at the assertion instead of crashing below it.
  auto* description = dynamic_cast<engine::Control*>(h.getNode("AchievementDescriptionPanel"));
  ASSERT_TRUE(description);
  ASSERT_TRUE(shown(h.inventoryPanel()));
  const engine::Rect2 counters = h.inventoryPanel()->rect(), panel = description->rect();
  // Guards the comparison below: a column without height could hardly be covered, and the test
  // would then pass without showing anything.
  EXPECT_GT(counters.size.y, 60.0f) << "six counters";
  // Two rectangles are apart when one ends before the other begins on at least one axis. Touching
  // counts as apart: a description that ends at x 400 beside counters that start at x 400 passes.
  const bool apart = panel.position.x + panel.size.x <= counters.position.x ||
                     counters.position.x + counters.size.x <= panel.position.x ||
                     panel.position.y + panel.size.y <= counters.position.y ||
                     counters.position.y + counters.size.y <= panel.position.y;
  EXPECT_TRUE(apart) << "description at x " << panel.position.x << ", counters from x " << counters.position.x;
  // Rules out making room by pushing the description over the left edge of the picture.
  EXPECT_GE(panel.position.x, 0.0f);
}

// A task names its display effects in animation_1 and animation_2, and starting or finishing it
// runs them. The test starts three tasks in a row on one display, so each part begins with what
// the one before left behind.
TEST(HudLayer, TaskEffectsRunOnStartAndFinish) {
  HudFixture f;
  game::HudLayer& h = *f.hud;
  game::TaskData task;
  task.name = "effects";
  task.animation_1 = "hide_center";
  task.animation_2 = "hide_inv";
  f.state->startTask(&task);
  EXPECT_FALSE(shown(h.centerPanel()));
  EXPECT_TRUE(shown(h.centerPanel()->tutorialHint()));
  EXPECT_FALSE(shown(h.inventoryButton()));
  // A change of mode shows the centre panel whatever the task did to it, while the hint keeps its
  // own visibility.
  f.state->onSetMode.emit("inventory", true);
  f.state->onSetMode.emit("inventory", false);
  EXPECT_TRUE(shown(h.centerPanel())) << "closing the bag shows the centre panel again";
  EXPECT_TRUE(shown(h.centerPanel()->tutorialHint())) << "the hint stays";

  game::TaskData tut;
  tut.name = "tut";
  tut.animation_1 = "hide_tut";
  f.state->startTask(&tut);
  // The hint is looked at only after both the start and the finish, so this part fixes the final
  // result and not which of the two steps hides it.
  f.state->finishTask();
  EXPECT_FALSE(shown(h.centerPanel()->tutorialHint()));

  game::TaskData map;
  map.name = "map";
  map.animation_1 = "hide_map";
  map.animation_2 = "blink_inv";
  f.state->startTask(&map);
  // The bag has been opened with no tab chosen by the test, so the start tab MapTab was still
  // pressed; the change to this one comes from the task.
  EXPECT_EQ(h.tabs()->pressedTab(), "AchievementsTab");
  EXPECT_FALSE(h.inventoryButton()->isAnimating) << "blink_inv does nothing while the bag is closed";
}

TEST(HudLayer, TheBagButtonFliesInBlinksAndStopsWhenTheBagOpens) {
  HudFixture f;
  game::InventoryButton* b = f.hud->inventoryButton();
  // The resting place, read before the flight begins. The button has to return to exactly this
  // position.
  const Vec2 home = b->position();
  game::TaskData task;
  task.name = "fly";
  task.animation_1 = "move_inv";
  // Hidden first, so that its being visible right after the start shows that the effect itself
  // brings it back.
  b->hide();
  f.state->startTask(&task);
  EXPECT_TRUE(shown(b));
  EXPECT_EQ(b->position(), Vec2(300, 165));
  b->animateFrom({0, 0});  // a second fly-in meanwhile is ignored
  EXPECT_EQ(b->position(), Vec2(300, 165));
  // 42 frames, enough for the flight to end and the blinking to begin, which the enlarged scale
  // shows.
  f.seconds(0.7);
  EXPECT_EQ(b->position(), home);
  EXPECT_EQ(b->scale(), Vec2(1.5f, 1.5f));
  // At rest the button covers 60 x 22 from (576, 334). Enlarged by 1.5 to 90 x 33 from that same
  // corner it would reach x 666 and y 367, outside the picture, so the enlarged rectangle has to
  // extend up and to the left.
  const engine::Rect2 blinking = b->screenRect();
  EXPECT_LE(blinking.position.x + blinking.size.x, 640) << "the enlarged button stays on screen";
  EXPECT_LE(blinking.position.y + blinking.size.y, 360);
  // ...and clear of the touch controls' toggle above it.
  const engine::Rect2 toggle = f.hud->touchToggle()->screenRect();
  EXPECT_FALSE(blinking.intersects(toggle)) << "toggle at " << toggle.position.x << "," << toggle.position.y;
  EXPECT_FALSE(f.hud->jetpackButton()->screenRect().intersects(toggle));
  bool dimmed = false;
  // Blinking changes the opacity over time, so no single frame is sure to be a dim one. The loop
  // samples half a second and keeps a hit from any frame.
  for (int i = 0; i < 30; ++i) {
    f.frame();
    dimmed |= b->modulate().a < 0.5f;
  }
  EXPECT_TRUE(dimmed);
  f.state->onSetMode.emit("inventory", true);
  f.seconds(0.25);
  EXPECT_FLOAT_EQ(b->modulate().a, 1);
  EXPECT_EQ(b->scale(), Vec2(1, 1));
}

TEST(HudLayer, TheNotifyTradeOpensTheBagOnTheAchievementsTab) {
  HudFixture f;
  f.state->openAchievements();
  EXPECT_EQ(f.state->mode, "inventory");
  EXPECT_TRUE(shown(f.hud->achievementsPanel()));
  EXPECT_EQ(f.hud->tabs()->pressedTab(), "AchievementsTab");
  // Checks the path by node names apart from the accessors above, because a renamed node would
  // break lookups by path while the accessors went on working.
  EXPECT_EQ(f.hud->getNode("Bag/TabContainer/AchievementsTab") != nullptr, true);
}

TEST(HudLayer, TheReportNamesTheShownPanelsAndTheCentreTexts) {
  HudFixture f;
  f.setStat("fuel", 40);
  f.state->onDisplayMessage.emit("hello");
  const Json d = f.hud->describe();
  const Json& panels = d["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "CenterPanel"), panels.end());
  EXPECT_EQ(std::find(panels.begin(), panels.end(), "Bag"), panels.end());
  // Collected over all entries, so the order of the centre texts and any further ones among them
  // do not matter.
  bool warning = false, message = false;
  for (const Json& l : d["center"]) {
    warning |= l["text"] == "CRITICAL";
    message |= l["text"] == "hello";
  }
  EXPECT_TRUE(warning);
  EXPECT_TRUE(message);
  f.state->onSetMode.emit("inventory", true);
  f.hud->tabs()->selectTabByName("MapTab");
  // Copied into an object of its own, because the report is a temporary here and a reference into
  // it would dangle. Above, the reference is fine since d outlives it.
  const Json bag = f.hud->describe()["panels"];
  EXPECT_NE(std::find(bag.begin(), bag.end(), "MapPanel"), bag.end());
}

TEST(HudLayer, TouchButtonsFeedThePreparedActions) {
  // Built without a display, because the layer here needs a context with settings in it. f.hud
  // therefore stays null, and the test works with its own pointer.
  HudFixture f(false);
  game::Settings::Options o;
  o.userDataDir = f.content.tmp + "/touch";
  o.downloadsDir = f.content.tmp + "/touch-dl";
  o.resDir = std::string(KORVAN_SOURCE_DIR) + "/res";
  game::Settings settings(o);
  settings.start();
  std::vector<std::string> fed;
  // Records each event as its action and direction instead of passing it on, so the order and
  // number of events can be compared at the end.
  settings.injectEvent = [&](const engine::InputEvent& e) { fed.push_back(e.action + (e.pressed ? " down" : " up")); };
  settings.virt_buttons_visible = false;
  game::HudContext ctx = f.context();
  ctx.settings = &settings;
  auto* hud = f.tree.root()->getNode("GameRoot")->makeChild<game::HudLayer>(ctx);
  f.frame();
  EXPECT_EQ(hud->touchToggle()->text(), "OFF");
  EXPECT_FALSE(hud->touchButtons()->isVisible());
  hud->touchToggle()->press();
  EXPECT_TRUE(settings.virt_buttons_visible);
  EXPECT_EQ(hud->touchToggle()->text(), "ON");
  EXPECT_TRUE(hud->touchButtons()->isVisible());
  EXPECT_TRUE(hud->jetpackButton()->isVisible());
  // The layer makes its jetpack button known through the shared globals, so code outside the
  // display can reach it.
  EXPECT_EQ(f.globals.jetpack_control.get(), hud->jetpackButton());

  hud->touchButtonDown(0);
  hud->touchButtonDown(0);  // twice without a release: a press, then a release
  hud->touchButtonUp(0);    // already released: nothing
  hud->touchButtonDown(1);
  hud->touchButtonUp(1);
  // Five calls give four events: the first press of button 0 sends down, the second sends up, its
  // release sends nothing, and button 1 sends a plain pair.
  EXPECT_EQ(fed, (std::vector<std::string>{"INTERACT down", "INTERACT up", "SECONDARY down", "SECONDARY up"}));
}

TEST(HudLayer, TheInventoryActionPressesTheBagButton) {
  HudFixture f;
  // Captured by reference, so the service answers true for the first frame and false for the
  // second, as it would for a single key press. Answering true twice would press the bag button
  // again and close the bag.
  bool pressed = true;
  f.globals.services.isActionJustPressed = [&](std::string_view a) { return pressed && a == "INVENTORY"; };
  f.frame();
  EXPECT_EQ(f.state->mode, "inventory");
  pressed = false;
  f.frame();
  EXPECT_EQ(f.state->mode, "inventory");
}

TEST(HudLayer, ThePixelFontServesLatinLanguagesOnly) {
  HudFixture f;
  const std::string pixel = f.ui->theme().hudFontPath();
  EXPECT_EQ(f.hud->centerPanel()->fontOverride(), pixel);
  // An empty override leaves the choice of font to the theme. The step to German afterwards shows
  // that the pixel font returns, this time checked on another panel.
  f.globals.services.onSettingChanged.emit("lang", Json("ja"));
  EXPECT_EQ(f.hud->centerPanel()->fontOverride(), "") << "the theme's face, which has the Japanese letters";
  f.globals.services.onSettingChanged.emit("lang", Json("de"));
  EXPECT_EQ(f.hud->taskbarPanel()->fontOverride(), pixel);
}

TEST(HudLayer, TheTouchControlsAtTheRightEdgeLeaveEachOtherUncoveredInEveryLanguage) {
  HudFixture f;
  // Shown, as they are by default on a first start.
  dynamic_cast<engine::Control*>(f.hud->getNode("TouchButtons"))->show();
  f.hud->jetpackButton()->show();
  for (const char* lang : {"en", "de", "et", "ja", "ru"}) {
    // As the game's theme does: Japanese takes the CJK face, the others the standard one.
    f.ui->theme().setUseCjkFont(std::string(lang) == "ja");
    // The face is chosen before the theme and then the layer hear of the new language, so that
    // captions measured in answer to either already use it.
    f.ui->theme().languageChanged();
    f.globals.services.onSettingChanged.emit("lang", Json(lang));
    f.frame();
    f.frame();  // placed by the caption sizes that the language gives
    // Within this loop the name hides the function shown(). The list holds each touch button and
    // the three neighbours at the right edge, with their names for the messages.
    std::vector<std::pair<std::string, engine::Rect2>> shown;
    for (const auto& b : f.hud->getNode("TouchButtons")->children())
      if (auto* c = dynamic_cast<engine::Control*>(b.get())) shown.emplace_back(c->name(), c->screenRect());
    shown.emplace_back("jetpack", f.hud->jetpackButton()->screenRect());
    shown.emplace_back("toggle", f.hud->touchToggle()->screenRect());
    shown.emplace_back("bag", f.hud->inventoryButton()->screenRect());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_LE(shown[i].second.end().y, 360) << lang << " " << shown[i].first;
      // Starting at i + 1 compares each pair once and no rectangle with itself, which would
      // overlap by definition.
      for (size_t k = i + 1; k < shown.size(); ++k)
        EXPECT_FALSE(shown[i].second.intersects(shown[k].second))
            << lang << ": " << shown[i].first << " " << shown[i].second.position.y << "+" << shown[i].second.size.y
            << " over " << shown[k].first << " " << shown[k].second.position.y << "+" << shown[k].second.size.y;
    }
  }
}

TEST(HudLayer, ThePanelsKeepToTheirEdgesOnEveryPictureSize) {
  HudFixture f;
  // Hidden panels are laid out when they show: show them all.
  for (engine::Control* c : std::initializer_list<engine::Control*>{f.hud->achievementDescriptionPanel(), f.hud->buildPanel(), f.hud->buildBar(), f.hud->infoPanel()})
    c->show();
  f.frame();
  struct Placed {
    const char* name;
    engine::Control* control;
    engine::Rect2 base;  // on the default picture of 640 x 360
  };
  // Measured after the frame above, while the picture still has its default size. These rectangles
  // are the reference for the sizes and places below, so they have to be taken before the first
  // resize.
  const std::vector<Placed> panels = {
      {"centre", f.hud->centerPanel(), f.hud->centerPanel()->screenRect()},
      {"toolbar", f.hud->toolbar(), f.hud->toolbar()->screenRect()},
      {"counters", f.hud->inventoryPanel(), f.hud->inventoryPanel()->screenRect()},
      {"bag button", f.hud->inventoryButton(), f.hud->inventoryButton()->screenRect()},
      {"info", f.hud->infoPanel(), f.hud->infoPanel()->screenRect()},
      {"tabs", f.hud->tabs(), f.hud->tabs()->screenRect()},
      {"description", f.hud->achievementDescriptionPanel(), f.hud->achievementDescriptionPanel()->screenRect()},
      {"construction", f.hud->buildPanel(), f.hud->buildPanel()->screenRect()},
      {"build bar", f.hud->buildBar(), f.hud->buildBar()->screenRect()},
  };
  // Where the default layout puts them: the fuel bar at the bottom's middle, the counters and
  // the bag button at the right edge.
  EXPECT_EQ(panels[0].base.position, Vec2(220, 326));
  // A margin of 4 is left to the right edge at 640. The bag button ends at 576 + 60 = 636 as well,
  // and at 334 + 22 = 356 it keeps the same margin to the bottom.
  EXPECT_FLOAT_EQ(panels[2].base.end().x, 636);
  EXPECT_EQ(panels[3].base, engine::Rect2(576, 334, 60, 22));
  // One picture is smaller, one only wider and one only taller, so the two axes are tested apart.
  // The default comes last, and there every checked position must be the first one again, without
  // drift.
  for (const Vec2 picture : {Vec2{480, 270}, Vec2{800, 360}, Vec2{640, 400}, Vec2{640, 360}}) {
    f.tree.setViewportSize(picture);
    f.frame();
    f.frame();
    // Negative on a smaller picture: 480 x 270 gives (-160, -90). The fuel bar then belongs at
    // (220 - 80, 326 - 90) = (140, 236) and the bag button at (576 - 160, 334 - 90) = (416, 244).
    const Vec2 grown = picture - Vec2{640, 360};
    for (const Placed& p : panels) {
      const engine::Rect2 r = p.control->screenRect();
      EXPECT_EQ(r.size, p.base.size) << p.name << " on " << picture.x << "x" << picture.y;
      EXPECT_GE(r.position.x, 0) << p.name << " on " << picture.x << "x" << picture.y;
      EXPECT_GE(r.position.y, 0) << p.name << " on " << picture.x << "x" << picture.y;
      EXPECT_LE(r.end().x, picture.x) << p.name << " on " << picture.x << "x" << picture.y;
      EXPECT_LE(r.end().y, picture.y) << p.name << " on " << picture.x << "x" << picture.y;
    }
    // The fuel bar stays in the middle of the bottom, the bag button in the corner.
    EXPECT_EQ(f.hud->centerPanel()->screenRect().position, (panels[0].base.position + Vec2{grown.x / 2, grown.y}));
    EXPECT_EQ(f.hud->inventoryButton()->screenRect().position, panels[3].base.position + grown);
    // The toolbar follows the bottom edge only; its distance from the left edge stays the same on
    // each picture.
    EXPECT_EQ(f.hud->toolbar()->screenRect().position, (panels[1].base.position + Vec2{0, grown.y}));
  }
}
