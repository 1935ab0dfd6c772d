#pragma once
// A delivery mission of a space port, made from a Task record: up to three kinds of block
// in given amounts within a time limit, and a reward paid once when everything has come,
// counting the deliveries of every player of a network game.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <optional>

#include "engine/core/Json.h"
#include "game/content/BlockData.h"

namespace game {

struct TaskData;

struct DeliveryMission {
  // The longest mission (99 : 59 : 59); also the bound of any duration or elapsed time.
  static constexpr int MAX_SECONDS = 359999;
  // A reward entry above this many units is cut to it: a record's typo must not flood the bag.
  static constexpr int MAX_REWARD_COUNT = 100000;
  // Most resources a mission or a received list may have.
  static constexpr size_t MAX_RESOURCES = 64;
  static constexpr size_t MAX_NAME = 256;  // longest task name a state may carry

  struct Resource {
    int specified_amount = 0;
    int collected = 0;  // what this computer's own launches delivered, at most specified_amount
    std::string name;   // the block's name
  };

  std::string id;
  std::string name;
  std::vector<Resource> resources;
  // Player id -> that player's delivered counts, index-aligned with `resources`.
  std::vector<std::pair<int64_t, std::vector<int>>> players_resources;
  double time_left = 0;
  double start_time = 0;
  // Seconds the mission had run before `start_time` (from a save or the host); the elapsed
  // time written into the state includes them, so a save loaded twice does not start the
  // countdown again.
  double elapsed_before = 0;
  std::vector<BlockData::dropTableData> reward;
  int status = 0;  // 0 open, 1 finished

  // A space port's state array as read from a save or a peer, every element checked:
  // [landing time, writer's player id, its delivered counts, task name, elapsed seconds].
  struct State {
    double landingTime = -1;
    int64_t player = -1;
    std::vector<int> collected;  // each 0 or more, at most MAX_RESOURCES of them
    std::string task;
    double elapsed = 0;  // 0 .. MAX_SECONDS
  };
  // None, with the reason in `error`, for anything else.
  static std::optional<State> readState(const engine::Json& state, std::string& error);

  // `elapsed` is bounded to 0 .. MAX_SECONDS.
  static DeliveryMission fromTask(const TaskData& task, double now, double elapsed);

  // What is still needed of resource i by everyone together, at least 0.
  int remaining(size_t i) const;
  int remainingTotal() const;
  double endTime() const { return start_time + time_left; }
  // Whole seconds since the mission began, fraction cut off.
  int64_t elapsedSeconds(double now) const;
  void setPlayerResources(int64_t player, std::vector<int> counts);
};

}  // namespace game
