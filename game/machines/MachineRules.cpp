/*
 * Turns module counts, elapsed time and the held state of an action into whole units, sounds and
 * progress. HoldRepeat::step() counts a timer down by the frame's delta, while produce() works
 * from the distance between the clock and a saved start, so one call can catch up a long gap.
 * State lives only in the HoldRepeat and Production objects and the fuel count handed in. Products
 * of counts are formed in 64 bits and brought back into int range, because readState() admits
 * counts up to the largest int.
 */
#include "game/machines/MachineRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::machine {

double craftDuration(double duration, int speedModules) {
  return duration * std::pow(SPEED_MODULE_MULTIPLIER, std::max(0, speedModules));
}

// The floor of 1 is reached at nine modules (10 - 9) and holds beyond, so a unit never becomes
// free.
int fuelPerUnit(int fuelModules) {
  return std::max(1, FUEL_MODULE_INITIAL - FUEL_MODULE_DECREMENT * std::max(0, fuelModules));
}

// One module gives 17, six give 2, and seven would give -1, which is raised to 0.
int powerPeriod(int powerModules) {
  return std::max(0, POWER_MODULE_INITIAL - POWER_MODULE_DECREMENT * powerModules);
}

HoldStep HoldRepeat::step(bool held, bool hasTrade, bool interactable, int affordable, int room, double delta,
                          double interactDelay) {
  HoldStep out;
  // Release is tested before anything else, because it is what lifts the -1 set by block() and
  // re-arms the sound.
  if (!held || !hasTrade) {
    executed = 0;
    executeTime = 0;
    interactReleased = true;
    return out;
  }
  // The timer stands still here, so a hold resumes where it paused.
  if (!interactable || executed == -1) return out;
  if (affordable > 0) {
    if (executeTime <= 0) {
      // An overdue timer yields several executions at once: at -1.3 s, 1 + 1.3 / 0.6 is 3.17, so
      // 3. After a release the timer is 0, which gives 1.
      int count = int(std::floor(1 + std::abs(executeTime) / REPEAT_STEP));
      if (room >= 0 && count >= room) {
        out.errorSound = true;
        count = room;
      }
      // Counts batches, not executions. It drives the speed-up below: with no delay, the gaps
      // after the first three batches are 0.6 / 2 = 0.3 s, 0.2 s and 0.15 s.
      ++executed;
      out.executeCount = std::max(0, std::min(affordable, count));
      executeTime += count * REPEAT_STEP + interactDelay;
    }
    executeTime -= delta * (executed + 1);
  } else {
    // Sounds once per press: the end sound if something was executed during the hold, the error
    // sound if nothing could be paid for from the start. The flag stays down until the action is
    // released.
    if (interactReleased) {
      if (executed > 0) out.endSound = true;
      else out.errorSound = true;
    }
    interactReleased = false;
    executed = 0;
    // Should the player become able to pay while still holding, the delay has to run out first.
    executeTime = interactDelay;
  }
  return out;
}

// The first execution shows a full prompt until the timer falls to 0.5 s; after that the fill
// grows as the timer runs down, so 0.15 s left gives 1 - 0.15 / 0.6 = 0.75. A blocked hold shows
// 0.
double HoldRepeat::fill() const {
  if (executed <= 0) return 0;
  if (executed == 1 && executeTime > 0.5) return 1;
  return std::clamp(1 - std::max(executeTime, 0.0) / REPEAT_STEP, 0.0, 1.0);
}

namespace {

// Counts saturate rather than wrap: a save or a peer may hand in huge values.
int addUnits(int base, int64_t units, int64_t each) {
  // Two int-sized factors and an int base fit in 64 bits, so the clamp sees the true sum.
  const int64_t r = int64_t(base) + units * std::max<int64_t>(0, each);
  return int(std::clamp<int64_t>(r, 0, std::numeric_limits<int>::max()));
}

}  // namespace

ProductionStep produce(Production& p, double clock, double unitSeconds, int outCount, int powerModules, int* fuel,
                       int burn) {
  ProductionStep out;
  // Written as a negated comparison so that NaN is turned away too; the elapsed time below is
  // tested the same way.
  if (p.stored <= 0 || !(unitSeconds > 0)) return out;
  if (fuel && *fuel <= 0) return out;
  const double elapsed = clock - p.startTime;
  if (!(elapsed >= 0)) return out;
  const double whole = std::floor(elapsed / unitSeconds);
  // The limit is applied before the cast, since converting a double beyond int range is undefined.
  int done = whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole);
  done = std::min(done, p.stored);
  // Each unit burns its own fuel; the tank running dry stops the catch-up there.
  if (fuel) {
    const int64_t each = std::max(1, burn);
    // Rounded up: a remainder too small for a full burn still makes one unit. With 25 in the tank
    // and a burn of 10, three units are made and 25 is burnt, not 30.
    const int64_t affordable = (int64_t(*fuel) + each - 1) / each;
    const int made = int(std::min<int64_t>(done, affordable));
    const int burnt = int(std::min<int64_t>(*fuel, made * each));
    *fuel -= burnt;
    out.fuelBurnt = burnt;
    done = made;
  }
  if (done <= 0) {
    out.progress = std::fmod(elapsed, unitSeconds) / unitSeconds;
    return out;
  }
  if (powerModules > 0) {
    // The bonus falls on the completion after the period. One module has a period of 17 and a
    // cycle of 18: a count of 16 plus 3 completions is 19, giving one bonus and leaving 1. With a
    // period of 0 the cycle is 1 and each completion earns one.
    const int64_t cycle = int64_t(powerPeriod(powerModules)) + 1;
    // A count already past the period (fewer modules before) gives one bonus, as a step would.
    const int64_t total = std::min<int64_t>(p.craftCount, cycle - 1) + done;
    out.bonusUnits = addUnits(0, total / cycle, outCount);
    p.craftCount = int(total % cycle);
  } else {
    p.craftCount = addUnits(p.craftCount, done, 1);
  }
  out.units = done;
  // Added before the branch below so that both exits include the bonus.
  p.finished = addUnits(p.finished, out.bonusUnits, 1);
  if (done >= p.stored) {
    p.finished = addUnits(p.finished, p.stored, outCount);
    p.stored = 0;
    out.allDone = true;
    return out;
  }
  p.stored -= done;
  p.finished = addUnits(p.finished, done, outCount);
  // Moves by whole units only, so the part already worked on carries over: at 4 s a unit and 9 s
  // elapsed, the start moves 8 s and progress is 0.25.
  p.startTime += unitSeconds * done;
  out.progress = std::fmod(elapsed, unitSeconds) / unitSeconds;
  return out;
}

