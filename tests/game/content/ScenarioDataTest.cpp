/*
 * Exercises scenario records from stored JSON to finished world: rules that change other records,
 * seeded locations, biome painting, depth bands, layout creation, saving and the card picture. The
 * rule tests run JSON through the codec and apply the result to a small in-memory store, then read
 * the changed records directly through references. The setup tests follow a fixed order: fill in
 * names, call connect() to turn names into pointers, then call setup() with a seed. Expected
 * random results are recomputed with the same ProcGen draw, so a change in the argument order or
 * modulus of a draw shows up here.
 */
#include "game/content/ScenarioData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <cmath>

#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "game/content/ProcGen.h"

using namespace game;
using worldtest::Store;

namespace {

// A record with the shapes rules meet: numbers, a category, a link, one sub-record and a
// list of sub-records.
struct CostEntry {
  // The link hint in fields() sets this string apart from tag. A where filter on block compares
  // the linked record, while one on tag is ignored, so both kinds are needed here.
  std::string block;  // link to "Block"
  int count = 0;
  double share = 1;
  std::string tag;
  template <class V>
  void fields(V& v) {
    v.field("block", block, Hint::link("Block"));
    v.field("count", count);
    v.field("share", share);
    v.field("tag", tag);
  }
};
struct ProbeData : RecordT<ProbeData> {
  // Rules pick their records by this string in their "system" key, and store.records() takes it
  // too.
  static constexpr std::string_view kSystem = "Probe";
  std::string category;
  // Price and speed both start at 7 so that halving gives 3.5, a value that shows the difference
  // between an integer and a real field.
  int price = 7;
  double speed = 7;
  bool flag = false;
  std::string label = "x";
  std::string fuel;  // link to "Block"
  CostEntry main;
  std::vector<CostEntry> costs;
  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("price", price);
    v.field("speed", speed);
    v.field("flag", flag);
    v.field("label", label);
    v.field("fuel", fuel, Hint::link("Block"));
    v.field("main", main);
    v.field("costs", costs);
  }
};

// Builds a rule the way a stored one is read, so the tests cover the key names as well. Keys left
// out of the JSON keep the defaults of a fresh rule: with only "add" given, a price of 7 becomes
// 8, so the absent multiplier acts as 1.
ScenarioData::scenarioRule rule(Json j) {
  ScenarioData::scenarioRule r;
  codec::fromJson(j, r);
  return r;
}

// Three probes in two categories, two blocks, and links between them. The store has to be declared
// first, because members are initialised in order and the references below it are bound to records
// it creates. Each test gets a fresh fixture, so a rule applied in one cannot affect another.
struct RulesFixture : testing::Test {
  Store store;
  BlockData& coal = store.block("coal");
  BlockData& gold = store.block("gold");
  ProbeData& pump = store.add<ProbeData>("pump");
  ProbeData& drill = store.add<ProbeData>("drill");
  ProbeData& lamp = store.add<ProbeData>("lamp");
  void SetUp() override {
    pump.category = "machine";
    drill.category = "machine";
    lamp.category = "light";
    // Only gold is given a collider here; the filter on the linked block's collider relies on this
    // to tell the two cost entries apart.
    gold.collider = true;
    for (ProbeData* p : {&pump, &drill, &lamp}) {
      // The values go by position: block, count, share, tag. Reordering the members of CostEntry
      // would change what these lists mean.
      p->costs = {{"coal", 4, 1, "a"}, {"gold", 10, 1, "b"}};
      p->main = {"gold", 3, 1, "m"};
    }
    // Lamp is left without fuel on purpose of the filter test below, which needs one record whose
    // link holds nothing.
    pump.fuel = "coal";
    drill.fuel = "gold";
  }
  // Rules write straight into the stored records, so the references above show the new values at
  // once and successive calls add up within a test.
  void apply(Json j) { rule(std::move(j)).apply(store); }
};

}  // namespace

