#pragma once
// A machine standing in the world, built from a MachineData record: a booth, a crafting
// or research station, a store, a pump or a drill. Players walk into its entry area,
// hold INTERACT to repeat its trade, wait for timed units and take them out; broken
// machines offer their repair trade instead. Its state (trade, counts, crafting start,
// intact flag, slots, deliveries, fuel) is saved with its chunk and sent to the other
// players; production is computed on every game from the shared game clock.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/input/InputEvent.h"
#include "game/entities/MapIcon.h"
#include "game/machines/MachineRules.h"
#include "game/machines/Prompt.h"
#include "game/player/BodyServices.h"
#include "game/player/PlayerServices.h"
#include "game/session/Entity.h"

namespace engine {
class Area2D;
class AnimatedSprite;
class Sprite;
class PhysicsWorld;
}  // namespace engine

namespace game {

class Collections;
class Globals;
class PlayerStateComp;
class MachinePreviewSprite;
class MachineUI;
class Slot;
class TradePlayer;
struct BlockData;
struct DisplayData;
struct ExplosionData;
struct ImageData;
struct TaskData;
struct MachineData;
struct ModuleData;
struct TradeData;

// What a machine asks of the running game; the wiring fills it, tests give fakes.
struct MachineServices {
  std::function<void(const std::string& sound, engine::Vec2 pos)> playSound;
  std::function<void(engine::Vec2 pos, const BlockData* block, int count)> spawnDebris;
  std::function<engine::PhysicsWorld*()> physics;
  std::function<bool(engine::Vec2 pos, float margin)> isInScreen;
  std::function<double(engine::Vec2 pos)> waterAt;
  std::function<void(engine::Vec2 pos)> deleteWater;
  std::function<TradeData*(const std::string& key)> findTrade;
  std::function<const BlockData*(const std::string& key)> findBlock;
  std::function<const ModuleData*(const std::string& key)> findModule;
  // Sets a research lock on the trade and every trade of the same output.
  std::function<void(TradeData& trade, int lock)> setTradesLock;
  // Bindings and the open dialog, for the overlay's prompts.
  PromptContext prompts;
  // --- for the transport drones of drone modules
  std::function<std::vector<engine::Node*>(engine::Vec2 pos, float radius)> entitiesInRadius;
  std::function<const ImageData*(const std::string& key)> findImage;
  // --- the blast of a repaired drill or pump: the record by name, and the scene it goes off in
  std::function<const ExplosionData*(const std::string& key)> findExplosion;
  std::function<engine::Node*()> sceneRoot;
};

class Machine : public engine::Node2D,
                public Entity,
                public Configurable,
                public StatefulEntity,
                public RemoveAware,
                public DeleteMarkable,
                public Buildable,
                public MachineEntrance,
                public PlayerMachine,
                public MaterialHighlight,
                public MapIcon {
 public:
  static constexpr double TICK_SECONDS = 0.4;
  // A drilling machine's overlay sits above its drill, a little larger.
  static constexpr engine::Vec2 DRILL_OVERLAY_POS{0, -64};
  static constexpr float DRILL_OVERLAY_SCALE = 1.2f;
  // Where a repaired drilling machine or pump blows its shaft clear.
  static constexpr engine::Vec2 DRILL_BLAST_OFFSET{0, -64};
  static constexpr engine::Vec2 PUMP_BLAST_OFFSET{0, -32};
  static constexpr const char* REPAIR_BLAST = "blast_drill";
  // The overlay's word on the machine's job once the player has taken or done it.
  static constexpr const char* JOB_ACCEPTED = "JOB ACCEPTED";
  static constexpr const char* JOB_FINISHED = "JOB FINISHED";

  Machine(Globals& globals, MachineServices services);
  ~Machine() override;

  // --- fields
  bool canInteract = false;
  bool broken = false;
  bool interactable = true;
  TradeData* currentTrade = nullptr;
  int storedCount = 0;
  int finishedCount = 0;
  double craftingStartTime = -1;
  int craftCount = 0;
  int maxStoredCount = -1;
  std::array<int, 3> block_counts{0, 0, 0};
  std::vector<const ModuleData*> modules;
  std::vector<Slot*> slots;  // children, in record order
  int speedModules = 0, powerModules = 0, fuelModules = 0;
  double currentDurationWithModules = 0;
  int fuelRemoveAmountWithModules = machine::FUEL_MODULE_INITIAL;
  int fuel = 0;  // units in the tank of a drilling machine
  int blinkCount = 0;
  bool deletePhase = false;
  bool processing = false;
  bool localActive = false;
  engine::Ref<engine::Node> playerEntered;
  engine::Ref<engine::Node> previousActor;
  machine::HoldRepeat hold;
  std::string requirementText;  // what the entered player lacks; empty when nothing
  double ringingTime = 0;       // game clock of the next call
  bool isRinging = false;

  // The record's sub-object (a DrillHead for a drilling machine), a child; none yet.
  engine::Ref<engine::Node> subobject;

  const TaskData* currentTask = nullptr;
  engine::Ref<engine::Node> currentDisplay;  // the machine's sign, a Display child

  engine::Signal<int> onStoredCountChange;
  // Sounds the machine asked for, for the run report and tests: the last one.
  std::string lastSound;

  const MachineData* record() const;

  // --- Entity and its operations
  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  void setConf(const engine::Json& conf) override;
  engine::Json getState() override;
  void setState(const engine::Json& state) override;
  void onRemove() override;
  bool setDeletePhase() override;
  // The build cursor's light; a machine marked for deletion keeps its deletion look.
  void setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>& material) override;
  void setMaterialDefault() override;
  // The construction effect; a drilling machine a player has just built gets its drill.
  void build() override;