namespace {

// Accepts floats that hold a whole number, so 3.0 reads as 3 while 3.5 fails. Range is checked
// before each cast, and `out` is left alone on failure.
bool readCount(const engine::Json& v, int& out) {
  if (!v.is_number_integer() && !v.is_number_unsigned()) {
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    if (d < 0 || d > double(std::numeric_limits<int>::max())) return false;
    out = int(d);
    return true;
  }
  // Read as unsigned first, because a value above the signed 64-bit range would turn negative if
  // read as int64_t.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int>::max())) return false;
    out = int(u);
    return true;
  }
  const auto i = v.get<int64_t>();
  if (i < 0 || i > std::numeric_limits<int>::max()) return false;
  out = int(i);
  return true;
}

}  // namespace

std::optional<StateView> readState(const engine::Json& s, std::string& error,
                                   const std::function<bool(const std::string&)>& knownTrade,
                                   const std::function<bool(const std::string&)>& knownBlock) {
  auto fail = [&](std::string why) -> std::optional<StateView> {
    error = std::move(why);
    return std::nullopt;
  };
  if (!s.is_array()) return fail("the state is not a list");
  // Must precede all indexing, as reading past the end of a const array is undefined. Longer lists
  // pass; elements 4 and 7 are not read.
  if (s.size() < 11) return fail("the state has " + std::to_string(s.size()) + " elements, 11 expected");
  StateView v;
  const engine::Json& t = s[0];
  if (t.is_string()) {
    v.tradeKey = t.get<std::string>();
    if (!v.tradeKey.empty() && knownTrade && !knownTrade(v.tradeKey))
      return fail("the trade '" + v.tradeKey + "' is unknown");
  } else if (t.is_array()) {
    if (t.size() != 3 || !t[0].is_string() || !t[1].is_string())
      return fail("the runtime trade is not [action, block, count]");
    StateView::RuntimeTrade rt;
    rt.out_action = t[0].get<std::string>();
    rt.in_block_1 = t[1].get<std::string>();
    if (!readCount(t[2], rt.in_count_1)) return fail("the runtime trade's count is not a non-negative whole number");
    // The only trades made while the game runs are storing trades; another action from a
    // save or a peer is never taken.
    if (rt.out_action != "store") return fail("a runtime trade with the action '" + rt.out_action + "'");
    if (knownBlock && !knownBlock(rt.in_block_1)) return fail("the block '" + rt.in_block_1 + "' is unknown");
    v.runtimeTrade = std::move(rt);
  } else {
    return fail("the trade is neither a key nor a runtime trade");
  }
  if (!readCount(s[1], v.counts.stored)) return fail("the stored count is not a non-negative whole number");
  if (!readCount(s[2], v.counts.finished)) return fail("the finished count is not a non-negative whole number");
  // The type test comes first because get<double>() throws on a value that is not a number.
  if (!s[3].is_number() || !std::isfinite(s[3].get<double>())) return fail("the crafting start is not a number");
  v.counts.startTime = s[3].get<double>();
  if (!s[5].is_number() || !std::isfinite(s[5].get<double>())) return fail("the intact flag is not a number");
  v.intact = s[5].get<double>() >= 1;
  if (!s[6].is_array()) return fail("the slots are not a list");
  // Only the list itself is checked; its elements are handed on as they came.
  v.slots = s[6];
  if (!readCount(s[8], v.counts.craftCount)) return fail("the craft count is not a non-negative whole number");
  const engine::Json& b = s[9];
  if (!b.is_array() || b.size() != 3) return fail("the delivered counts are not three numbers");
  for (size_t i = 0; i < 3; ++i)
    if (!readCount(b[i], v.blockCounts[i])) return fail("a delivered count is not a non-negative whole number");
  if (!s[10].is_number() || !std::isfinite(s[10].get<double>())) return fail("the fuel level is not a number");
  // Out-of-range fuel is pulled into range rather than refused: 130 becomes 100.
  v.fuelPercent = std::clamp(s[10].get<double>(), 0.0, 100.0);
  return v;
}

// Three stored units at 2 each with 1 delivered give 7. Negative arguments count as 0 and the
// result stops at the largest int.
int refundOf(int stored, int countPerUnit, int delivered) {
  const int64_t r = int64_t(std::max(0, stored)) * std::max(0, countPerUnit) + std::max(0, delivered);
  return int(std::min<int64_t>(r, std::numeric_limits<int>::max()));
}

}  // namespace game::machine