TEST_F(RulesFixture, MultiplyThenAddWithOptionalRounding) {
  struct Case {
    Json rule;
    int price;
    double speed;
  };
  const Case cases[] = {
      {{{"field", "price"}, {"multiply", 0.5}, {"rounding", true}}, 3, 7},
      {{{"field", "speed"}, {"multiply", 0.5}, {"rounding", true}}, 7, 3},
      {{{"field", "speed"}, {"multiply", 0.5}}, 7, 3.5},
      {{{"field", "speed"}, {"multiply", 2}, {"add", 0.25}}, 7, 14.25},
      {{{"field", "price"}, {"multiply", 0.5}}, 3, 7},  // an integer field is cut toward zero
      {{{"field", "speed"}, {"multiply", -0.5}, {"rounding", true}}, 7, -3},
      {{{"field", "price"}, {"add", 1}}, 8, 7},
  };
  for (const auto& c : cases) {
    // The cases share one record, so both fields go back to 7 first; otherwise each result would
    // build on the one before.
    pump.price = 7;
    pump.speed = 7;
    Json r = c.rule;
    r["system"] = "Probe";
    r["data_name"] = "pump";
    apply(r);
    EXPECT_EQ(pump.price, c.price) << r.dump();
    EXPECT_DOUBLE_EQ(pump.speed, c.speed) << r.dump();
    // Drill has the same category as pump but another name, so a rule that names pump must leave
    // it alone.
    EXPECT_EQ(drill.price, 7);
  }
}

// The expected triples are running totals, since nothing is reset between the rules. Pump and
// drill go to 8 by category, lamp reaches 8 through the fallback and 9 by name, and the last rule,
// with no name and no category, sets all three to 0.
TEST_F(RulesFixture, ChoosesByNameThenByCategory) {
  apply({{"system", "Probe"}, {"data_category", "machine"}, {"field", "price"}, {"add", 1}});
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{8, 8, 7}));
  // A name that matches nothing falls back to the category.
  apply({{"system", "Probe"}, {"data_name", "nothing"}, {"data_category", "light"}, {"field", "price"}, {"add", 1}});
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{8, 8, 8}));
  // The name wins over the category.
  apply({{"system", "Probe"}, {"data_name", "lamp"}, {"data_category", "machine"}, {"field", "price"}, {"add", 1}});
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{8, 8, 9}));
  // Neither: every record.
  apply({{"system", "Probe"}, {"field", "price"}, {"multiply", 0}});
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{0, 0, 0}));
}

TEST_F(RulesFixture, RemovesEveryRecordOfACategoryOrSystem) {
  // The rule also carries a field and an addition. Only lamp is read afterwards, as pump and drill
  // have left the store by then.
  apply({{"system", "Probe"}, {"data_category", "machine"}, {"remove", true}, {"field", "price"}, {"add", 5}});
  ASSERT_EQ(store.records("Probe").size(), 1u);
  EXPECT_EQ(store.records("Probe")[0], &lamp);
  EXPECT_EQ(lamp.price, 7);  // removal changes nothing else
  apply({{"system", "Block"}, {"remove", true}});
  // A removed record has to vanish from the list and from lookup by name, so both are checked.
  EXPECT_TRUE(store.records("Block").empty());
  EXPECT_EQ(store.find("Block", "coal"), nullptr);
}

TEST_F(RulesFixture, ChangesAnInnerFieldOfOneSubRecordOrEveryListElement) {
  // With an inner field the rule goes into the sub-records instead of the field itself. For a list
  // it visits each element: 4 and 10 times 3 give 12 and 30. For the single sub-record main it
  // changes just that one, 3 + 2 = 5.
  apply({{"system", "Probe"}, {"data_name", "pump"}, {"field", "costs"}, {"inner_field", "count"}, {"multiply", 3}});
  EXPECT_EQ(pump.costs[0].count, 12);
  EXPECT_EQ(pump.costs[1].count, 30);
  EXPECT_EQ(drill.costs[0].count, 4);
  apply({{"system", "Probe"}, {"data_name", "pump"}, {"field", "main"}, {"inner_field", "count"}, {"add", 2}});
  EXPECT_EQ(pump.main.count, 5);
  // A field that holds no sub-record, or a missing inner field, changes nothing.
  apply({{"system", "Probe"}, {"data_name", "pump"}, {"field", "price"}, {"inner_field", "count"}, {"add", 2}});
  apply({{"system", "Probe"}, {"data_name", "pump"}, {"field", "costs"}, {"inner_field", "nope"}, {"add", 2}});
  EXPECT_EQ(pump.price, 7);
  EXPECT_EQ(pump.costs[0].count, 12);
}

