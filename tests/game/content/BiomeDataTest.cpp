/*
 * Follows a biome record from its JSON fields to linked data that world generation can use, and
 * back to JSON. readFields fills the plain values, connect turns names into pointers through the
 * store's lookup, and postConnectWith then finishes the links, including the sorted template
 * lists. For saving, preSave fills in missing generators before writeFields runs, and it must not
 * link again. Further tests cover the distance band, the world preview, the editor hints and the
 * noise generators with their repaired settings, and the last one checks how template tiles
 * combine alignment codes.
 */
#include "game/content/BiomeData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "WorldFixture.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/content/MasterTemplateData.h"

using namespace game;
using worldtest::Store;

namespace {

// A file that can't be opened reads as no text, and text that isn't JSON gives a null value. A
// broken fixture therefore shows up in the test's expectations and not here.
Json readFixture(const std::string& name) {
  std::ifstream in(std::string(KORVAN_FIXTURES) + "/worldrecords/" + name);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function named text.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::json::parse(text).value_or(Json());
}

// Remembers the biome it was last given and counts the clears, so a test can tell a real switch
// from a repeated request.
struct FakeWorld : WorldPreview {
  const BiomeData* single = nullptr;
  LayoutData* layout = nullptr;
  int clears = 0;
  const BiomeData* singleBiome() const override { return single; }
  void setSingleBiome(const BiomeData* b) override { single = b; }
  void clear() override { ++clears; }
  void setLayout(LayoutData* l) override { layout = l; }
};

}  // namespace

TEST(BiomeData, MissingGeneratorsBecomeNamedDefaultsAndAreSaved) {
  Store store;
  BlockData& stone = store.block("stone");
  BlockData& back1 = store.block("back1");
  BiomeData b;
  std::vector<std::string> problems;
  b.readFields(readFixture("plains.json"), &problems);
  EXPECT_TRUE(problems.empty());
  // The fixture has no generator of its own, so the ones found after linking must be defaults.
  EXPECT_FALSE(b.block.has_value());
  EXPECT_EQ(b.octaves, 5);
  EXPECT_DOUBLE_EQ(b.rigid_persistence, 0.6);  // default kept
  b.connect(store.lookup());
  b.postConnectWith(store.lookup());
  ASSERT_TRUE(b.block && b.back1 && b.back2);
  EXPECT_EQ(b.block->block, "block");
  EXPECT_EQ(b.back1->block, "back1");
  EXPECT_EQ(b.back2->block, "back2");
  EXPECT_EQ(b.back1->block_data, &back1);
  // back2 was never put in the store. The default still gets its name, but the pointer stays null,
  // so users of block_data have to allow for that.
  EXPECT_EQ(b.back2->block_data, nullptr);
  EXPECT_EQ(b.resources.at(0).block_data, &stone);

  // This record is never connected. preSave alone must create the three generators, so a save
  // doesn't depend on linking having run.
  BiomeData fresh;
  fresh.readFields(readFixture("plains.json"));
  fresh.preSave();
  Json saved = fresh.writeFields();
  EXPECT_EQ(saved["block"]["block"], "block");
  EXPECT_EQ(saved["back1"]["block"], "back1");
  EXPECT_EQ(saved["back2"]["block"], "back2");
  EXPECT_DOUBLE_EQ(saved["block"]["max_voro"].get<double>(), 1.0);
}

// Every editor save used to link again, appending the master-template lists once more.
TEST(BiomeData, SavingDoesNotGrowTheMasterTemplateLists) {
  Store store;
  store.add<MasterTemplateData>("ruin");
  store.add<MasterTemplateData>("hut");
  BiomeData& b = store.add<BiomeData>("caves");
  b.templates = {"ruin"};
  b.ground_templates = {"hut"};
  b.ground_below_templates = {"hut"};
  b.connect(store.lookup());
  // The comma makes preSave run first and then yields the written fields, giving the text that
  // later saves must reproduce.
  const Json first = (b.preSave(), b.writeFields());
  // If preSave linked again, each list would grow from 1 to 4 entries here.
  for (int i = 0; i < 3; ++i) b.preSave();
  EXPECT_EQ(b.template_datas.size(), 1u);
  EXPECT_EQ(b.ground_template_datas.size(), 1u);
  EXPECT_EQ(b.ground_below_template_datas.size(), 1u);
  EXPECT_EQ(b.writeFields(), first);
}

