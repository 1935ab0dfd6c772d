/*
 * Pins down how the map generator turns a seed and a position into terrain values, a biome, a
 * master template and a pocket lookup. The noise tests compare capped values with the raw noise.
 * The biome and template tests set up competing sources, such as scenario maps, layout entries and
 * random rolls, and check which one wins. Scenario and layout objects are handed over by pointer,
 * so a test can change them between two lookups and see the new answer. The last test holds a
 * caching lookup against the plain one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "WorldgenFixture.h"
#include "game/content/LayoutData.h"
#include "game/content/ProcGen.h"
#include "game/content/ScenarioData.h"
#include "game/world/PocketLookup.h"

using namespace game;
using worldgen::World;

TEST(MapGeneratorNoise, InitOffsetsTheNoiseSeed) {
  MapGenerator g;
  EXPECT_EQ(g.SEED, 12);
  g.init(7);
  EXPECT_EQ(g.SEED, 7);
  EXPECT_EQ(g.noise.getSeed(), 7 - 1133940719LL);
  EXPECT_EQ(g.backnoise.getSeed(), g.noise.getSeed());
  EXPECT_EQ(g.rigidnoise.getSeed(), g.noise.getSeed());
  World w;
  // Loading a biome's noise settings changes octaves and period but must leave the seed from init
  // alone.
  g.setNoiseData(w.rec<BiomeData>("caves"));
  EXPECT_EQ(g.noise.getSeed(), 7 - 1133940719LL);
  EXPECT_EQ(g.noise.getOctaves(), 3);
  EXPECT_EQ(g.rigidnoise.getPeriod(), 12.0);
}

// The cap j + (trunc(i / 10) mod 4), sign kept, draws the stepped surface.
TEST(MapGeneratorNoise, SurfaceStepsCapTheTerrainValue) {
  struct Case { int i, j; double cap; bool rockPossible; };
  // At (35, -3) the step is trunc(3.5) mod 4 = 3, so the cap is 0 and rock remains possible. At
  // (-35, 2) the step is -3 and the cap -1, which forces a negative value whatever the noise says.
  // Columns 45 and -45 wrap back to step 0.
  const Case cases[] = {
      {5, -1, -1, false},  {0, 0, 0, true},     {15, -1, 0, true},   {15, -2, -1, false}, {35, -3, 0, true},
      {35, -4, -1, false}, {45, 0, 0, true},    {45, -1, -1, false}, {-5, 0, 0, true},    {-15, 1, 0, true},
      {-15, 0, -1, false}, {-35, 2, -1, false}, {-35, 3, 0, true},   {-45, 0, 0, true},   {-45, -1, -1, false},
  };
  for (int64_t seed : {1, 2, 3, 99}) {
    engine::OpenSimplexNoise g(seed);
    g.setOctaves(3);
    g.setPeriod(5);
    for (const Case& c : cases) {
      const double v = MapGenerator::getValue(c.i, c.j, g);
      EXPECT_DOUBLE_EQ(v, std::min(g.getNoise2d(c.i, c.j), c.cap)) << c.i << "," << c.j;
      if (!c.rockPossible) { EXPECT_LT(v, 0.0) << c.i << "," << c.j; }
    }
  }
}

TEST(MapGeneratorNoise, RidgeValueSwapsAxesAndCapsBySixSteps) {
  engine::OpenSimplexNoise g(5);
  struct Case { double i, j, cap; };
  // The cap is j minus trunc(i / 10) mod 6, again with the sign kept: (55, 2) gives 2 - 5 = -3,
  // (-55, 2) gives 2 + 5 = 7, and 65 wraps to step 0. Fractional inputs keep their fraction in the
  // cap, as -2.7 shows.
  const Case cases[] = {{3, 1, 1}, {55, 2, -3}, {-55, 2, 7}, {65, 0, 0}, {3.3, -2.7, -2.7}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(MapGenerator::getRigidValue(c.i, c.j, g), std::min(2 * std::abs(g.getNoise2d(c.j, c.i)), c.cap))
        << c.i << "," << c.j;
}

TEST(MapGeneratorBiome, DistanceBandsPickOrSkipBiomes) {
  World w;
  auto& meadow = w.rec<BiomeData>("meadow");
  auto& caves = w.rec<BiomeData>("caves");
  meadow.start_distance = 0;
  meadow.end_distance = 100;
  caves.start_distance = 1000;
  caves.end_distance = 0;
  struct Case { Vec2i coord; const BiomeData* biome; };
  // For (16, 96) the distance is about 108.6, past the meadow's end at 100 and short of the caves'
  // start at 1000, so no biome fits. A start distance is inclusive: exactly 1000 already gives the
  // caves.
  const Case cases[] = {
      {{0, 96}, &meadow},     // d = 96
      {{16, 96}, nullptr},    // d = 96 + sqrt(160)
      {{0, -99}, &meadow},    // |y|
      {{0, 1000}, &caves},    // end 0 never ends
      {{0, 500000}, &caves},
      {{0, 500}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(w.gen.getBiome(c.coord), c.biome) << c.coord.x << "," << c.coord.y;
}

TEST(MapGeneratorBiome, SingleBiomeAndScenarioMapsComeFirst) {
  World w;
  auto& meadow = w.rec<BiomeData>("meadow");
  auto& caves = w.rec<BiomeData>("caves");
  ScenarioData sc;
  sc.biomes.resize(1);
  sc.biomes[0].biome.data = &caves;
  sc.biomes[0].start_distance = 5000;  // misses every chunk below: falls back to the collection
  sc.biome_map[{2, 3}] = &caves;
  w.fx.content().scenario = &sc;
  meadow.end_distance = 0;
  caves.start_distance = 1e9;
  EXPECT_EQ(w.gen.getBiome({16, 24}), &caves);   // template cell (2, 3)
  EXPECT_EQ(w.gen.getBiome({0, 0}), &meadow);    // list misses, collection answers
  // The scenario entry's own start distance counts here, not the record's: the caves are chosen
  // although their record still starts at 1e9.
  sc.biomes[0].start_distance = 0;
  EXPECT_EQ(w.gen.getBiome({0, 0}), &caves);
  // A null entry in the map ends the search. The list would now answer with the caves, but it is
  // not asked.
  sc.biome_map[{0, 0}] = nullptr;                // an entry that did not resolve
  EXPECT_EQ(w.gen.getBiome({0, 0}), nullptr);
  w.gen.singleBiome = &meadow;
  EXPECT_EQ(w.gen.getBiome({16, 24}), &meadow);
}

TEST(MapGeneratorBiome, EasingFavoursLaterCandidates) {
  World w;
  auto& meadow = w.rec<BiomeData>("meadow");
  auto& caves = w.rec<BiomeData>("caves");
  meadow.start_distance = caves.start_distance = 0;
  meadow.end_distance = caves.end_distance = 0;
  int first = 0, total = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      ++total;
      first += w.gen.getBiome({x * 100 + 50, y * 100 + 50}) == &meadow;
    }
  const double share = double(first) / total;
  // Both biomes fit everywhere, so an even pick would give the first one a share near 0.5. The
  // bounds require a clearly skewed pick that still leaves it some chunks.
  EXPECT_GT(share, 0.15);
  EXPECT_LT(share, 0.27);
}

namespace {
// A master cell whose random value passes `test`, scanning columns from `startX`.
Vec2i findMaster(int64_t seed, int y, int startX, bool (*test)(int)) {
  // The predicate is a plain function pointer, so the lambdas passed in cannot capture anything.
  // When the scan finds nothing, the test is marked failed but goes on with column 0.
  for (int x = startX; x < startX + 5000; ++x)
    if (test(ProcGen::getRandom(seed, int64_t(x), int64_t(y)))) return {x, y};
  ADD_FAILURE() << "no master cell found";
  return {0, y};
}
Vec2i cellOf(Vec2i master) { return {master.x * 8, master.y * 8}; }
}  // namespace

TEST(MapGeneratorMasterTemplate, RandomRulesByRow) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  const MasterTemplateData* camp = w.fx.get<MasterTemplateData>("camp");
  ASSERT_EQ(biome.ground_template_datas.size(), 1u);
  struct Case { Vec2i master; bool expected; const char* what; };
  // The extra r % 100 >= 20 keeps out rolls that would also pass the deep rule, so a hit must come
  // from the row's own rule. For example r = 2025 gives 2025 % 101 = 5 and 2025 % 100 = 25, which
  // suits only the ground-below rule. The rolls 28 and 29 sit on either side of the ground row's
  // limit.
  const Case cases[] = {
      {findMaster(12, -1, 3, [](int r) { return r % 100 == 28; }), true, "ground, r mod 100 = 28"},
      {findMaster(12, -1, 3, [](int r) { return r % 100 == 29 && r % 100 >= 20; }), false, "ground, r mod 100 = 29"},
      {findMaster(12, -2, 3, [](int r) { return r % 100 < 20; }), false, "above the ground row"},
      {findMaster(12, 0, 2, [](int r) { return r % 101 < 13 && r % 100 >= 20; }), true, "ground-below"},
      {findMaster(12, 0, 1, [](int r) { return r % 101 < 13 && r % 100 >= 20; }), false, "ground-below near 0"},
      {findMaster(12, 3, 0, [](int r) { return r % 100 < 20; }), true, "deep, r mod 100 < 20"},
      {findMaster(12, 3, 0, [](int r) { return r % 100 >= 20; }), false, "deep, r mod 100 >= 20"},
  };
  for (const Case& c : cases) {
    // The scan starts at column 1 but may stop further out, where a template is expected. The
    // found cell then proves nothing about the columns near 0, so these are tested one by one.
    if (std::string(c.what) == "ground-below near 0" && c.master.x > 1) {
      // Columns -1..1 never get one: check them directly.
      for (int x = -1; x <= 1; ++x) {
        const int r = ProcGen::getRandom(12, int64_t(x), int64_t(0));
        if (r % 100 >= 20) { EXPECT_EQ(w.gen.getMasterTemplate(cellOf({x, 0}), biome), nullptr) << x; }
      }
      continue;
    }
    EXPECT_EQ(w.gen.getMasterTemplate(cellOf(c.master), biome) == camp, c.expected) << c.what;
  }
}

TEST(MapGeneratorMasterTemplate, LayoutEntriesOverrideAndUnresolvedGiveNone) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  const auto* camp = w.fx.get<MasterTemplateData>("camp");
  const Vec2i lucky = findMaster(12, 3, 0, [](int r) { return r % 100 < 20; });
  ASSERT_EQ(w.gen.getMasterTemplate(cellOf(lucky), biome), camp);
  LayoutData layout;
  layout.master_chunks[lucky].template_name.name = "gone";  // did not resolve
  layout.master_chunks[{-1, 0}].template_name.data = camp;
  w.gen.layout = &layout;
  EXPECT_EQ(w.gen.getMasterTemplate(cellOf(lucky), biome), nullptr);
  // Master cells are found by rounding down: -1 / 8 gives -1, where truncation would give 0. Cells
  // -8 and -1 are the two ends of the same master cell.
  EXPECT_EQ(w.gen.getMasterTemplate({-1, 5}, biome), camp);  // template cell (-1, 5) lies in master (-1, 0)
  EXPECT_EQ(w.gen.getMasterTemplate({-8, 0}, biome), camp);
}

TEST(MapGeneratorMasterTemplate, ScenarioLocationComesFirst) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  const auto* camp = w.fx.get<MasterTemplateData>("camp");
  ScenarioData sc;
  ScenarioData::scenarioLocation loc;
  loc.master_template.data = camp;
  sc.location_map[{0, -3}] = &loc;
  w.fx.content().scenario = &sc;
  LayoutData layout;
  layout.master_chunks[{0, -3}].template_name.name = "gone";
  w.gen.layout = &layout;
  // Row -20 rounds down to master row -3, where the layout also has an entry. That unresolved
  // entry would give no template, so getting the camp shows that the location is asked first.
  EXPECT_EQ(w.gen.getMasterTemplate({3, -20}, biome), camp);
}

// The generator's pocket lookup keeps the last cell's seed points; it must give what
// ProcGen's lookup gives to the bit, across cells, signs, scales and seeds.
TEST(MapGeneratorPockets, TheKeptCellGivesTheSameLookupToTheBit) {
  game::PocketLookup pockets;
  struct Walk {
    int64_t seed;
    int scale;
    int x0, y0;  // first tile; a row of 40 tiles, then the next row
  };
  int lookups = 0;
  // One lookup object serves all four walks, so a kept cell must not survive a change of seed or
  // position. The last walk repeats the first after another seed was used. With one fill per cell
  // entered, the walks need 15 + 9 + 120 + 15 = 159 fills for 480 lookups, below the limit of 240.
  for (const Walk& w : {Walk{12, 10, -25, -3}, Walk{12, 16, 400, 90}, Walk{-7, 1, -2, -2}, Walk{12, 10, -25, -3}}) {
    for (int j = w.y0; j < w.y0 + 3; ++j)
      for (int i = w.x0; i < w.x0 + 40; ++i) {
        const Vec2 p{float(double(i) / w.scale), float(double(j) / w.scale)};
        const Vec2 want = game::ProcGen::voronoiNoise(w.seed, p), got = pockets(w.seed, p);
        // Comparing bytes is stricter than comparing floats, since it also tells 0.0 from -0.0.
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << w.seed << " at " << i << ", " << j;
        ++lookups;
      }
  }
  // A row at scale 10 crosses about 5 cells; at scale 1 every tile is a cell of its own.
  EXPECT_LT(pockets.fills(), lookups / 2);
}
