// The equipment value: its saved form, equality and the module effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordWorld.h"
#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"
#include "game/player/Equipment.h"

namespace {

using engine::Json;
using game::Equipment;
using game::ModuleData;

// Exercises equipment built over one weapon record and a set of modules, one for each type used.
// with() assembles a value from type names; the tests read its derived figures, compare it with
// another, or pass it through getState and setState, which turns names back into records with the
// fixture's lookup. Records are held by pointer, so the record world has to outlive the equipment.
struct Gear : ::testing::Test {
  RecordWorld w;
  game::EquipmentData* gun = nullptr;
  std::map<std::string, const ModuleData*> mods;
  void SetUp() override {
    gun = &w.add<game::EquipmentData>("gel_weapon_1");
    gun->type = "weapon";
    gun->shoot_delay = 0.2;
    gun->fuel = 2.0;
    for (const char* t : {"speed", "power", "fuel", "drone", "slot"}) {
      auto& m = w.add<ModuleData>(std::string(t) + "_1");
      m.type = t;
      mods[t] = &m;
    }
  }
  Equipment with(std::vector<std::string> types) {
    Equipment e(gun);
    // at() throws for a type that SetUp did not register, so a misspelt name fails the test
    // instead of fitting a null module.
    for (auto& t : types) e.modules.push_back(mods.at(t));
    return e;
  }
};

TEST_F(Gear, ModuleEffectsStepOncePerFittedModuleOfTheirType) {
  struct Case {
    std::vector<std::string> modules;
    double delay, speed, resist, fuelMult, fuel;
    int drones, radius;
  };
  // Factors compound once per module: two speed modules give a delay of 0.2 * 0.75 * 0.75 = 0.1125
  // and a speed of 1.2 * 1.2 = 1.44. Radius and drones are counts instead, one for each power or
  // drone module.
  const std::vector<Case> cases = {
      {{}, 0.2, 1.0, 1.0, 1.0, 2.0, 0, 0},
      {{"speed"}, 0.15, 1.2, 1.0, 1.0, 2.0, 0, 0},
      {{"power"}, 0.2, 1.0, 0.8, 1.0, 2.0, 0, 1},
      {{"speed", "speed"}, 0.2 * 0.5625, 1.44, 1.0, 1.0, 2.0, 0, 0},
      {{"power", "power", "power"}, 0.2, 1.0, 0.512, 1.0, 2.0, 0, 3},
      {{"fuel", "fuel"}, 0.2, 1.0, 1.0, 0.81, 2.0 * 0.64, 0, 0},
      {{"drone", "slot", "drone"}, 0.2, 1.0, 1.0, 1.0, 2.0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.modules));
    const Equipment e = with(c.modules);
    EXPECT_NEAR(e.getDelay(), c.delay, 1e-12);
    EXPECT_NEAR(e.getSpeed(), c.speed, 1e-12);
    EXPECT_NEAR(e.getResist(), c.resist, 1e-12);
    EXPECT_NEAR(e.getFuelMultiplier(), c.fuelMult, 1e-12);
    EXPECT_NEAR(e.getFuel(), c.fuel, 1e-12);
    EXPECT_EQ(e.getNumberOfDrones(), c.drones);
    EXPECT_EQ(e.getRadius(), c.radius);
  }
}

TEST_F(Gear, EqualsNeedsTheSameRecordAndModulesInTheSameOrder) {
  EXPECT_TRUE(with({"speed", "power"}).equals(with({"speed", "power"})));
  EXPECT_FALSE(with({"speed", "power"}).equals(with({"power", "speed"})));
  EXPECT_FALSE(with({"speed"}).equals(with({"speed", "speed"})));
  auto& other = w.add<game::EquipmentData>("other");
  // Neither side has modules, so the record alone makes the difference.
  EXPECT_FALSE(with({}).equals(Equipment(&other)));
}

TEST_F(Gear, StateRoundTripsAndUnknownNamesDropOut) {
  const Equipment e = with({"speed", "drone"});
  EXPECT_EQ(e.getState(), Json::parse(R"(["gel_weapon_1", ["speed_1", "drone_1"]])"));
  Equipment back;
  back.setState(e.getState(), w.lookup());
  EXPECT_TRUE(back.equals(e));

  struct Case {
    const char* state;
    bool found;
    size_t modules;
  };
  // The record and the modules are resolved apart from each other: an unknown record name leaves
  // data null yet keeps speed_1. Entries that aren't strings are dropped, so [3, "speed_1", null]
  // leaves one module.
  const std::vector<Case> cases = {
      {R"(["gel_weapon_1", ["nope", "missing"]])", true, 0},
      {R"("gel_weapon_1")", true, 0},
      {R"(["gel_weapon_1"])", true, 0},
      {R"(["gel_weapon_1", [3, "speed_1", null]])", true, 1},
      {R"(["gel_weapon_1", "speed_1"])", true, 0},
      {R"(["nothing", ["speed_1"]])", false, 1},
      {R"(42)", false, 0},
      {R"([])", false, 0},
      {R"({"a": 1})", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Starts with a record and a module already set, so a null record or a zero count shows that
    // setState cleared the old values.
    Equipment x = with({"power"});
    x.setState(Json::parse(c.state), w.lookup());
    EXPECT_EQ(x.data != nullptr, c.found);
    EXPECT_EQ(x.modules.size(), c.modules);
  }
}

TEST_F(Gear, AHugeModuleListFromAPeerIsCut) {
  Json mods = Json::array();
  // Each entry is a name that resolves, so it is the cap and not a failed lookup that shortens the
  // list.
  for (int i = 0; i < 5000; ++i) mods.push_back("speed_1");
  Equipment e;
  e.setState(Json::array({"gel_weapon_1", mods}), w.lookup());
  EXPECT_EQ(e.modules.size(), Equipment::MAX_MODULES);
}

}  // namespace