// Lists keep what connect appends, in the order of the calls. The joined record adds itself first
// through biome_connections, then the biome appends zeta, alpha and zeta, and the name without a
// record is skipped. postConnectWith sorts by name to alpha, middle, zeta, zeta. The duplicate
// stays in both lists.
TEST(BiomeData, MasterTemplateListsKeepDuplicatesAndJoinedRecordsThenSort) {
  Store store;
  auto& zeta = store.add<MasterTemplateData>("zeta");
  auto& alpha = store.add<MasterTemplateData>("alpha");
  auto& joined = store.add<MasterTemplateData>("middle");
  joined.biome_connections = {"caves"};
  BiomeData& b = store.add<BiomeData>("caves");
  b.templates = {"zeta", "alpha", "zeta", "modpack.gone"};
  // Neither this hazard nor the bat below has a record in the store, so both links must end up
  // null without stopping the rest.
  b.hazard.name = "nothing";
  b.enemy_spawns = {{{"bat"}, 2.0}};
  joined.connect(store.lookup());  // joins before the biome links
  b.connect(store.lookup());
  EXPECT_EQ(b.template_datas, (std::vector<const MasterTemplateData*>{&joined, &zeta, &alpha, &zeta}));
  EXPECT_EQ(b.hazard.data, nullptr);
  EXPECT_EQ(b.enemy_spawns[0].enemy.data, nullptr);
  b.postConnectWith(store.lookup());
  EXPECT_EQ(b.template_datas, (std::vector<const MasterTemplateData*>{&alpha, &joined, &zeta, &zeta}));
}

TEST(BiomeData, ResolvesHazardAndEnemies) {
  Store store;
  auto& spikes = store.add<ConstructData>("spikes");
  auto& bat = store.add<EnemyData>("bat");
  BiomeData b;
  b.hazard.name = "spikes";
  b.enemy_spawns = {{{"bat"}, 0.5}, {{""}, 1.0}};
  b.connect(store.lookup());
  EXPECT_EQ(b.hazard.data, &spikes);
  EXPECT_EQ(b.enemy_spawns[0].enemy.data, &bat);
  EXPECT_EQ(b.enemy_spawns[1].enemy.data, nullptr);
}

TEST(BiomeData, DistanceBandEndsOnlyFromOneUp) {
  struct Case {
    double start, end, distance;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, 5000, true},     {0, 0.5, 5000, true}, {0, 1, 0.5, true}, {0, 1, 1, false},
      {0, 100, 96, true},     {0, 100, 108.6, false}, {10, 0, 9.99, false}, {10, 0, 10, true},
  };
  for (const auto& c : cases) {
    BiomeData b;
    b.start_distance = c.start;
    b.end_distance = c.end;
    EXPECT_EQ(b.inBand(c.distance), c.inside) << c.start << ".." << c.end << " at " << c.distance;
  }
}

TEST(BiomeData, ShowsItselfAloneInTheWorldViewOnce) {
  BiomeData a, b;
  FakeWorld w;
  a.addToWorld(w);
  // The biome is already the single one shown, so the repeated call must not clear the world
  // again.
  a.addToWorld(w);
  EXPECT_EQ(w.single, &a);
  EXPECT_EQ(w.clears, 1);
  // A different record is a real change: it replaces the first and clears once more.
  b.addToWorld(w);
  EXPECT_EQ(w.single, &b);
  EXPECT_EQ(w.clears, 2);
}

TEST(BiomeData, EditorHintsAndHelpTexts) {
  BiomeData b;
  EXPECT_EQ(b.fieldEditor("octaves")["range"], Json::array({1.0, 8.0, 1.0}));
  EXPECT_EQ(b.fieldEditor("threshold")["range"], Json::array({-0.5, 0.1, 0.01}));
  EXPECT_EQ(b.fieldEditor("templates")["type"], "MasterTemplate");
  EXPECT_EQ(b.getEditorInfo()["showWorld"], true);
  Json t = b.get_tooltips();
  EXPECT_EQ(t["enemy_spawns"], "Enemies spawning in this biome");
  EXPECT_EQ(t["blockGenData"]["voro_dist"], "Distance from voronoi cell seed point for this block.");
}