  void setBroken(bool isBroken);
  void setVisuals();
  // Plays the image's animation from the record's frames over the look; none hides it.
  void setAnimatedSprite(const ImageData* image);
  engine::AnimatedSprite* animatedSprite() const { return m_anim; }
  void setTrade(TradeData* trade, bool multiplayer = true);
  // Runs a copy of a trade made while the game runs (a store's block, a station's
  // equipment); the machine owns the copy while it runs it.
  void setMadeTrade(const TradeData& trade);
  void setStoredCount(int value);
  void setMaxStoredCount(int value);
  // `delivered`: drones brought every input of the units, so a timed trade stores them
  // whatever the player holds.
  void execute(int count, PlayerStateComp* player, bool delivered = false);
  // An instant trade's executions; one whose output is a capped stat gives what fits.
  void executeInstant(TradeData& t, int count, PlayerStateComp* player, const std::array<int, 3>& stored);
  void takeItems(bool alwaysRemove);
  void repair();
  void updateMultiplayer();
  void testGround();
  // The job of the machine: the same on every game, chosen by the machine's tile.
  void chooseTask();
  // The sign's accept button: the local player takes the machine's job.
  void taskAccepted();
  void addDisplay(const DisplayData* display);
  void addDisplayFromArray(const std::vector<DisplayData*>& displays);
  void incrementBlockCount(int index);
  bool shouldExecute();
  void onModuleAdd(const ModuleData* module);
  void onModuleRemoved(const ModuleData* module);
  // The fuel level in per cent; a machine without a tank is always full.
  double fuelPercent() const;
  bool runsOnFuel() const;
  // One text for reports: "broken", "crafting", "finished", "idle".
  std::string stateName() const;

  // --- MachineEntrance
  void playerEnter(engine::Node* body) override;
  void interact(bool pressed, double delta, engine::Node* body) override;

  // --- PlayerMachine
  std::vector<const ModuleData*> getModules() const override { return modules; }
  bool hasInventoryPanel() const override;
  // The map marker: the first input block's small icon for a machine that trades one (its own
  // icon when that block is money), else its own icon.
  engine::Vec2 getIconCoords() const override;
  void setLocalActive(bool active) override;
  bool isBroken() const override { return broken; }
  // Construct mode shows every slot; leaving it hides the empty ones again.
  void showModuleSlots() override;
  void hideEmptyModuleSlots() override;

  engine::Area2D* area() const { return m_area; }
  engine::Sprite* builtSprite() const { return m_built; }
  engine::Sprite* unbuiltSprite() const { return m_unbuilt; }
  MachineUI* ui() const { return m_ui; }
  MachinePreviewSprite* previewSprite() const { return m_preview; }

  void enterTree() override;
  void process(double delta) override;
  // TAKE while the local player stands in the machine takes out what waits.
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  PlayerStateComp* localState() const;
  void produceStep();
  void applyFuelAmount();
  void play(const std::string& sound);
  void playTradeSound(const TradeData* t, int which);
  void onBodyEntered(engine::Node* body);
  void onBodyExited(engine::Node* body);
  void recomputeDuration();
  void setProcessing(bool on);
  // An intact machine whose record has a sub-object gets one, once: its fuel bar comes on
  // and the fuel amount goes into its trade. True when it had none before.
  bool addSubobject();
  // Sets off the record `key` at the machine's position + offset in the current scene.
  void blast(const std::string& key, engine::Vec2 offset);
  // Follows the entered player's job: entering again shows "JOB ACCEPTED" or "JOB FINISHED".
  void watchTasks(engine::Node* body);
  void freeDisplay();
  // The first requirement the player fails, or empty.
  std::string unmetRequirement(const PlayerStateComp* player) const;
  void ring();
  void showDisplayFor(PlayerStateComp* player);
  // The overlay's counters, trade prompt and fuel bar after a change of the machine.
  void updateOverlay();
  void syncFuelBar();

  Globals& m_globals;
  MachineServices m_services;
  engine::Sprite* m_built = nullptr;
  engine::Sprite* m_unbuilt = nullptr;
  engine::Sprite* m_blink = nullptr;
  engine::AnimatedSprite* m_anim = nullptr;
  MachinePreviewSprite* m_preview = nullptr;
  MachineUI* m_ui = nullptr;
  const ImageData* m_animImage = nullptr;
  engine::Area2D* m_area = nullptr;
  double m_tick = 0;
  double m_tickPeriod = TICK_SECONDS;
  bool m_connected = false;
  // The entered player whose job changes the machine follows, and its connection.
  engine::Ref<engine::Node> m_taskWatched;
  engine::ConnectionId m_taskConnection{};
  bool m_watchingLocalTasks = false;
  // A storing trade made while the game runs (no record file); owned here.
  std::unique_ptr<TradeData> m_runtimeTrade;
};

}  // namespace game
