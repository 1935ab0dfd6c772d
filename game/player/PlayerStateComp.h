#pragma once
// What a player owns and wants, apart from physics: items, stats, jetpack and tool slots,
// the task chain, the mode, the home machine, the price changes it caused at trades and
// the input flags that drive the body. Every request to it travels as one of its own
// signals (onAddItem, onSetEquipment, onSetSelectedTool, onSetMode); its own handlers are
// connected in the constructor, so they run before any other listener.
//
// It also writes and reads the player state record (the saved and sent form of a player)
// and turns device input into its flags.
//
// Records from peers are untrusted: every key is read with a type check and a default,
// and nothing in a record can throw or index out of range.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/input/InputEvent.h"
#include "game/content/TradePlayer.h"
#include "game/player/Equipment.h"
#include "game/player/PlayerServices.h"

namespace game {

struct BlockData;
struct EquipmentData;
struct ModuleData;
struct TaskData;
struct stateData;
struct ScenarioData;

class PlayerStateComp : public engine::Node, public TradePlayer {
 public:
  static constexpr int MAX_TOOL_SLOTS = 3;
  static constexpr float MODE_SLOT_RADIUS = 400.0f;  // machines that show their slots
  static constexpr double HOME_RETRY_SECONDS = 0.2;
  // Stat values a record may carry; beyond this a double no longer counts whole units.
  static constexpr double MAX_STAT_VALUE = 1e15;
  static constexpr size_t MAX_RECORD_LIST = 10000;  // names per list in a record

  // Button mask bits.
  enum Button : int {
    B_INTERACT = 1, B_LEFT = 2, B_RIGHT = 4, B_DOWN = 8, B_JUMP = 16,
    B_PRIMARY = 32, B_SECONDARY = 64, B_UPWARD = 128, B_DOWNWARD = 256,
  };

  PlayerStateComp(PlayerBody* body, PlayerContext context);

  PlayerBody* Player = nullptr;
  PlayerContext ctx;

  // --- state
  std::vector<std::pair<const stateData*, double>> stats;  // stat collection order
  std::vector<std::pair<const BlockData*, int>> items;     // order of first receipt
  std::optional<Equipment> jetpack;
  std::vector<std::optional<Equipment>> tools{1};           // 1 to 3 slots, never fewer
  int selected_tool = 0;
  const TaskData* task = nullptr;
  std::vector<const TaskData*> finishedTasks;
  engine::Ref<engine::Node2D> home;
  std::string mode;
  double modeChangedTime = 0;
  engine::Ref<engine::Node> previousModeMachine;
  std::vector<std::pair<const TradeData*, engine::Json>> tradeChanges;  // first change's order
  bool equipmentChanged = true;
  bool itemChanged = true;
  std::vector<std::pair<const stateData*, double>> changedStats;
  bool sendFullState = false;
  double inWaterModifier = 1;

  // --- input flags
  double ILook = 0;
  bool ILeft = false, IRight = false, IJump = false, IDown = false, IUpward = false, IDownward = false,
       IPrimary = false, ISecondary = false, IInteract = false;
  bool joystickInput = false;
  engine::Vec2 lastMousePos;

  // --- signals (Equipment and module-list pointers are valid during the emit; copy to keep)
  engine::Signal<const TaskData*> onStartTask;
  engine::Signal<const TaskData*> onFinishTask;
  engine::Signal<const BlockData*, int> onUpdateItem;
  engine::Signal<const stateData*, double, double> onUpdateStat;  // (stat, value, oldValue)
  engine::Signal<int, double> onDeathState;
  engine::Signal<const std::string&, bool> onSetMode;  // (name, isStart)
  engine::Signal<> onRespawn;
  engine::Signal<engine::Node*, bool> onMachineInventory;
  engine::Signal<const Record*> onEnemyDeath;
  engine::Signal<const Record*, engine::Vec2> onBuildingBuilt;
  engine::Signal<const Record*, engine::Vec2> onBuildingDeleted;
  engine::Signal<const Record*> onBuildingInteract;
  engine::Signal<const EquipmentData*> onSetEquipment;
  engine::Signal<int, const Equipment*> onToolChanged;  // null for an empty slot
  engine::Signal<const Equipment*> onArmorChanged;
  engine::Signal<int> onSetSelectedTool;
  engine::Signal<const BlockData*, int> onAddItem;
  engine::Signal<int> onAddToolSlot;
  engine::Signal<const Record*> onTrade;
  engine::Signal<const std::string&> onDisplayMessage;
  // (record or null to hide, modules or null, seconds; 0: until replaced)
  engine::Signal<const Record*, const std::vector<const ModuleData*>*, double> onShowInfo;
  engine::Signal<> onSetHome;
  engine::Signal<const TradeData*> onResearchCompleted;
  engine::Signal<> onShowAchievements;  // the bag's achievements tab is wanted