// With an inner field the filter is judged per list element, not per record, so one entry of a
// list can change while its neighbour stays. A filter that names a plain text or a missing field
// is ignored and lets the change through; it does not block it.
TEST_F(RulesFixture, WhereFiltersMatchLinkedRecordsAndSubRecordMembers) {
  struct Case {
    Json where;
    std::vector<int> counts;  // pump.costs[0], pump.costs[1] after add 1
  };
  // Starting from counts 4 and 10, an entry that passes gains 1. {4, 11} therefore means only the
  // gold entry passed, {5, 11} means both did, and {4, 10} means neither did.
  const Case cases[] = {
      {{{"where_field", "block"}, {"where_string", "gold"}}, {4, 11}},                      // link by package-aware name
      {{{"where_field", "block"}, {"where_string", "silver"}}, {4, 10}},
      {{{"where_field", "tag"}, {"where_string", "zzz"}}, {5, 11}},                         // a text: filters nothing
      {{{"where_field", "block"}, {"where_inner_field", "collider"}, {"where_string", "true"}}, {4, 11}},
      {{{"where_field", "block"}, {"where_inner_field", "collider"}, {"where_string", ""}}, {5, 11}},
      {{{"where_field", "missing"}, {"where_string", "x"}}, {5, 11}},
  };
  for (const auto& c : cases) {
    pump.costs = {{"coal", 4, 1, "a"}, {"gold", 10, 1, "b"}};
    Json r = c.where;
    // Merges the rule's target and change into the filter keys. The two sets of keys do not
    // overlap, so nothing in the case is overwritten.
    r.update(Json{{"system", "Probe"}, {"data_name", "pump"}, {"field", "costs"}, {"inner_field", "count"}, {"add", 1}});
    apply(r);
    EXPECT_EQ((std::vector<int>{pump.costs[0].count, pump.costs[1].count}), c.counts) << c.where.dump();
  }
  // On the record itself: its own sub-record member, and its linked fuel block.
  apply({{"system", "Probe"}, {"field", "price"}, {"add", 1}, {"where_field", "main"}, {"where_inner_field", "tag"}, {"where_string", "m"}});
  // SetUp gives main the tag "m" in all three probes, so each passes and goes from 7 to 8.
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{8, 8, 8}));
  // Pump passes by its own fuel and goes to 9, while drill burns gold and stays at 8.
  apply({{"system", "Probe"}, {"field", "price"}, {"add", 1}, {"where_field", "fuel"}, {"where_string", "coal"}});
  // lamp's fuel link is empty: it holds no record, so nothing filters it.
  EXPECT_EQ((std::vector<int>{pump.price, drill.price, lamp.price}), (std::vector<int>{9, 8, 9}));
}

TEST_F(RulesFixture, UnknownSystemsAndNonNumericFieldsChangeNothing) {
  // The capture has to exist before the rule runs, or the message about the unknown system would
  // be missed.
  engine::LogCapture log;
  apply({{"system", "Nowhere"}, {"remove", true}});
  EXPECT_TRUE(log.contains("Nowhere"));
  apply({{"system", "Probe"}, {"field", "label"}, {"add", 1}});
  apply({{"system", "Probe"}, {"field", "flag"}, {"add", 1}});
  apply({{"system", "Probe"}, {"field", "nope"}, {"add", 1}});
  EXPECT_EQ(pump.label, "x");
  EXPECT_FALSE(pump.flag);
  // The first rule asked for a removal. With its system unknown it must not fall back to removing
  // records of another one.
  EXPECT_EQ(store.records("Probe").size(), 3u);
}

