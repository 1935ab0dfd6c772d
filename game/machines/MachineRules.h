#pragma once
// The arithmetic of a machine, apart from its nodes: the hold-to-repeat pace of a trade,
// production over the game clock with speed, power and fuel modules, the fuel tank, and
// the machine state array as it arrives from a save or a peer (checked before any of it
// is used). The Machine entity drives these; tests and the fuzz target call them alone.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace game::machine {

constexpr double SPEED_MODULE_MULTIPLIER = 0.9;
constexpr int POWER_MODULE_INITIAL = 20;
constexpr int POWER_MODULE_DECREMENT = 3;
constexpr int FUEL_MODULE_INITIAL = 10;
constexpr int FUEL_MODULE_DECREMENT = 1;
constexpr double REPEAT_STEP = 0.6;  // seconds of the first repeat; later ones come faster

// Seconds one unit takes: duration x 0.9^speedModules.
double craftDuration(double duration, int speedModules);
// Fuel units one refuelling adds and one unit of production burns.
int fuelPerUnit(int fuelModules);
// Completions after which a power module gives one extra output; 0 means every one.
int powerPeriod(int powerModules);

// What one physics frame of a held (or released) interact action asks of the machine.
struct HoldStep {
  int executeCount = 0;  // executions to run this frame (0: none)
  bool errorSound = false;
  bool endSound = false;
};

// The pace of repeated executions while the interact action is held: the first on the
// press, the next after (0.6 + delay) / (k + 1) s following the k-th.
struct HoldRepeat {
  double executeTime = 0;
  int executed = 0;  // -1: blocked until the action is released
  bool interactReleased = true;

  // `affordable`: how many executions the player can pay now; `room`: how many more
  // units may be stored (negative: no limit).
  HoldStep step(bool held, bool hasTrade, bool interactable, int affordable, int room, double delta,
                double interactDelay);
  // The trade prompt's fill, 0 to 1.
  double fill() const;
  void block() { executed = -1; }
};

// Counts of a machine's production, as saved.
struct Production {
  int stored = 0;
  int finished = 0;
  double startTime = -1;
  int craftCount = 0;
};

struct ProductionStep {
  int units = 0;        // units completed this frame
  int bonusUnits = 0;   // extra outputs from power modules
  int fuelBurnt = 0;    // fuel units taken from the tank
  bool allDone = false; // the last stored unit finished
  double progress = 0;  // share of the unit in progress, 0 to 1
};

// Advances production to `clock`. `fuel` is the tank of a drilling machine (null for a
// machine without one); each completed unit burns `burn` units of it, and production
// stops short when the tank runs dry, keeping the remaining units stored.
ProductionStep produce(Production& p, double clock, double unitSeconds, int outCount, int powerModules, int* fuel,
                       int burn);

// The machine state array, checked. Index 0 is a record key or a runtime trade
// (out_action, in_block_1, in_count_1).
struct StateView {
  struct RuntimeTrade {
    std::string out_action;
    std::string in_block_1;
    int in_count_1 = 0;
  };
  std::string tradeKey;  // "" with no trade or a runtime trade
  std::optional<RuntimeTrade> runtimeTrade;
  Production counts;
  bool intact = true;
  engine::Json slots = engine::Json::array();
  std::array<int, 3> blockCounts{0, 0, 0};
  double fuelPercent = 100;
};

// Null, with the reason in `error`, for anything that is not a well-formed state:
// fewer than 11 elements, wrong types, negative or non-finite counts, a runtime trade
// whose action is not "store". `knownTrade` and
// `knownBlock` (when set) refuse record names that do not exist.
std::optional<StateView> readState(const engine::Json& state, std::string& error,
                                   const std::function<bool(const std::string&)>& knownTrade = {},
                                   const std::function<bool(const std::string&)>& knownBlock = {});

// What a removed machine drops of one input: stored units times the count, plus the
// delivered units.
int refundOf(int stored, int countPerUnit, int delivered);

}  // namespace game::machine
