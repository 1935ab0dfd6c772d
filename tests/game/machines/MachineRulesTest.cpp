// The arithmetic of machines: the hold-to-repeat pace, production durations with speed,
// power and fuel modules, the fuel tank, refunds, and the state array as it arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/machines/MachineRules.h"

using namespace game::machine;
using engine::Json;

namespace {

// Frames of 1/60 s while held; the times at which executions happened.
std::vector<double> holdTimes(double seconds, int affordable, int room, double delay, int* executedUnits = nullptr) {
  // Plays one unbroken hold from a fresh pace. affordable and room stay the same throughout, as
  // nothing is consumed here, and a room of -1 sets no limit.
  HoldRepeat h;
  std::vector<double> times;
  const double dt = 1.0 / 60;
  int units = 0;
  for (int f = 0; f * dt < seconds; ++f) {
    const HoldStep s = h.step(true, true, true, affordable, room, dt, delay);
    if (s.executeCount > 0) times.push_back(f * dt);
    // One execution may cover several units, so units are summed apart from the list of times.
    units += s.executeCount;
  }
  if (executedUnits) *executedUnits = units;
  return times;
}

TEST(HoldRepeat, RepeatsFasterTheLongerTheActionIsHeld) {
  const std::vector<double> t = holdTimes(0.8, 100, -1, 0);
  // The gaps shrink from 0.3 to 0.2, 0.15 and 0.12 s. Executions can fall only on frames, hence a
  // tolerance of one frame.
  const double expected[] = {0, 0.3, 0.5, 0.65, 0.77};
  ASSERT_GE(t.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(t[i], expected[i], 1.0 / 60 + 1e-9) << "execution " << i;
}

TEST(HoldRepeat, ReleasingResetsThePace) {
  HoldRepeat h;
  const double dt = 1.0 / 60;
  // The 40 frames run to 0.65 s, long enough for repeats after the first execution.
  for (int f = 0; f < 40; ++f) h.step(true, true, true, 10, -1, dt, 0);
  EXPECT_GT(h.executed, 1);
  // A single frame without the button is enough to reset the pace, and the next press acts at once
  // instead of waiting out a repeat gap.
  h.step(false, true, true, 10, -1, dt, 0);
  EXPECT_EQ(h.executed, 0);
  EXPECT_EQ(h.step(true, true, true, 10, -1, dt, 0).executeCount, 1);  // again on the press
}

TEST(HoldRepeat, RefusalSoundsPlayOncePerPress) {
  struct Case {
    const char* what;
    std::vector<int> affordable;  // per frame
    int errors, ends;
  } cases[] = {
      {"never affordable", {0, 0, 0, 0}, 1, 0},
      {"runs out while held", {5, 0, 0, 0}, 0, 1},
  };
  // Four frames last under 0.07 s, well short of the first repeat at 0.3 s. In the second case the
  // first frame executes, and the end sound must then come once, without an error sound, although
  // the count stays at 0 for three frames.
  for (const Case& c : cases) {
    HoldRepeat h;
    int errors = 0, ends = 0;
    for (int a : c.affordable) {
      const HoldStep s = h.step(true, true, true, a, -1, 1.0 / 60, 0);
      errors += s.errorSound;
      ends += s.endSound;
    }
    EXPECT_EQ(errors, c.errors) << c.what;
    EXPECT_EQ(ends, c.ends) << c.what;
  }
}

TEST(HoldRepeat, StoredLimitStoresUpToItWithOneErrorSound) {
  HoldRepeat h;
  int stored = 3;
  const int limit = 5;
  int errors = 0;
  for (int press = 0; press < 4; ++press) {
    // The machine refuses before asking the pace once the limit is reached.
    if (stored < limit) {
      // Starting from 3, the first press has room for 2 and stores one, the second has room for 1
      // and stores the last. Presses three and four skip this call, so the single error sound
      // comes from the first two.
      const HoldStep s = h.step(true, true, true, 10, limit - stored, 1.0 / 60, 0);
      stored += s.executeCount;
      errors += s.errorSound;
    }
    h.step(false, true, true, 10, limit - stored, 1.0 / 60, 0);
    if (press == 0) {
      EXPECT_EQ(stored, 4);
    }
  }
  EXPECT_EQ(stored, 5);
  EXPECT_EQ(errors, 1);
}

TEST(HoldRepeat, ABlockedHoldWaitsForTheRelease) {
  HoldRepeat h;
  // Blocked before any press, the pace refuses even the first frame of a hold. The released frame
  // lifts the block, and the next press executes normally.
  h.block();
  EXPECT_EQ(h.step(true, true, true, 10, -1, 1.0 / 60, 0).executeCount, 0);
  h.step(false, true, true, 10, -1, 1.0 / 60, 0);
  EXPECT_EQ(h.step(true, true, true, 10, -1, 1.0 / 60, 0).executeCount, 1);
}

TEST(Production, DurationsShrinkWithSpeedModules) {
  struct Case {
    int speed;
    double seconds;
  } cases[] = {{0, 10}, {1, 9}, {2, 8.1}, {3, 7.29}};
  // Each module takes a tenth off what is left, not off the original: 10 * 0.9 * 0.9 * 0.9 = 7.29.
  for (const Case& c : cases) EXPECT_NEAR(craftDuration(10, c.speed), c.seconds, 1e-9) << c.speed << " modules";
}

TEST(Production, PowerModulesGiveAnExtraOutputEveryNthCompletion) {
  struct Case {
    // The table follows 21 - 3 * modules with a lower bound of 1: three modules give 12, while
    // seven would give 0 and nine -6, and both count as every completion.
    int modules, every;
  } cases[] = {{1, 18}, {2, 15}, {3, 12}, {7, 1}, {9, 1}};
  for (const Case& c : cases) {
    Production p{100, 0, 0, 0};
    std::vector<int> bonusAt;
    // The clock moves by exactly one duration per call, so each call completes one unit. Forty
    // completions are enough for a second bonus even at every 18th, which falls on 36, and the 100
    // stored units do not run out.
    for (int i = 1; i <= 40; ++i) {
      const ProductionStep s = produce(p, double(i), 1.0, 2, c.modules, nullptr, 0);
      ASSERT_EQ(s.units, 1);
      if (s.bonusUnits) bonusAt.push_back(i);
    }
    ASSERT_FALSE(bonusAt.empty()) << c.modules;
    EXPECT_EQ(bonusAt[0], c.every) << c.modules << " modules";
    if (bonusAt.size() > 1) {
      EXPECT_EQ(bonusAt[1] - bonusAt[0], c.every) << c.modules << " modules";
    }
  }
}

TEST(Production, UnitsCompleteAlongTheClockAndTheLastEmptiesTheStore) {
  Production p{3, 0, 10.0, 0};
  // 1.5 of the 2 seconds have passed since the start at 10, which is a progress of 0.75.
  ProductionStep s = produce(p, 11.5, 2.0, 4, 0, nullptr, 0);
  EXPECT_EQ(s.units, 0);
  EXPECT_NEAR(s.progress, 0.75, 1e-9);
  s = produce(p, 14.5, 2.0, 4, 0, nullptr, 0);  // two units done in one frame
  EXPECT_EQ(s.units, 2);
  EXPECT_EQ(p.stored, 1);
  EXPECT_EQ(p.finished, 8);
  // The units ended at 12 and 14, so the next one starts at 14 and not at the frame's 14.5.
  // Otherwise half a second of work would be lost. Each unit adds 4 to finished, hence 8.
  EXPECT_DOUBLE_EQ(p.startTime, 14.0);
  // Time for dozens of units, but just one is stored, so finished grows by 4 to 12 and stops
  // there.
  s = produce(p, 100, 2.0, 4, 0, nullptr, 0);
  EXPECT_TRUE(s.allDone);
  EXPECT_EQ(p.stored, 0);
  EXPECT_EQ(p.finished, 12);
}

TEST(Production, CatchingUpBurnsFuelForEveryUnitAndStopsWhenTheTankIsDry) {
  Production p{10, 0, 0, 0};
  int fuel = 25;  // two and a half units at 10 a unit
  // The clock allows all ten units, but fuel ends the run: 10, 10 and then the remaining 5. A unit
  // begun on a partly filled tank still completes, so 25 fuel make three and the tank stops at 0,
  // not below.
  const ProductionStep s = produce(p, 100, 1.0, 1, 0, &fuel, 10);
  EXPECT_EQ(s.units, 3);
  EXPECT_EQ(s.fuelBurnt, 25);
  EXPECT_EQ(fuel, 0);
  EXPECT_EQ(p.stored, 7);
  EXPECT_EQ(p.finished, 3);
  // An empty tank makes nothing.
  EXPECT_EQ(produce(p, 200, 1.0, 1, 0, &fuel, 10).units, 0);
  EXPECT_EQ(p.stored, 7);
}

TEST(Production, FuelAmountsShrinkWithFuelModules) {
  EXPECT_EQ(fuelPerUnit(0), 10);  // 5 % of a 200 tank
  EXPECT_EQ(fuelPerUnit(2), 8);
  EXPECT_EQ(fuelPerUnit(50), 1);  // never free
}

TEST(Production, RefundsAreStoredUnitsTimesTheCountPlusDeliveries) {
  struct Case {
    int stored, count, delivered, refund;
  } cases[] = {{3, 2, 0, 6}, {3, 1, 1, 4}, {0, 5, 2, 2}, {-4, 5, 0, 0}, {2000000000, 5, 0, 2147483647}};
  // A negative store refunds nothing. In the last case 2000000000 * 5 does not fit an int, so the
  // result must stop at the largest int instead of wrapping round.
  for (const Case& c : cases) EXPECT_EQ(refundOf(c.stored, c.count, c.delivered), c.refund);
}

// By index: 0 the trade, 1 stored, 2 finished, 3 start time, 5 intact, 6 a list of slots, 8 craft
// count, 9 the three delivered counts, 10 fuel in percent. The cases below replace entries by
// these positions.
Json goodState() {
  return Json::parse(R"(["make_block", 2, 5, 12.5, 0, 1, [], [], 3, [1, 0, 0], 40])");
}

TEST(MachineState, AWellFormedStateReadsBack) {
  std::string error;
  const auto v = readState(goodState(), error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->tradeKey, "make_block");
  EXPECT_EQ(v->counts.stored, 2);
  EXPECT_EQ(v->counts.finished, 5);
  EXPECT_DOUBLE_EQ(v->counts.startTime, 12.5);
  EXPECT_TRUE(v->intact);
  EXPECT_EQ(v->counts.craftCount, 3);
  EXPECT_EQ(v->blockCounts[0], 1);
  EXPECT_DOUBLE_EQ(v->fuelPercent, 40);
  // The trade may also be an array of action, block and count, which yields a runtimeTrade instead
  // of a record name. A start time of -1 is accepted, unlike a negative count.
  const auto rt = readState(Json::parse(R"([["store", "rock", 1], 4, 0, -1, 0, 0, [], [], 0, [0,0,0], 100])"), error);
  ASSERT_TRUE(rt) << error;
  ASSERT_TRUE(rt->runtimeTrade);
  EXPECT_EQ(rt->runtimeTrade->in_block_1, "rock");
  EXPECT_FALSE(rt->intact);
}

TEST(MachineState, MalformedStatesAreRefused) {
  struct Case {
    const char* what;
    int index;
    Json value;
  } cases[] = {
      {"negative stored count", 1, -2},
      {"fractional finished count", 2, 1.5},
      {"text as start time", 3, "soon"},
      {"object as trade", 0, Json::object()},
      {"short runtime trade", 0, Json::array({"store", "rock"})},
      {"runtime trade with another action", 0, Json::array({"win", "rock", 1})},
      {"slots not a list", 6, 5},
      {"negative craft count", 8, -1},
      {"two delivered counts", 9, Json::array({1, 2})},
      {"negative delivery", 9, Json::array({0, -1, 0})},
      {"huge stored count", 1, 1e12},
      {"fuel as text", 10, "full"},
  };
  for (const Case& c : cases) {
    // A fresh good state for every case, so the replaced entry is the only thing that can cause
    // the refusal.
    Json s = goodState();
    s[size_t(c.index)] = c.value;
    std::string error;
    EXPECT_FALSE(readState(s, error)) << c.what;
    // A refusal must also say why; an empty error would leave the caller with nothing to report.
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(readState(Json::parse(R"(["a", 1, 2])"), error));
  EXPECT_FALSE(readState(Json::object(), error));
}

TEST(MachineState, UnknownRecordNamesAreRefused) {
  // Builds a lookup that knows a single name. The third argument of readState checks record trades
  // and the fourth the blocks of runtime trades; an empty one checks nothing, as in the tests
  // above.
  auto only = [](const char* name) { return [name](const std::string& k) { return k == name; }; };
  std::string error;
  EXPECT_TRUE(readState(goodState(), error, only("make_block")));
  EXPECT_FALSE(readState(goodState(), error, only("other")));
  const Json rt = Json::parse(R"([["store", "gold", 1], 0, 0, -1, 0, 1, [], [], 0, [0,0,0], 100])");
  EXPECT_FALSE(readState(rt, error, {}, only("rock")));
  EXPECT_TRUE(readState(rt, error, {}, only("gold")));
}

}  // namespace