// A rule that changes one member of a sub-record must keep the pointer that connect() put beside
// it. No connect() follows applyRules() here, so the pointer to coal can only be there if it
// survived the change.
TEST_F(RulesFixture, ChangesKeepResolvedLinksOfSubRecords) {
  ScenarioData s;
  s.start_resources = {{{"coal"}, 2}};
  s.connect(store.lookup());
  ScenarioData& stored = store.add<ScenarioData>("tutorial");
  stored.start_resources = s.start_resources;
  // The rule names no record, so it reaches every scenario in the store, including the one that
  // holds the rule. The count goes from 2 to 10.
  stored.rules = {rule({{"system", "Scenario"}, {"field", "start_resources"}, {"inner_field", "count"}, {"multiply", 5}})};
  stored.applyRules(store);
  EXPECT_EQ(stored.start_resources[0].count, 10);
  EXPECT_EQ(stored.start_resources[0].block.data, &coal);
}

// A location is a pure function of its ranges and the seed. The mirrored version negates x alone,
// and the choice depends on a second draw keyed by the seed and the unmirrored cell.
TEST(ScenarioLocation, SameSeedSameCellAndMirroredExactlyWhenTheDrawIsEven) {
  ScenarioData::scenarioLocation l;
  // The x range stays above 0, so a mirrored cell, from -9 to -3, can't be mistaken for an
  // unmirrored one.
  l.x_range = {3, 9};
  l.y_range = {-2, 4};
  l.rand_direction = true;
  // The same ranges without mirroring give the cell as first drawn, from which the expected result
  // is worked out.
  ScenarioData::scenarioLocation plain = l;
  plain.rand_direction = false;
  int mirrored = 0, kept = 0;
  for (int64_t seed = 0; seed < 64; ++seed) {
    const Vec2i a = l.get_location(seed);
    EXPECT_EQ(l.get_location(seed), a);
    const Vec2i p = plain.get_location(seed);
    EXPECT_GE(p.x, 3);
    EXPECT_LE(p.x, 9);
    EXPECT_GE(p.y, -2);
    EXPECT_LE(p.y, 4);
    // The draw takes y before x. Swapping them would pick other cells to mirror and change the
    // worlds that existing seeds produce.
    const bool even = ProcGen::getRandom(seed, int64_t(p.y), int64_t(p.x)) % 2 == 0;
    EXPECT_EQ(a, (even ? Vec2i{-p.x, p.y} : p)) << seed;
    (even ? mirrored : kept)++;
  }
  // Both outcomes must turn up among the 64 seeds, or one branch of the check above would have
  // gone untested.
  EXPECT_GT(mirrored, 0);
  EXPECT_GT(kept, 0);
  // Real bounds are floored.
  l.x_range = {-1.5f, -1.2f};
  l.y_range = {2.7f, 2.9f};
  l.rand_direction = false;
  EXPECT_EQ(l.get_location(5), (Vec2i{-2, 2}));
  // Bounds from a hand-edited file that no cell can have stay inside the world.
  const float inf = std::numeric_limits<float>::infinity();
  // Converting an infinite, NaN or oversized float to an integer is undefined in C++, so the
  // bounds have to be limited before the conversion. The accepted limit is 2^24, or 16777216 cells
  // to either side.
  for (Vec2 range : {Vec2{-inf, inf}, Vec2{std::nanf(""), 3}, Vec2{1e30f, 2e30f}}) {
    l.x_range = range;
    l.y_range = range;
    const Vec2i c = l.get_location(9);
    EXPECT_LE(std::abs(int64_t(c.x)), int64_t(1) << 24);
    EXPECT_LE(std::abs(int64_t(c.y)), int64_t(1) << 24);
  }
}

