#pragma once
// The heads-up display of a running game: the screen-space layer that shows the local
// player's state and holds every HUD panel. It follows the player's mode (the bag for
// "inventory"; the construction, quick-bar and machine panels, which come with the
// machines, slot in below), keeps one item counter per resource, the direction markers,
// the current message and the info panel in step with the player state's and the
// session's signals, and carries out the display effects of tutorial tasks.
#include <map>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/TabContainer.h"
#include "game/hud/HudContext.h"

namespace game {

struct BlockData;
struct ModuleData;
struct TaskData;
class AchievementsPanel;
class CenterPanel;
class ConstructionPanel;
class ConstructionWeaponPanel;
class DirectionMarker;
class InfoPanel;
class InventoryButton;
class MachinePanel;
class ItemCard;
class MapPanel;
class MessageLabel;
class OverlayDeath;
class OverlayHit;
class OverlayResist;
class Record;
class StatCard;
class TaskbarPanel;
class Toolbar;

class HudLayer : public engine::CanvasLayer {
 public:
  // Held down, this key hides the whole display (for screenshots).
  static constexpr int HIDE_KEY = '6';

  explicit HudLayer(HudContext ctx = {});
  ~HudLayer() override;

  void ready() override;
  void process(double delta) override;
  void input(const engine::InputEvent& e) override;

  // --- what the signals do
  void onUpdateItem(const BlockData* block, int count);
  void onDisplayMessage(const std::string& message);
  void onAddDirectionMarker(const std::string& id, engine::Vec2 pos, int markertype, int coltype, bool hidescreen);
  void onRemoveDirectionMarker(const std::string& id);
  void onSetMode(const std::string& name, bool isStart);
  void onMachineInventory(engine::Node* machine, bool value);
  void onShowInfo(const Record* data, const std::vector<const ModuleData*>* modules, double timeout);
  void onStartTask(const TaskData* task);
  void onFinishTask(const TaskData* task);
  void onSettingChanged(const std::string& setting, const engine::Json& value);
  void onShowAchievements();

  void inventoryButtonPressed();
  void tabChanged(const std::string& tab);
  void openBag();
  void closeBag();
  void showMap(bool value);
  void showStats(bool value);
  void showAchievements(bool value);
  void acceptAchievement();
  // The touch controls: the on/off button's text and the visibility of the touch buttons
  // follow `virt_buttons_visible`.
  void virt_buttons_check();
  // Keeps the touch controls at the right edge clear of each other.
  void stackTouchControls();
  void keepTabsClearOfCounters();
  void toggleTouchButtons();
  void touchButtonDown(int index);
  void touchButtonUp(int index);

  // The names of the shown panels and the texts of the centre panel's shown labels.
  engine::Json describe() const;

  const HudContext& context() const { return m_ctx; }
  PlayerStateComp* playerStateComp = nullptr;
  std::map<const BlockData*, ItemCard*> itemCards;
  std::vector<StatCard*> statCards, statLargeCards;
  std::map<std::string, engine::Ref<DirectionMarker>> directionMarkers;
  engine::Ref<MessageLabel> messageLabel;
  std::pair<float, float> infoPanelLeftSize, infoPanelRightSize;

  engine::Label* fpsLabel() const { return m_fps; }
  CenterPanel* centerPanel() const { return m_center; }
  engine::Control* inventoryPanel() const { return m_inventory; }
  InventoryButton* inventoryButton() const { return m_bagButton; }
  engine::Control* inventoryBackdrop() const { return m_backdrop; }
  engine::Control* bag() const { return m_bag; }
  engine::TabContainer* tabs() const { return m_tabs; }
  MapPanel* mapPanel() const { return m_map; }
  engine::Control* statsPanel() const { return m_stats; }
  engine::Control* largeStatsPanel() const { return m_largeStats; }
  AchievementsPanel* achievementsPanel() const { return m_achievements; }
  engine::Control* achievementDescriptionPanel() const { return m_description; }
  TaskbarPanel* taskbarPanel() const { return m_taskbar; }
  engine::Button* touchToggle() const { return m_touchToggle; }
  engine::Control* touchButtons() const { return m_touchButtons; }
  engine::Button* jetpackButton() const { return m_jetpackButton; }
  Toolbar* toolbar() const { return m_toolbar; }
  engine::Control* directionMarkerLayer() const { return m_markers; }
  InfoPanel* infoPanel() const { return m_info; }
  OverlayDeath* overlayDeath() const { return m_death; }
  OverlayHit* overlayHit() const { return m_hit; }
  OverlayResist* overlayResist() const { return m_resist; }
  // The construction panel and the build tool's bar (made by the layer), and the machine
  // panel, which comes with the machines; a null panel's mode shows nothing.
  engine::Control* constructionPanel = nullptr;
  engine::Control* constructionWeaponPanel = nullptr;
  engine::Control* machinePanel = nullptr;
  ConstructionPanel* buildPanel() const { return m_buildPanel; }
  ConstructionWeaponPanel* buildBar() const { return m_buildBar; }
  MachinePanel* machinePanelNode() const { return m_machinePanel; }

 private:
  void build();
  void connectPlayer();
  void hideEverything();
  void setItemNames(bool shown);
  void applyFont(const engine::Json& lang);

  HudContext m_ctx;
  ConstructionPanel* m_buildPanel = nullptr;
  ConstructionWeaponPanel* m_buildBar = nullptr;
  bool m_started = false;
  bool m_hideKeyDown = false;
  double m_fpsTime = 0;
  int m_fpsFrames = 0;
  bool m_mapShown = false, m_statsShown = false;
  engine::Label* m_fps = nullptr;
  CenterPanel* m_center = nullptr;
  engine::Control* m_inventory = nullptr;
  InventoryButton* m_bagButton = nullptr;
  engine::Control* m_backdrop = nullptr;
  engine::Control* m_bag = nullptr;
  engine::TabContainer* m_tabs = nullptr;
  MapPanel* m_map = nullptr;
  engine::Control* m_stats = nullptr;
  engine::Control* m_largeStats = nullptr;
  AchievementsPanel* m_achievements = nullptr;
  engine::Control* m_description = nullptr;
  TaskbarPanel* m_taskbar = nullptr;
  Toolbar* m_toolbar = nullptr;
  engine::Control* m_markers = nullptr;
  InfoPanel* m_info = nullptr;
  MachinePanel* m_machinePanel = nullptr;
  OverlayDeath* m_death = nullptr;
  OverlayHit* m_hit = nullptr;
  OverlayResist* m_resist = nullptr;
  engine::Button* m_jetpackButton = nullptr;
  engine::Button* m_touchToggle = nullptr;
  engine::Control* m_touchButtons = nullptr;
};

}  // namespace game
