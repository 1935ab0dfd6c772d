#pragma once
// The space port: a building with three station consoles, a display and a rocket, which
// offers delivery missions drawn from the tasks of its record. The player stores blocks in
// the consoles; the launch button sends the rocket away with them, pays the local player
// their worth in money and counts them towards the mission. The rocket lands again 3 s
// after a launch. When everything has been delivered, counting every player's deliveries,
// each player gets the mission's reward once, on that player's own computer.
//
// The port offers missions only once the local player has the stat "signal". Only the host
// (or the single player) draws missions; the others take the host's from its state. The
// five-element state (landing time, writer's player id, its delivered counts, the mission's
// task on the host, elapsed seconds) is saved with the chunk and sent after every refresh
// on the host and every launch; a launch anywhere launches every player's rocket.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "game/content/Record.h"
#include "game/machines/DeliveryMission.h"
#include "game/machines/Machine.h"
#include "game/machines/SpacePortDisplay.h"
#include "game/session/Entity.h"

namespace engine {
class Area2D;
class PhysicsWorld;
class Sprite;
class Timer;
}  // namespace engine

namespace game {

class LandingCraft;
class PlayerStateComp;
struct ConstructData;
struct MachineData;
struct TaskData;
struct TradeData;

struct SpacePortServices {
  RecordLookup find;  // (system, name) -> record
  MachineServices machines;  // for the consoles
  SpacePortDisplayServices display;
  std::function<std::unique_ptr<LandingCraft>()> makeRocket;
  std::function<uint32_t()> random;
  std::function<std::string(std::string_view key)> translate;
  std::function<engine::PhysicsWorld*()> physics;
};

class SpacePort : public engine::Node2D, public Entity, public StatefulEntity, public PeerStatefulEntity {
 public:
  static constexpr int CONSOLES = 3;
  static constexpr double FIRST_REFRESH = 0.1;
  static constexpr double LAUNCH_TO_LANDING = 3;
  static constexpr double COOLDOWN = 5;
  // A launch ends the mission when the landing would start later than this before its end.
  static constexpr double END_MARGIN = 6;
  static constexpr double REFRESH_PERIOD = 600;

  SpacePort(Globals& globals, SpacePortServices services);
  ~SpacePort() override;

  std::optional<DeliveryMission> activeMission;
  const TaskData* missionTask = nullptr;
  double landingTime = -1;
  bool isFlying = false;
  bool hasSignal = false;

  const ConstructData* record() const;

  // --- Entity
  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  engine::Json getState() override;
  void setState(const engine::Json& state) override;
  void setPeerState(const engine::Json& state, int64_t sender) override;
  void updateMultiplayer();

  // --- missions
  // Opens the gate once the local player has the stat "signal"; true once open.
  bool testSignal();
  void onRefreshMission();
  void setMissionTask(const TaskData* task, double elapsed = 0);
  void setMission(const DeliveryMission* mission);
  void updateDisplay();
  void setCollectableResource(int index, const BlockData* block);
  Machine* getMachine(int index) const;
  void onLaunch();
  void checkFinishMission();
  void onStartLanding();
  void onLanded();
  // One text for reports: "idle" (no mission), "mission", "finished" or "flying".
  std::string stateName() const;

  // The collecting trade the port made for console i (none for another index).
  const TradeData* collectingTrade(int i) const { return i >= 0 && i < CONSOLES ? m_trades[size_t(i)].get() : nullptr; }
  SpacePortDisplay* display() const { return m_display; }
  LandingCraft* rocket() const { return m_rocket; }
  engine::Area2D* area() const { return m_area; }

  void enterTree() override;
  void process(double delta) override;

 private:
  PlayerStateComp* localState() const;
  int64_t localPlayerId() const;
  const BlockData* blockNamed(const std::string& name) const;
  bool choosesMissions() const;
  void onBodyEntered(engine::Node* body);
  void onBodyExited(engine::Node* body);

  Globals& m_globals;
  SpacePortServices m_services;
  engine::Area2D* m_area = nullptr;
  engine::Sprite* m_house = nullptr;
  engine::Sprite* m_logo = nullptr;
  std::array<Machine*, CONSOLES> m_consoles{};
  // The collecting trades the consoles hold; made while the game runs, so owned here.
  std::array<std::unique_ptr<TradeData>, CONSOLES> m_trades;
  SpacePortDisplay* m_display = nullptr;
  LandingCraft* m_rocket = nullptr;
  engine::Timer* m_refreshTimer = nullptr;
  bool m_timerConnected = false;
};

}  // namespace game