// Covers both results of setup(): location_map, which points at the entries in s.locations, and
// biome_map, which holds one biome per painted tile. As the first map holds addresses of vector
// elements, the locations must not be added to or moved while it is in use.
TEST(ScenarioSetup, PlacesLocationsAndPaintsARaggedBiomeDisc) {
  Store store;
  auto& lake = store.add<BiomeData>("lake");
  auto& ruin = store.add<MasterTemplateData>("ruin");
  ScenarioData s;
  ScenarioData::scenarioLocation first, second, third;
  // Equal lower and upper bounds pin a location to one cell whatever the seed. The first two share
  // cell (2, 1), so one has to replace the other.
  first.x_range = second.x_range = {2, 2};
  first.y_range = second.y_range = {1, 1};
  first.master_template.name = "ruin";
  // This template can't be resolved, yet the location still takes the cell from the earlier one
  // that has a valid template.
  second.master_template.name = "modpack.gone";
  third.x_range = {-3, -3};
  third.y_range = {5, 5};
  third.biome.name = "lake";
  s.locations = {first, second, third};
  // The links must be resolved before setup(), since the painted tiles store the biome pointer
  // found here.
  s.connect(store.lookup());
  EXPECT_EQ(s.locations[0].master_template.data, &ruin);
  const int64_t seed = 12;
  s.setup(seed);
  ASSERT_EQ(s.location_map.size(), 2u);
  EXPECT_EQ(s.location_map.at({2, 1}), &s.locations[1]);  // the later location on a cell wins
  EXPECT_EQ(s.location_map.at({-3, 5}), &s.locations[2]);

  // A location cell is 8 by 8 tiles and the disc is centred in it: (-3, 5) * 8 is (-24, 40), plus
  // 4 gives tile (-20, 44).
  const Vec2i centre = Vec2i{-3, 5} * 8 + Vec2i{4, 4};
  size_t inside = 0;
  // The scan reaches 14 tiles each way, past the widest possible edge, so the whole disc and some
  // unpainted border are seen.
  for (int y = centre.y - 14; y <= centre.y + 14; ++y)
    for (int x = centre.x - 14; x <= centre.x + 14; ++x) {
      const double d = std::hypot(double(x - centre.x), double(y - centre.y));
      // Each tile draws its own edge: a remainder from 0 to 10 adds 0 to 1.5, so the limit runs
      // from 9.6 to 11.1. A tile 10 away is painted when its remainder is 3 or more, as 9.6 + 0.45
      // is 10.05.
      const double edge = 9.6 + (ProcGen::getRandom(seed, int64_t(x), int64_t(y)) % 11) * 0.15;
      const bool expected = d < edge;
      ASSERT_EQ(s.biome_map.count({x, y}) == 1, expected) << x << "," << y;
      if (d < 9.6) {
        ASSERT_TRUE(expected);
      }
      if (d >= 11.1) {
        ASSERT_FALSE(expected);
      }
      if (expected) {
        EXPECT_EQ(s.biome_map.at({x, y}), &lake);
        ++inside;
      }
    }
  // Equal totals show that nothing was painted outside the scanned square either.
  EXPECT_EQ(s.biome_map.size(), inside);
  EXPECT_GT(inside, 289u);  // more than the disc of radius 9.6 alone would hold at its narrowest
  // A full disc of radius 11.1 has an area of about 387, which bounds the count from above.
  EXPECT_LT(inside, 390u);

  // The same seed paints the same disc; another seed moves its edge.
  ScenarioData again;
  // The copied locations bring their resolved biome pointers along, so no connect() is needed
  // before this setup().
  again.locations = s.locations;
  again.setup(seed);
  EXPECT_EQ(again.biome_map, s.biome_map);
  ScenarioData other;
  other.locations = s.locations;
  other.setup(seed + 1);
  EXPECT_NE(other.biome_map, s.biome_map);
}