// Each generator takes its own octaves, period and persistence, and all values differ, so a
// mixed-up field would show. The 0.8 expected for the back noise is the one value that this test
// doesn't set.
TEST(BiomeData, ConfiguresItsThreeNoiseFieldsWithOneSeed) {
  BiomeData b;
  b.octaves = 6;
  b.period = 33;
  b.persistence = 0.4;
  b.back_octaves = 1;
  b.back_period = 12;
  b.rigid_octaves = 8;
  b.rigid_period = 5;
  b.rigid_persistence = 0.9;
  // The seed is negative, -1133940712, and has to reach all three generators unchanged.
  const int64_t seed = 7 - 1133940719;
  BiomeData::Noises n = b.makeNoises(seed);
  struct Case {
    // A reference, so the generators are checked in place; n has to outlive the loop.
    const engine::OpenSimplexNoise& g;
    int oct;
    double per, pers;
  };
  for (const Case& c : {Case{n.noise, 6, 33, 0.4}, Case{n.backnoise, 1, 12, 0.8}, Case{n.rigidnoise, 8, 5, 0.9}}) {
    EXPECT_EQ(c.g.getSeed(), seed);
    EXPECT_EQ(c.g.getOctaves(), c.oct);
    EXPECT_DOUBLE_EQ(c.g.getPeriod(), c.per);
    EXPECT_DOUBLE_EQ(c.g.getPersistence(), c.pers);
  }
  // A broken record (octaves 0, period 0) still gives usable generators.
  b.octaves = 0;
  b.period = 0;
  engine::LogCapture log;
  BiomeData::Noises broken = b.makeNoises(1);
  const double v = broken.noise.getNoise2d(3, 4);
  // Written as two comparisons, this also fails for NaN, which compares false with everything.
  EXPECT_TRUE(v >= -1 && v <= 1);
  EXPECT_TRUE(log.contains("noise"));
}

TEST(BiomeData, BrokenNoiseValuesAreReportedOncePerRecordNotPerChunk) {
  BiomeData b;
  b.pan = "wild";
  b.octaves = 99;
  b.back_period = -1;
  b.rigid_persistence = -2;
  engine::LogCapture log;
  // The chunk number serves as the seed, so each round makes new generators from the same broken
  // record. The values are clamped every time: 99 octaves to the maximum, period -1 to the minimum
  // and persistence -2 to 0. The message for each is logged in the first round only.
  for (int chunk = 0; chunk < 50; ++chunk) {
    BiomeData::Noises n = b.makeNoises(chunk);
    EXPECT_EQ(n.noise.getOctaves(), engine::OpenSimplexNoise::kMaxOctaves);
    EXPECT_DOUBLE_EQ(n.backnoise.getPeriod(), engine::OpenSimplexNoise::kMinPeriod);
    EXPECT_DOUBLE_EQ(n.rigidnoise.getPersistence(), 0.0);
  }
  EXPECT_EQ(log.count("Biome \"wild\": noise octaves 99"), 1u);
  EXPECT_EQ(log.count("Biome \"wild\": noise period"), 1u);
  EXPECT_EQ(log.count("Biome \"wild\": noise persistence"), 1u);
  // One line per broken field and nothing else: 3 in total, not 150.
  EXPECT_EQ(log.lines().size(), 3u);
  // Has the same name but is a new record. Its octaves are reported again, so what was already
  // reported is remembered per record and not per name.
  BiomeData nextLoad = BiomeData();
  nextLoad.pan = "wild";
  nextLoad.octaves = 99;
  nextLoad.makeNoises(1);
  EXPECT_EQ(log.count("noise octaves 99"), 2u) << "the next load's record reports again";
}

// Only the low three bits of a code count as alignment: 13 is 1101 in binary and gives 101, which
// is 5. The stamp's 10 is 1010 and gives 010, which is 2. A stamped tile gets the combination of
// the two.
TEST(TemplateData, BrokenAlignmentCodesKeepTheirFlagBits) {
  Store store;
  store.block("pipe", true);
  TemplateData t;
  t.blocks = {"pipe"};
  t.alignments = {{{0, 0}, 13}};  // 13 & 7 = 5
  t.connect(store.lookup());
  TileBlocks blocks, backs;
  TileAlignments codes;
  t.getAllBlocks({0, 0}, 8 + 2, blocks, backs, codes);  // stamp 10 & 7 = 2
  // The stamp's alignment also moves the tile, so the one stored at {0, 0} is looked up at {0, 7}.
  EXPECT_EQ(codes.at({0, 7}), BlockData::combineAlignments(5, 2));
  TileAlignments one;
  // Asks for the tile in its own template position. No stamp is involved, so the code is the
  // masked 5.
  t.getBlocksInPos({0, 0}, blocks, backs, one);
  EXPECT_EQ(one.at({0, 0}), 5);
}
