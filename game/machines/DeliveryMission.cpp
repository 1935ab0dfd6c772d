/*
 * Does the bookkeeping of a delivery mission: builds it from a task, checks received state arrays
 * and works out what is still needed. Deliveries are held apart, this computer's in the resources
 * and those of others in one list per player, and are put together when remaining is asked.
 */
#include "game/machines/DeliveryMission.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/content/TaskData.h"

namespace game {

DeliveryMission DeliveryMission::fromTask(const TaskData& task, double now, double elapsed) {
  // Written as a negated comparison so that NaN, which fails every comparison, becomes 0 as well
  // as negative values.
  if (!(elapsed >= 0)) elapsed = 0;
  elapsed = std::min(elapsed, double(MAX_SECONDS));
  DeliveryMission m;
  m.id = task.pan;
  m.name = task.pan;
  for (const subTaskData& s : task.subtasks)
    if (s.block.data && m.resources.size() < MAX_RESOURCES)
      m.resources.push_back(Resource{std::max(0, s.count), 0, s.block.data->pan});
  // A task without a positive duration gets the longest time instead of ending at once.
  const int duration = task.duration > 0 ? std::min(task.duration, MAX_SECONDS) : MAX_SECONDS;
  // For a duration of 600 with 200 seconds run and now = 1000, 400 are left and endTime gives
  // 1400.
  m.time_left = duration - elapsed;
  m.start_time = now;
  m.elapsed_before = elapsed;
  m.reward = task.reward_table;
  return m;
}

// Checks types and sizes before copying anything, so a bad array yields no half-filled state.
// Elements after the fifth are ignored.
std::optional<DeliveryMission::State> DeliveryMission::readState(const engine::Json& state, std::string& error) {
  if (!state.is_array() || state.size() < 5) {
    error = "not a list of five";
    return std::nullopt;
  }
  State s;
  const auto t = engine::json::as<double>(state[0]);
  const auto id = engine::json::as<int64_t>(state[1]);
  const auto task = engine::json::as<std::string>(state[3]);
  const auto elapsed = engine::json::as<double>(state[4]);
  if (!t || !std::isfinite(*t) || !id || !state[2].is_array() || !task || !elapsed || !std::isfinite(*elapsed)) {
    error = "an element has the wrong type";
    return std::nullopt;
  }
  if (task->size() > MAX_NAME) {
    error = "the task name is too long";
    return std::nullopt;
  }
  if (state[2].size() > MAX_RESOURCES) {
    error = "too many delivered counts";
    return std::nullopt;
  }
  for (const engine::Json& v : state[2]) {
    const auto n = engine::json::as<int>(v);
    if (!n || *n < 0) {
      error = "a delivered count is no count";
      return std::nullopt;
    }
    s.collected.push_back(*n);
  }
  s.landingTime = *t;
  s.player = *id;
  s.task = *task;
  // An elapsed time out of range is pulled to the nearest bound rather than refused, unlike a
  // wrong type.
  s.elapsed = std::clamp(*elapsed, 0.0, double(MAX_SECONDS));
  return s;
}

// Summed in 64 bits because several players' counts could overflow an int. A list shorter than the
// resources counts as nothing delivered for the rest. With 50 wanted, 10 collected here and 15 and
// 30 by others, the sum is -5 and the result 0.
int DeliveryMission::remaining(size_t i) const {
  if (i >= resources.size()) return 0;
  long long r = (long long)resources[i].specified_amount - resources[i].collected;
  for (const auto& [player, counts] : players_resources)
    if (i < counts.size()) r -= counts[i];
  return int(std::max(0LL, r));
}

int DeliveryMission::remainingTotal() const {
  long long sum = 0;
  for (size_t i = 0; i < resources.size(); ++i) sum += remaining(i);
  return int(std::min<long long>(sum, INT32_MAX));
}

int64_t DeliveryMission::elapsedSeconds(double now) const {
  const double e = elapsed_before + (now - start_time);
  return e > 0 ? int64_t(std::floor(e)) : 0;
}

// Replaces the player's earlier list instead of adding to it, so the counts passed in have to be
// totals.
void DeliveryMission::setPlayerResources(int64_t player, std::vector<int> counts) {
  for (auto& [id, list] : players_resources)
    if (id == player) {
      list = std::move(counts);
      return;
    }
  players_resources.emplace_back(player, std::move(counts));
}

}  // namespace game