TEST(ScenarioSetup, CreatesTheLayoutDisplaysFirst) {
  Store store;
  store.add<DisplayData>("sign");
  auto& layout = store.add<LayoutData>("world");
  layout.locations = {{"gate", {1, 2}, {"sign"}}};
  // The layout is a record with links of its own; they are resolved here, and the scenario's
  // connect() below finds the layout itself.
  layout.connect(store.lookup());
  ScenarioData s;
  s.layout.name = "world";
  s.connect(store.lookup());
  EXPECT_EQ(s.layout.data, &layout);
  int created = 0;
  // Both passes share one counter. A total of 1 means the single sign is created in one pass and
  // skipped in the other, so running both does not place it twice.
  s.setup(3, true, [&](const Record&, Vec2, const Json&, int) { ++created; });
  s.setup(3, false, [&](const Record&, Vec2, const Json&, int) { ++created; });
  EXPECT_EQ(created, 1);
}

// The distance is |y| + sqrt(10 * |x|), so going sideways counts like going deeper, but ever more
// slowly. At (16, 96) it is 96 + sqrt(160), about 108.6, which is already in the deep band
// although the row is still below 100.
TEST(ScenarioBiomes, BandsUseDepthPlusRootOfTenTimesTheColumn) {
  Store store;
  auto& top = store.add<BiomeData>("top");
  auto& deep = store.add<BiomeData>("deep");
  ScenarioData s;
  // A band includes its lower bound and excludes its upper one, so exactly 100 belongs to deep
  // alone. An upper bound of 0 means no limit. The middle band would match any distance, but its
  // biome doesn't resolve and it must be left out of the result instead of giving a null entry.
  s.biomes = {{{"top"}, 0, 100}, {{"modpack.gone"}, 0, 0}, {{"deep"}, 100, 0}};
  s.connect(store.lookup());
  EXPECT_EQ(s.biomes[1].biome.data, nullptr);
  struct Case {
    Vec2i tile;
    double distance;
    std::vector<const BiomeData*> biomes;
  };
  const Case cases[] = {
      {{0, 96}, 96, {&top}},
      {{16, 96}, 96 + std::sqrt(160.0), {&deep}},
      {{-16, -96}, 96 + std::sqrt(160.0), {&deep}},
      {{0, 100}, 100, {&deep}},
      {{10, 0}, 10, {&top}},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ScenarioData::bandDistance(c.tile), c.distance);
    EXPECT_EQ(s.biomesAt(c.tile), c.biomes) << c.tile.x << "," << c.tile.y;
  }
}

TEST(ScenarioData, LinksTheStartKitAndKeepsEveryFieldThroughASave) {
  Store store;
  auto& coal = store.block("coal");
  auto& hp = store.add<stateData>("health");
  auto& drill = store.add<EquipmentData>("drill");
  auto& pack = store.add<EquipmentData>("jetpack_1");
  auto& rover = store.add<VehicleData>("rover");
  auto& task = store.add<TaskData>("first");
  ScenarioData s;
  // Enabled and the time limit are set away from their defaults of true and 10, so a field lost in
  // the save would come back as the default and be noticed.
  s.enabled = false;
  s.image_path = "card.png";
  s.description = "Land and dig.";
  s.world_seed = "korvan";
  s.lock = "ach_1";
  s.time_limit = 3;
  s.biomes = {{{"top"}, 1.5, 200}};
  s.layout.name = "world";
  ScenarioData::scenarioLocation loc;
  loc.master_template.name = "ruin";
  loc.x_range = {-4, 4};
  loc.y_range = {1, 3};
  loc.rand_direction = true;
  loc.biome.name = "lake";
  s.locations = {loc};
  s.first_task.name = "first";
  s.start_mode = "landing";
  s.rules = {rule({{"system", "Block"}, {"data_name", "coal"}, {"field", "value"}, {"multiply", 2}, {"rounding", true}})};
  s.start_weapon.name = "drill";
  s.start_jetpack.name = "jetpack_1";
  // The second entry names a block that doesn't exist. It keeps its name and count with a null
  // pointer, so saving the record does not lose it.
  s.start_resources = {{{"coal"}, 5}, {{"nothing"}, 1}};
  s.start_stats = {{{"health"}, 80}};
  s.vehicle.name = "rover";
  s.possess_vehicle = true;
  s.player_pos = {-32, 16};
  s.connect(store.lookup());
  EXPECT_EQ(s.start_weapon.data, &drill);
  EXPECT_EQ(s.start_jetpack.data, &pack);
  EXPECT_EQ(s.vehicle.data, &rover);
  EXPECT_EQ(s.first_task.data, &task);
  EXPECT_EQ(s.layout.data, nullptr);
  EXPECT_EQ(s.start_resources[0].block.data, &coal);
  EXPECT_EQ(s.start_resources[1].block.data, nullptr);
  EXPECT_EQ(s.start_stats[0].stat.data, &hp);

  Json j = s.writeFields();
  // The member is called master_template but is stored under "template". Existing files depend on
  // that key.
  EXPECT_EQ(j["locations"][0]["template"], "ruin");
  ScenarioData back;
  std::vector<std::string> problems;
  back.readFields(j, &problems);
  EXPECT_TRUE(problems.empty());
  // Compares the stored forms, not the objects: links are saved by name, and the record read back
  // has not been connected, so it has no pointers to compare.
  EXPECT_EQ(back.writeFields(), j);
  EXPECT_EQ(back.player_pos, (Vec2{-32, 16}));

  ScenarioData defaults;
  EXPECT_TRUE(defaults.enabled);
  EXPECT_EQ(defaults.time_limit, 10);
  EXPECT_EQ(defaults.getEditorInfo()["markers"], Json::array({"player_pos"}));
  EXPECT_EQ(defaults.fieldEditor("player_pos")["marker"], true);
}