  // --- queries
  bool isLocal() const { return Player && Player->isLocalPlayer(); }
  double getStat(const stateData* stat) const;
  bool holdsStat(const stateData* stat) const;
  const stateData* statNamed(std::string_view name) const;
  int itemCount(const BlockData* block) const;
  const Equipment* getSelectedTool() const;
  int getConstructionWeaponCount() const override;
  bool canBuyItem(const BlockData* block) const override;
  int maxBuyCount(const BlockData* block) const;
  bool canBuyEquipment(const EquipmentData* equipment) const override;
  // The module list onSetEquipment would fit to this equipment now.
  std::vector<const ModuleData*> modulesFor(const EquipmentData* equipment) const;
  int nextSlot() const;
  int previousSlot() const;

  // --- changes
  void setStat(const stateData* stat, double value, bool relative = false, bool replicate = true);
  void setItem(const BlockData* block, int count);
  void removeItems();
  void startTask(const TaskData* taskData);
  void finishTask();
  void setHome(engine::Node2D* machine);
  void respawn();
  void emitStateSignals();
  void setDefaultState();
  void addStartingItems(const ScenarioData& scenario);
  void deleteConfirmed();
  void deleteCancelled();

  // The handlers of the request signals; others emit the signals instead.
  void handleAddItem(const BlockData* block, int count);
  void handleSetEquipment(const EquipmentData* equipment);
  void handleSetSelectedTool(int n);
  void handleSetMode(const std::string& name, bool isStart);

  // --- the player state record
  int getButtonMask() const;
  void setButtonMask(int mask);
  // The network read: full when asked or when a change forced it; clears the change
  // flags it used.
  engine::Json getState(bool full = true);
  // The save's read: always complete, and it leaves every change flag alone, so saving
  // never steals a change from the next network send.
  engine::Json getSaveState() const;
  void setState(const engine::Json& stateData, bool full = true);

  // --- local input
  void updateLocalInput();
  // An input event no control used (the body hands them on).
  void handleUnhandledInput(const engine::InputEvent& e);
  void unhandledInput(const engine::InputEvent& e) override { handleUnhandledInput(e); }

  // --- what trades ask
  double tradeStat(std::string_view statName) const override;
  int heldItemCount(const BlockData* block) const override { return itemCount(block); }
  void requestAddItem(const BlockData* block, int count) override { onAddItem.emit(block, count); }
  void requestMode(const std::string& m, bool isStart) override { onSetMode.emit(m, isStart); }
  void announceTrade(const Record* given) override { onTrade.emit(given); }
  void requestEquipment(const EquipmentData* e) override { onSetEquipment.emit(e); }
  void addToStat(std::string_view statName, double amount) override;
  void openAchievements() override { onShowAchievements.emit(); }
  void recordTradeChange(const TradeData& trade, const engine::Json& state) override;

 private:
  engine::Json buildState(bool full, bool stats, bool equipment, bool withItems) const;
  double gameTime() const;
  double* statSlot(const stateData* stat);
  void growToolSlots(double maxTools);
  void showModuleSlotsNear(bool shown);
  void scheduleHomeRetry();
  PlayerStateComp* localPlayerState() const;
  RecordLookup lookup() const;

  std::optional<int> m_wantedHome;  // an oid from a record, not registered yet
  bool m_homeRetryPending = false;
};

}  // namespace game
