#include "game/hud/HudLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/hud/AchievementsPanel.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/ConstructionPanel.h"
#include "game/hud/ConstructionWeaponPanel.h"
#include "game/hud/DirectionMarker.h"
#include "game/hud/HudNodes.h"
#include "game/hud/InfoPanel.h"
#include "game/hud/InventoryButton.h"
#include "game/hud/MachinePanel.h"
#include "game/hud/ItemCard.h"
#include "game/hud/MapPanel.h"
#include "game/hud/MessageLabel.h"
#include "game/hud/OverlayDeath.h"
#include "game/hud/OverlayHit.h"
#include "game/hud/OverlayResist.h"
#include "game/hud/StatCard.h"
#include "game/hud/TaskbarPanel.h"
#include "game/hud/Toolbar.h"
#include "game/machines/Machine.h"
#include "game/player/PlayerServices.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"

namespace game {

using engine::Vec2;

namespace {
// The HUD is laid out on the default picture of 640 x 360; each panel is pinned to the edge or
// centre line it belongs to, so a smaller picture ("480x270") or a wider window keeps it on screen.
constexpr Vec2 HUD_BASE{640, 360};
// The bag button flies in from just above the middle of the screen.
constexpr Vec2 BAG_FLY_FROM_CENTRE{-20, -15};
constexpr int HUD_FONT_SIZE = 8;
// The item counters' column: its right edge and its width without names.
constexpr float INVENTORY_RIGHT = 636;
constexpr float INVENTORY_WIDTH = 76;
// The bag's tabs at the top.
constexpr float TABS_WIDTH = 180, TABS_TOP = 4, TABS_HEIGHT = 14;

// Keeps the control where the base layout puts it relative to the point (ax, ay) of the screen
// (fractions of its size), growing right and down as before when its content needs more room.
void pin(engine::Control* c, float ax, float ay, engine::Grow horizontal = engine::Grow::End) {
  const engine::Rect2 r = c->rect();
  const float x = ax * HUD_BASE.x, y = ay * HUD_BASE.y;
  c->setAnchors(ax, ay, ax, ay);
  c->setOffsets(r.position.x - x, r.position.y - y, r.position.x + r.size.x - x, r.position.y + r.size.y - y);
  c->setGrow(horizontal, engine::Grow::End);
}
}  // namespace

HudLayer::HudLayer(HudContext ctx) : engine::CanvasLayer("HudLayer", 10), m_ctx(std::move(ctx)) { build(); }

HudLayer::~HudLayer() = default;

void HudLayer::build() {
  m_death = makeChild<OverlayDeath>();
  m_hit = makeChild<OverlayHit>(m_ctx);
  m_resist = makeChild<OverlayResist>(m_ctx);

  m_markers = makeChild<engine::Control>("DirectionMarkers");
  m_markers->setAnchorsPreset(engine::AnchorPreset::FullRect);
  m_markers->setMouseFilter(engine::MouseFilter::Ignore);

  m_fps = makeChild<engine::Label>("FPSLabel", "FPS: 0");
  m_fps->setTranslate(false);
  m_fps->setRect({{4, 2}, {60, 10}});
  m_fps->hide();

  m_center = makeChild<CenterPanel>(m_ctx);
  pin(m_center, 0.5f, 1);


  m_taskbar = makeChild<TaskbarPanel>(m_ctx);
  m_taskbar->setRect({{4, 40}, {190, 0}});

  m_toolbar = makeChild<Toolbar>(PromptContext{m_ctx.settings, m_ctx.game});
  m_toolbar->setRect({{4, 322}, {0, 0}});
  pin(m_toolbar, 0, 1);

  m_info = makeChild<InfoPanel>(m_ctx);
  m_info->setPosition({245, 0});
  pin(m_info, 0.5f, 0);

  m_machinePanel = makeChild<MachinePanel>(m_ctx);
  machinePanel = m_machinePanel;
  m_buildPanel = makeChild<ConstructionPanel>(m_ctx);
  m_buildPanel->hide();
  pin(m_buildPanel, 0.5f, 0);
  constructionPanel = m_buildPanel;
  m_buildBar = makeChild<ConstructionWeaponPanel>(m_ctx);
  m_buildBar->hide();
  pin(m_buildBar, 0.5f, 0);
  constructionWeaponPanel = m_buildBar;

  m_backdrop = makeChild<engine::ColorRect>("InventoryBackdrop", engine::Color{0.02f, 0.03f, 0.05f, 0.93f});
  m_backdrop->setAnchorsPreset(engine::AnchorPreset::FullRect);

  m_bag = makeChild<engine::Control>("Bag");
  m_bag->setAnchorsPreset(engine::AnchorPreset::FullRect);
  m_bag->setMouseFilter(engine::MouseFilter::Ignore);
  m_map = m_bag->makeChild<MapPanel>(m_ctx);
  auto* stats = m_bag->makeChild<engine::GridContainer>("StatsPanel");
  stats->setColumns(3);
  stats->setRect({{40, 40}, {400, 0}});
  stats->setMouseFilter(engine::MouseFilter::Ignore);
  m_stats = stats;
  auto* large = m_bag->makeChild<engine::HBox>("LargeStatsPanel");
  large->setSeparation(12);
  large->setRect({{40, 200}, {400, 0}});
  large->setMouseFilter(engine::MouseFilter::Ignore);
  m_largeStats = large;
  m_achievements = m_bag->makeChild<AchievementsPanel>(m_ctx);
  m_tabs = m_bag->makeChild<engine::TabContainer>("TabContainer");
  m_tabs->setRect({{(HUD_BASE.x - TABS_WIDTH) / 2, TABS_TOP}, {TABS_WIDTH, TABS_HEIGHT}});
  pin(m_tabs, 0.5f, 0);
  for (const char* tab : {"MapTab", "StatsTab", "AchievementsTab"}) {
    auto page = std::make_unique<engine::Control>(tab);
    page->setMouseFilter(engine::MouseFilter::Ignore);
    m_tabs->addPage(std::move(page));
  }
  m_tabs->onTabChanged.connect(this, [this](const std::string& tab, const std::string&) { tabChanged(tab); });

  m_description = makeChild<engine::ColorRect>("AchievementDescriptionPanel", engine::Color{0.06f, 0.07f, 0.1f, 0.95f});
  // Left of the item counters, which stay shown in the bag.
  m_description->setRect({{INVENTORY_RIGHT - INVENTORY_WIDTH - 4 - 170, 30}, {170, 130}});
  m_description->setMouseFilter(engine::MouseFilter::Stop);
  pin(m_description, 1, 0);
  auto* vertical = m_description->makeChild<engine::VBox>("Vertical");
  vertical->setRect({{4, 4}, {162, 60}});
  vertical->setSeparation(2);
  vertical->makeChild<engine::Label>("Title")->setTranslate(false);
  auto* desc = vertical->makeChild<engine::Label>("Desc");
  desc->setTranslate(false);
  desc->setAutowrap(true);
  m_description->makeChild<engine::ColorRect>("SteamIcon", engine::Color{0.4f, 0.6f, 0.9f, 1})->setRect({{156, 4}, {8, 8}});
  auto* icon = m_description->makeChild<engine::TextureRect>("Icon");
  icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
  icon->setRect({{4, 79}, {16, 16}});
  auto* accept = m_description->makeChild<engine::Button>("Button", "HUD_ACCEPT");
  accept->setRect({{100, 108}, {64, 16}});
  accept->onPressed.connect(this, [this] { acceptAchievement(); });
  m_achievements->setDescriptionPanel(m_description);

  // Above the bag: the counters name their resources while the map or stats are open.
  auto* inventory = makeChild<engine::VBox>("InventoryPanel");
  inventory->setSeparation(1);
  inventory->setRect({{INVENTORY_RIGHT - INVENTORY_WIDTH, 4}, {INVENTORY_WIDTH, 0}});
  inventory->setMouseFilter(engine::MouseFilter::Ignore);
  // The counters' names and change labels widen the column: it grows to the left, so its
  // right edge stays on the screen, and narrows back when they are gone.
  pin(inventory, 1, 0, engine::Grow::Auto);
  m_inventory = inventory;

  m_bagButton = makeChild<InventoryButton>(m_ctx);
  m_bagButton->setRect({{576, 334}, {60, 22}});
  // Blinking scales it by 1.5: it grows from the screen's corner inwards.
  m_bagButton->setScalePivot({1, 1});
  m_bagButton->onPressed.connect(this, [this] { inventoryButtonPressed(); });
  pin(m_bagButton, 1, 1);

  // Touch controls; each action button carries its index into the prepared actions.
  m_touchToggle = makeChild<engine::Button>("Button", "OFF");
  m_touchToggle->setTranslate(false);
  // The touch controls at the right edge stay on screen when a language's words are longer.
  // It stands clear of the bag button's blink, which grows that button by half from the corner.
  m_touchToggle->setAnchors(1, 1, 1, 1);
  m_touchToggle->setOffsets(-34, -52, -4, -38);
  m_touchToggle->onPressed.connect(this, [this] { toggleTouchButtons(); });
  auto* row = makeChild<engine::VBox>("TouchButtons");
  row->setSeparation(2);
  row->setAnchors(1, 0, 1, 0);
  row->setOffsets(-80, 170, -4, 170);
  const std::pair<int, const char*> touch[] = {{0, "INTERACT"}, {5, "TAKE"}, {7, "NEXT"}, {8, "PREVIOUS"}, {9, "OPENMENU"}};
  for (auto [index, action] : touch) {
    auto* b = row->makeChild<engine::Button>(std::string("Touch_") + action, action);
    b->setCustomMinimumSize({76, 14});
    b->onButtonDown.connect(this, [this, i = index] { touchButtonDown(i); });
    b->onButtonUp.connect(this, [this, i = index] { touchButtonUp(i); });
  }
  m_touchButtons = row;
  m_jetpackButton = makeChild<engine::Button>("Button_Secondary", "HUD_JETPACK");
  m_jetpackButton->setAnchors(1, 0, 1, 0);
  m_jetpackButton->setOffsets(-80, 278, -4, 302);
  m_jetpackButton->onButtonDown.connect(this, [this] { touchButtonDown(1); });
  m_jetpackButton->onButtonUp.connect(this, [this] { touchButtonUp(1); });
}

void HudLayer::virt_buttons_check() {
  const bool on = m_ctx.settings && m_ctx.settings->virt_buttons_visible;
  m_touchToggle->setText(on ? "ON" : "OFF");
  m_touchButtons->setVisible(on);
  m_jetpackButton->setVisible(on);
}

void HudLayer::toggleTouchButtons() {
  if (m_ctx.settings) m_ctx.settings->virt_buttons_visible = !m_ctx.settings->virt_buttons_visible;
  virt_buttons_check();
}

void HudLayer::touchButtonDown(int index) {
  Settings* s = m_ctx.settings;
  if (!s || index < 0 || size_t(index) >= s->my_actions.size()) return;
  // A second press without a release in between releases.
  s->injectMyAction(size_t(index), !s->my_actions[size_t(index)].pressed);
}

void HudLayer::touchButtonUp(int index) {
  Settings* s = m_ctx.settings;
  if (!s || index < 0 || size_t(index) >= s->my_actions.size()) return;
  if (s->my_actions[size_t(index)].pressed) s->injectMyAction(size_t(index), false);
}

void HudLayer::ready() {
  if (m_started) return;
  m_started = true;
  engine::UiRoot* ui = nullptr;
  for (const auto& c : children())
    if (auto* ctl = dynamic_cast<engine::Control*>(c.get())) {
      ui = ctl->uiRoot();
      if (ui) break;
    }
  applyFont(m_ctx.setting("lang"));
  if (!m_ctx.translate && ui) {
    engine::Theme* theme = &ui->theme();
    m_ctx.translate = [theme](std::string_view key) { return theme->tr(key); };
  }

  m_backdrop->hide();
  m_bag->hide();
  m_info->hide();
  m_description->hide();
  m_center->tutorialHint()->hide();
  m_map->hide();
  m_stats->hide();
  m_largeStats->hide();
  m_achievements->hide();
  infoPanelLeftSize = {m_info->leftBackground()->position().x, m_info->leftBackground()->size().x};
  infoPanelRightSize = {m_info->rightBackground()->position().x, m_info->rightBackground()->size().x};
  if (m_ctx.globals) {
    m_ctx.globals->jetpack_control = engine::Ref<engine::Node>(m_jetpackButton);
    m_ctx.globals->onAddDirectionMarker.connect(this, [this](const std::string& id, Vec2 p, int t, int c, bool h) {
      onAddDirectionMarker(id, p, t, c, h);
    });
    m_ctx.globals->onRemoveDirectionMarker.connect(this, [this](const std::string& id) { onRemoveDirectionMarker(id); });
    m_ctx.globals->services.onSettingChanged.connect(
        this, [this](const std::string& s, const engine::Json& v) { onSettingChanged(s, v); });
  }
  virt_buttons_check();
  const engine::Json showfps = m_ctx.setting("showfps");
  m_fps->setVisible(showfps.is_boolean() && showfps.get<bool>());
  connectPlayer();
}

void HudLayer::connectPlayer() {
  playerStateComp = m_ctx.localState();
  PlayerStateComp* s = playerStateComp;
  m_center->bind(s);
  m_death->bind(s);
  m_hit->bind(s);
  m_resist->bind(s);
  m_toolbar->bind(s);
  m_taskbar->bind(s);
  if (!s) return;
  s->onUpdateItem.connect(this, [this](const BlockData* b, int n) { onUpdateItem(b, n); });
  s->onSetMode.connect(this, [this](const std::string& m, bool start) { onSetMode(m, start); });
  // After the layer's own mode handler, so a panel's show follows its being made visible.
  m_buildPanel->bind(s);
  m_buildBar->bind(s);
  s->onMachineInventory.connect(this, [this](engine::Node* m, bool v) { onMachineInventory(m, v); });
  s->onShowInfo.connect(this, [this](const Record* r, const std::vector<const ModuleData*>* m, double t) {
    onShowInfo(r, m, t);
  });
  s->onDisplayMessage.connect(this, [this](const std::string& m) { onDisplayMessage(m); });
  s->onStartTask.connect(this, [this](const TaskData* t) { onStartTask(t); });
  s->onFinishTask.connect(this, [this](const TaskData* t) { onFinishTask(t); });
  s->onShowAchievements.connect(this, [this] { onShowAchievements(); });
  // What the player already holds (a loaded state) shows at once.
  for (const auto& [block, count] : s->items) onUpdateItem(block, count);
  for (const auto& [stat, value] : s->stats) m_center->onUpdateStat(stat, value, value);
  if (s->task) m_taskbar->onStartTask(s->task);
}

void HudLayer::hideEverything() {
  for (const auto& c : children())
    if (auto* item = dynamic_cast<engine::CanvasItem*>(c.get()); item && item->isVisible()) item->hide();
}

void HudLayer::input(const engine::InputEvent& e) {
  if (e.type == engine::InputEventType::Key && e.keycode == HIDE_KEY) m_hideKeyDown = e.pressed;
}

void HudLayer::stackTouchControls() {
  // Bottom up, each as tall as its caption needs: the toggle (pinned to the bottom edge),
  // the jetpack button above it, then the column of touch buttons, which rises above its
  // usual place only when a taller face (Japanese) or a lower screen would press them together.
  if (!tree() || !m_touchButtons->isVisible()) return;
  const float height = tree()->viewportSize().y;
  const float toggleTop = height - 38 - std::max(14.f, m_touchToggle->minimumSize().y);
  const float jetBottom = std::min(302.f, toggleTop - 2);
  const float jetTop = jetBottom - std::max(24.f, m_jetpackButton->minimumSize().y);
  const float columnTop = std::min(170.f, jetTop - 2 - m_touchButtons->minimumSize().y);
  m_jetpackButton->setOffsets(-80, jetTop, -4, jetBottom);
  m_touchButtons->setOffsets(-80, columnTop, -4, columnTop);
}

void HudLayer::keepTabsClearOfCounters() {
  // The bag's tabs stand in the middle of the top edge; on a narrow picture the counters, which
  // name their resources in the bag, would reach under them: the tabs move left, as far as the
  // map's zoom button.
  if (!tree() || !m_bag->isVisible()) return;
  const float width = tree()->viewportSize().x, base = TABS_WIDTH;
  const float tabs = std::max(base, m_tabs->minimumSize().x);
  const float counters = width - (HUD_BASE.x - INVENTORY_RIGHT) - std::max(INVENTORY_WIDTH, m_inventory->minimumSize().x);
  const float leftmost = m_map->zoomButton()->rect().end().x + 4;
  const float x = std::max(leftmost, std::min(std::floor((width - base) / 2), counters - 4 - tabs));
  m_tabs->setOffsets(x - width / 2, TABS_TOP, x - width / 2 + base, TABS_TOP + TABS_HEIGHT);
}

void HudLayer::process(double delta) {
  stackTouchControls();
  keepTabsClearOfCounters();
  if (m_hideKeyDown) hideEverything();
  const engine::Json showHud = m_ctx.mediaCapture("show_HUD");
  if (showHud.is_boolean() && !showHud.get<bool>()) hideEverything();
  // Frames counted over the last whole second; the first frames show their own rate.
  m_fpsTime += delta;
  ++m_fpsFrames;
  if (m_fpsTime >= 1.0) {
    m_fps->setText("FPS: " + std::to_string(int(std::lround(m_fpsFrames / m_fpsTime))));
    m_fpsTime = 0;
    m_fpsFrames = 0;
  } else if (m_fps->text() == "FPS: 0" && delta > 0) {
    m_fps->setText("FPS: " + std::to_string(int(std::lround(1 / delta))));
  }
  m_center->update();
  if (m_ctx.actionJustPressed("INVENTORY")) inventoryButtonPressed();
}

void HudLayer::onSettingChanged(const std::string& setting, const engine::Json& value) {
  if (setting == "showfps") m_fps->setVisible(value.is_boolean() && value.get<bool>());
  if (setting == "lang") applyFont(value);
}

void HudLayer::applyFont(const engine::Json& lang) {
  // The HUD's pixel font has Latin letters only; other scripts take the theme's face.
  engine::UiRoot* ui = nullptr;
  for (const auto& c : children())
    if (auto* ctl = dynamic_cast<engine::Control*>(c.get()); ctl && (ui = ctl->uiRoot())) break;
  if (!ui) return;
  const bool latin = !lang.is_string() || (lang.get<std::string>() != "ja" && lang.get<std::string>() != "ru");
  const std::string path = latin ? ui->theme().hudFontPath() : std::string();
  for (const auto& c : children())
    if (auto* ctl = dynamic_cast<engine::Control*>(c.get())) ctl->setFontOverride(path, latin ? HUD_FONT_SIZE : 0);
}

// --- items and messages

void HudLayer::onUpdateItem(const BlockData* block, int count) {
  if (!block) return;
  auto it = itemCards.find(block);
  if (it == itemCards.end()) {
    auto* card = m_inventory->makeChild<ItemCard>(block->name);
    card->init(block, count);
    it = itemCards.emplace(block, card).first;
    if (m_mapShown || m_statsShown) card->inventoryOpen(true);
  }
  it->second->updateCount(count);
}

void HudLayer::onDisplayMessage(const std::string& message) {
  if (MessageLabel* old = messageLabel.get()) hud::freeNow(old);
  // Under the centre panel. While the machine panel stands in its place, a message of the
  // machine's trade (a refill, one with no room left) would pass unseen: it shows on the layer
  // at the centre panel's spot. In the bag it runs out unseen.
  const bool atMachine = !m_center->isVisible() && m_machinePanel && m_machinePanel->isVisible();
  engine::Node* parent = atMachine ? static_cast<engine::Node*>(this) : m_center;
  const Vec2 origin = atMachine ? m_center->position() : Vec2{};
  auto* label = parent->makeChild<MessageLabel>();
  // Record texts (a block's message) go through the language's table too; texts already
  // translated by their sender are not keys of it and show as they are.
  label->setText(m_ctx.tr(message));
  label->setAlign(engine::HAlign::Center);
  label->setRect({origin + Vec2{-60, 18}, {CenterPanel::BAR_WIDTH + 120, 10}});
  label->ttl = 1 + 0.1 * double(message.size());
  messageLabel = engine::Ref<MessageLabel>(label);
}

// --- markers

void HudLayer::onAddDirectionMarker(const std::string& id, Vec2 pos, int markertype, int coltype, bool hidescreen) {
  auto* marker = m_markers->makeChild<DirectionMarker>(m_ctx);
  marker->init(pos, markertype, coltype, hidescreen);
  marker->placeForView();
  if (auto it = directionMarkers.find(id); it != directionMarkers.end())
    if (DirectionMarker* old = it->second.get()) hud::freeNow(old);
  directionMarkers[id] = engine::Ref<DirectionMarker>(marker);
}

void HudLayer::onRemoveDirectionMarker(const std::string& id) {
  auto it = directionMarkers.find(id);
  if (it == directionMarkers.end()) return;
  if (DirectionMarker* m = it->second.get()) hud::freeNow(m);
  directionMarkers.erase(it);
}

// --- modes and the bag

void HudLayer::onSetMode(const std::string& name, bool isStart) {
  if (name == "construct" || name == "constructWeapon") {
    engine::Control* panel = name == "construct" ? constructionPanel : constructionWeaponPanel;
    if (panel) panel->setVisible(isStart);
    m_center->setVisible(!isStart);
    if (isStart && machinePanel) machinePanel->hide();
  } else if (name == "inventory") {
    m_info->hide();
    if (isStart) openBag();
    else closeBag();
  }
}

void HudLayer::openBag() {
  m_bag->show();
  m_description->hide();
  m_center->hide();
  m_taskbar->hide();
  m_toolbar->hide();
  m_markers->hide();
  m_bagButton->isAnimating = false;
  m_backdrop->show();
  const std::string& tab = m_tabs->pressedTab();
  if (tab.empty()) return;
  tabChanged(tab == "MapTab" || tab == "StatsTab" ? tab : "AchievementsTab");
}

void HudLayer::closeBag() {
  m_bag->hide();
  m_description->hide();
  m_center->show();
  m_taskbar->show();
  m_toolbar->show();
  m_markers->show();
  m_bagButton->isAnimating = false;
  m_backdrop->hide();
  showStats(false);
  showMap(false);
  showAchievements(false);
}

void HudLayer::inventoryButtonPressed() {
  if (!playerStateComp) return;
  if (playerStateComp->mode.empty()) playerStateComp->onSetMode.emit("inventory", true);
  else if (playerStateComp->mode == "inventory") playerStateComp->onSetMode.emit("inventory", false);
}

void HudLayer::onShowAchievements() {
  if (!playerStateComp) return;
  if (playerStateComp->mode != "inventory") playerStateComp->onSetMode.emit("inventory", true);
  if (playerStateComp->mode == "inventory") m_tabs->selectTabByName("AchievementsTab");
}

void HudLayer::tabChanged(const std::string& tab) {
  if (tab == "MapTab") {
    showAchievements(false);
    showStats(false);
    showMap(true);
  } else if (tab == "StatsTab") {
    showMap(false);
    showAchievements(false);
    showStats(true);
  } else if (tab == "AchievementsTab") {
    showMap(false);
    showStats(false);
    showAchievements(true);
  }
}

void HudLayer::setItemNames(bool shown) {
  for (auto& [block, card] : itemCards) card->inventoryOpen(shown);
}

void HudLayer::showMap(bool value) {
  showStats(false);
  m_mapShown = value;
  setItemNames(value);
  m_map->setVisible(value);
  if (value) {
    m_map->clearMap();
    m_map->showMap();
  } else {
    m_map->clearMap();
  }
}

void HudLayer::showStats(bool value) {
  m_statsShown = value;
  m_stats->setVisible(value);
  m_largeStats->setVisible(value);
  setItemNames(value || m_mapShown);
  for (StatCard* c : statCards) hud::freeNow(c);
  for (StatCard* c : statLargeCards) hud::freeNow(c);
  statCards.clear();
  statLargeCards.clear();
  if (!value || !playerStateComp) return;
  for (const auto& [stat, v] : playerStateComp->stats) {
    if (!stat || !stat->show_in_stats) continue;
    if (stat->type == "player") {
      auto* card = m_stats->makeChild<StatCard>();
      card->init(stat, v);
      statCards.push_back(card);
    } else if (stat->type == "player_large") {
      auto* card = m_largeStats->makeChild<StatCardLarge>();
      card->init(stat, v);
      statLargeCards.push_back(card);
    }
  }
}

void HudLayer::showAchievements(bool value) {
  m_achievements->setVisible(value);
  m_description->hide();
  if (value) m_achievements->showAchievements();
  else m_achievements->clearAchievements();
}

void HudLayer::acceptAchievement() {
  AchievementData* a = m_achievements->lastCardHovered;
  if (!a || !m_description->isVisible() || !playerStateComp) return;
  m_taskbar->show();
  if (playerStateComp->task && playerStateComp->task->hasAnimation("move_inv")) playerStateComp->finishTask();
  playerStateComp->startTask(a->task.data);
  m_achievements->acceptCard(a);
}

// --- machines and the info panel

void HudLayer::onMachineInventory(engine::Node* machine, bool value) {
  auto* pm = dynamic_cast<PlayerMachine*>(machine);
  const TradeData* trade = nullptr;
  if (pm) trade = pm->currentTrade();
  const bool givesEquipment = trade && trade->out_equipment.data;
  if (value) {
    if (pm && pm->hasInventoryPanel()) {
      if (auto* mp = dynamic_cast<MachinePanel*>(machinePanel)) mp->init(dynamic_cast<Machine*>(machine));
      else if (machinePanel) machinePanel->show();
      if (constructionPanel) constructionPanel->hide();
      m_center->hide();
    }
    if (givesEquipment) {
      const std::vector<const ModuleData*> mods = pm ? pm->getModules() : std::vector<const ModuleData*>{};
      onShowInfo(trade, &mods, 0);
    }
  } else {
    // Machines stand close enough that the miner enters the next before the last one's area
    // lets go: leaving a machine other than the one the panel shows changes nothing.
    if (m_machinePanel && m_machinePanel->isVisible() && !m_machinePanel->isHiding()) {
      Machine* shown = m_machinePanel->machine.get();
      if (shown && shown != dynamic_cast<Machine*>(machine)) return;
    }
    if (auto* mp = dynamic_cast<MachinePanel*>(machinePanel)) mp->hideAnimated();
    else if (machinePanel) machinePanel->hide();
    m_center->show();
    if (machine && givesEquipment) m_info->hide();
  }
}

void HudLayer::onShowInfo(const Record* data, const std::vector<const ModuleData*>* modules, double timeout) {
  if (!data) {
    m_info->hide();
    return;
  }
  // The resting height clears the mode panel that is open. (Aligning the backgrounds with
  // the construction panel's card list comes with that panel.)
  float y = 0;
  if (machinePanel && machinePanel->isVisible() && !(m_machinePanel && m_machinePanel->isHiding())) {
    y = 30;
    if (m_machinePanel && m_machinePanel->cardContainer()->count() > 6) y += 6;
  } else if (constructionPanel && constructionPanel->isVisible()) {
    y = 40;
  } else if (constructionWeaponPanel && constructionWeaponPanel->isVisible()) {
    y = 30;
  }
  auto* l = m_info->leftBackground();
  auto* r = m_info->rightBackground();
  l->setPosition({infoPanelLeftSize.first, l->position().y});
  l->setSize({infoPanelLeftSize.second, l->size().y});
  r->setPosition({infoPanelRightSize.first, r->position().y});
  r->setSize({infoPanelRightSize.second, r->size().y});
  m_info->setData(data, modules, timeout, y);
  m_info->show();
}

// --- tasks

void HudLayer::onStartTask(const TaskData* task) {
  if (!task) {
    m_achievements->lastAccepted = nullptr;
    return;
  }
  if (task->hasAnimation("hide_center")) {
    m_center->hide();
    m_center->tutorialHint()->show();
  }
  if (task->hasAnimation("hide_inv")) m_bagButton->hide();
  if (task->hasAnimation("hide_map")) {
    m_tabs->setPressedTab("AchievementsTab");
    m_map->hide();
    m_map->clearMap();
  }
  if (AchievementData* a = task->achievement.data) a->task.data = const_cast<TaskData*>(task);
  else if (m_achievements->lastAccepted) m_achievements->lastAccepted = nullptr;
  m_achievements->animateName = task->animate_card;
  if (task->animate_card.empty()) m_achievements->animatingCard = nullptr;
  if (task->hasAnimation("move_inv")) m_bagButton->animateFrom((tree() ? tree()->viewportSize() : HUD_BASE) * 0.5f + BAG_FLY_FROM_CENTRE);
  if (task->hasAnimation("complete_achievement") && task->achievement.data) task->achievement.data->setCompleted();
  if (task->hasAnimation("blink_inv") && m_bag->isVisible()) {
    m_bagButton->setScale({1.5f, 1.5f});
    m_bagButton->isAnimating = true;
    m_bagButton->blinkNode(m_bagButton, 60);
  }
}

void HudLayer::onFinishTask(const TaskData* task) {
  if (!task) return;
  if (task->hasAnimation("hide_center")) m_center->show();
  if (task->hasAnimation("hide_tut")) m_center->tutorialHint()->hide();
}

// --- the run report

engine::Json HudLayer::describe() const {
  engine::Json panels = engine::Json::array();
  for (const auto& c : children()) {
    auto* ctl = dynamic_cast<const engine::Control*>(c.get());
    if (!ctl || !ctl->isVisible()) continue;
    panels.push_back(ctl->name());
    if (ctl == m_bag)
      for (const auto& inner : m_bag->children())
        if (auto* p = dynamic_cast<const engine::Control*>(inner.get()); p && p->isVisible() && p != m_tabs)
          panels.push_back(p->name());
  }
  engine::Json labels = engine::Json::array();
  std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
    for (const auto& c : n->children()) {
      auto* item = dynamic_cast<const engine::CanvasItem*>(c.get());
      if (item && !item->isVisible()) continue;
      if (auto* l = dynamic_cast<const engine::Label*>(c.get()); l && !l->text().empty())
        labels.push_back({{"name", l->name()}, {"text", l->displayedText()}});
      walk(c.get());
    }
  };
  walk(m_center);
  return {{"panels", panels}, {"center", labels}};
}

}  // namespace game