// The record's external flag chooses the root: the resource folder for built-in records, the
// record's own data folder for external ones. A path that is absolute or leaves its root gives an
// empty result, even if the place it reaches exists. The picture files are not created here, so
// the path is worked out without needing the file.
TEST(ScenarioData, CardPictureLiesInsideItsRecordsRootOrIsRefused) {
  const std::string dir = testing::TempDir();
  std::filesystem::create_directories(dir + "/res");
  std::filesystem::create_directories(dir + "/mods/pack/scenarios");
  ScenarioData s;
  s.resourceRoot = dir + "/res";
  s.instanceDataPath = dir + "/mods/pack/scenarios/";
  struct Case {
    bool external;
    std::string path, expect;  // expect relative to dir; empty: refused
  };
  const std::vector<Case> cases = {
      {false, "card.png", "/res/card.png"},
      {false, "res://images/card.png", "/res/images/card.png"},
      {true, "card.png", "/mods/pack/scenarios/card.png"},
      {true, "../../../res/card.png", ""},
      {true, "/etc/passwd", ""},
      {false, "../outside.png", ""},
      {true, "", ""},
  };
  engine::LogCapture log;
  for (const auto& c : cases) {
    s.external = c.external;
    s.image_path = c.path;
    const std::string got = s.imageFilePath();
    if (c.expect.empty()) {
      EXPECT_EQ(got, "") << c.path;
    } else {
      // Both sides are normalised because the joined folders may contain doubled slashes, which
      // would make equal paths differ as text.
      EXPECT_EQ(std::filesystem::path(got).lexically_normal(), std::filesystem::path(dir + c.expect).lexically_normal())
          << c.path;
    }
  }
}

TEST(ScenarioData, LoadsItsCardPictureOrLeavesItEmpty) {
  const std::string dir = testing::TempDir();
  engine::Image card(4, 2, engine::Rgba8{10, 20, 30, 255});
  ASSERT_TRUE(card.savePng(dir + "/card.png"));
  ScenarioData s;
  s.external = true;
  s.instanceDataPath = dir + "/";
  s.image_path = "card.png";
  s.loadPicture();
  EXPECT_EQ(s.texture.size(), (Vec2i{4, 2}));
  engine::LogCapture log;
  // The texture still holds the 4 by 2 picture from the first load, so this shows that a failed
  // load clears it and doesn't leave an outdated card behind.
  s.image_path = "missing.png";
  s.loadPicture();
  EXPECT_TRUE(s.texture.empty());
  s.image_path = "";
  s.loadPicture();
  EXPECT_TRUE(s.texture.empty());
}
