/*
 * Checks the per-tile rules of the generator on hand-built fields instead of whole generated
 * chunks. Rules loads a tiny content set and binds a generator to it; each test fills a Fields
 * grid around one cell, calls the front or back update for that cell and inspects the output maps.
 * The update calls write into maps passed by the caller, so entries left from an earlier call stay
 * visible to the next one. The resource test also computes the expected choice on its own and
 * compares it cell by cell.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "game/content/ProcGen.h"
#include "game/world/GenFixture.h"
#include "game/world/MapGenerator.h"

using namespace game;

namespace {

// One plain rock with a picture per light level and one plain ore.
const char* kRules = R"({
  "Block": {
    "rock": {"collider": true, "tiles": [{"spos": [0, 0]}, {"spos": [1, 0], "light": 1}, {"spos": [2, 0], "light": 2}]},
    "ore": {"collider": true, "tiles": [{"spos": [3, 0]}]},
    "wall_a": {"category": "back", "tiles": [{"spos": [0, 1], "fit": "c1"}, {"spos": [1, 1], "fit": "c2"},
                                             {"spos": [2, 1], "fit": "c3"}]},
    "wall_b": {"category": "back", "tiles": [{"spos": [0, 2], "fit": "c1"}, {"spos": [1, 2], "fit": "c2"},
                                             {"spos": [2, 2], "fit": "c3"}]}
  },
  "Biome": {"test": {"threshold": 0, "voro_scale": 10, "block": {"block": "rock"},
                     "back1": {"block": "wall_a"}, "back2": {"block": "wall_b"}}}
})";

// Content must be loaded before gen is bound to it and initialised. The seed 12 given to init is
// repeated in the resource test's own draws.
struct Rules {
  GenFixture fx;
  MapGenerator gen;
  BiomeData* biome = nullptr;
  int rockLight[3]{};
  Rules() {
    EXPECT_TRUE(fx.loadText(kRules));
    gen.content = &fx.content();
    gen.init(12);
    biome = fx.get<BiomeData>("test");
    auto* rock = fx.get<BlockData>("rock");
    // Relies on the order of rock's tiles in kRules: the list position equals the light level,
    // with the first entry carrying no light argument.
    for (int l = 0; l < 3; ++l) rockLight[l] = rock->tiles[size_t(l)].id;
  }
  int oreId() const { return fx.get<BlockData>("ore")->id; }
  // Rock all round (i, j) at terrain value `value`, minus the listed open neighbours.
  MapGenerator::Fields rockAround(int i, int j, double value, std::initializer_list<Vec2i> open = {}) const {
    MapGenerator::Fields f;
    // Placing the origin 8 cells up and left keeps the tested cell's neighbours on that side
    // inside the grid. index() takes world coordinates, not offsets from the origin.
    f.origin = {i - 8, j - 8};
    f.front.fill(value);
    f.frontGen.fill(fx.content().defaultTile);
    f.backGen.fill(MapGenerator::kNoEntry);
    for (Vec2i o : open) f.frontGen[size_t(f.index(i + o.x, j + o.y))] = MapGenerator::kNoEntry;
    return f;
  }
  struct Out { TileIds tiles, datatiles, fronttiles; };
  // Starts from empty outputs on each call, so nothing counts as already decided.
  Out place(int i, int j, const MapGenerator::Fields& f) const {
    Out o;
    gen.updateFrontTile(i, j, *biome, gen.noisesFor(*biome), f, o.tiles, o.datatiles, o.fronttiles);
    return o;
  }
  int dataAt(int i, int j) const {
    auto o = place(i, j, rockAround(i, j, 0.5));
    auto it = o.datatiles.find({i, j});
    return it == o.datatiles.end() ? -1 : it->second;
  }
};

}  // namespace

TEST(TileRules, LightArgumentFollowsNeighboursAndDepth) {
  Rules r;
  struct Case { double value; std::initializer_list<Vec2i> open; int light; };
  // With all four sides closed the value picks the level: 0.25 gives 2 and 0.15 gives 1. One open
  // side forces 0 even at 0.25.
  const Case cases[] = {
      {0.25, {}, 2},
      {0.15, {}, 1},
      {0.25, {{0, -1}}, 0},  // open above
      {0.25, {{-1, 0}}, 0},
      {0.25, {{1, 0}}, 0},
      {0.25, {{0, 1}}, 0},
      {0.25, {{1, 1}}, 2},   // a diagonal does not count
  };
  for (const Case& c : cases) {
    auto o = r.place(40, 300, r.rockAround(40, 300, c.value, c.open));
    EXPECT_EQ(o.tiles[Vec2i(40, 300)], r.rockLight[c.light]) << c.value << " light " << c.light;
  }
}

TEST(TileRules, OpenEmptiedAndDecidedTilesAreLeftAlone) {
  Rules r;
  auto f = r.rockAround(3, 30, 0.5, {{0, 0}});
  EXPECT_TRUE(r.place(3, 30, f).datatiles.empty());
  f = r.rockAround(3, 30, 0.5);
  // Unlike kNoEntry, which marks an open cell, -1 stands for an emptied one; neither may produce a
  // tile.
  f.frontGen[size_t(f.index(3, 30))] = -1;
  EXPECT_TRUE(r.place(3, 30, f).datatiles.empty());
  f = r.rockAround(3, 30, 0.5);
  // Calls the generator directly because place() would begin with an empty datatiles and lose the
  // earlier decision.
  Rules::Out o;
  o.datatiles[Vec2i(3, 30)] = 77;  // decided by a neighbour's pair or square
  r.gen.updateFrontTile(3, 30, *r.biome, r.gen.noisesFor(*r.biome), f, o.tiles, o.datatiles, o.fronttiles);
  EXPECT_EQ(o.datatiles[Vec2i(3, 30)], 77);
  EXPECT_TRUE(o.tiles.empty());
}

TEST(TileRules, SavedBlockGivesOnePlainTile) {
  Rules r;
  auto f = r.rockAround(3, 30, 0.5);
  // The biome's own block is rock, so finding ore in the output shows that the id in the field
  // wins.
  f.frontGen[size_t(f.index(3, 30))] = r.oreId();
  auto o = r.place(3, 30, f);
  EXPECT_EQ(o.datatiles.size(), 1u);
  EXPECT_EQ(o.datatiles[Vec2i(3, 30)], r.oreId());
  EXPECT_EQ(o.tiles[Vec2i(3, 30)], r.fx.get<BlockData>("ore")->tiles[0].id);
  f.frontGen[size_t(f.index(3, 30))] = 9999;  // an id without block
  EXPECT_TRUE(r.place(3, 30, f).datatiles.empty());
}

TEST(TileRules, ResourceChoiceFollowsPocketsDepthAndChance) {
  struct Case {
    const char* name;
    double probability, min_voro, max_voro;
    int voro_dist, min_h, max_h;
    double veins;
  };
  const Case cases[] = {
      {"no distance limit ignores depth", 1, 0, 1, -1, 200, -1, 0},
      {"distance 100 needs j + D > 200", 1, 0, 1, 100, 200, -1, 0},
      {"distance 0 never", 1, 0, 1, 0, -1, -1, 0},
      {"half the draws", 0.5, 0, 1, -1, -1, -1, 0},
      {"upper pocket values", 1, 0.5, 1, -1, -1, -1, 0},
      {"max_h bound", 1, 0, 1, 100, -1, 150, 0},
      {"veins", 1, 0, 1, -1, -1, -1, 0.1},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case keeps one case's resources out of the next.
    Rules r;
    BiomeData::blockGenData g;
    g.block = "ore";
    g.block_data = r.fx.get<BlockData>("ore");
    g.probability = c.probability;
    g.min_voro = c.min_voro;
    g.max_voro = c.max_voro;
    g.voro_dist = c.voro_dist;
    g.min_h = c.min_h;
    g.max_h = c.max_h;
    g.veins = c.veins;
    // With ore as the single resource, a cell's data id tells directly whether the resource was
    // chosen.
    r.biome->resources = {g};
    const auto noises = r.gen.noisesFor(*r.biome);
    int placed = 0, expected = 0, mismatches = 0;
    for (int j = 100; j < 300; j += 3)
      for (int i = -40; i < 40; i += 3) {
        // The divisor 10 is the test biome's voro_scale and 12 is the generator's seed; changing
        // either in one place only would make the comparison fail.
        const Vec2 v = ProcGen::voronoiNoise(12, Vec2{float(i / 10.0), float(j / 10.0)});
        const double D = std::sqrt(double(v.x)) * 100;
        const int rand = ProcGen::getRandom(int64_t(12), int64_t(i), int64_t(j));
        // Both pocket bounds are exclusive. A probability of 0.5 accepts remainders 0 to 49.
        bool want = v.y > c.min_voro && v.y < c.max_voro && rand % 100 < c.probability * 100;
        // The height bounds count only when a distance limit is set, and -1 switches a bound off.
        // With distance 100 and min_h 200, row 160 needs D between 40 and 100, while row 100 would
        // need D above 100 and gets nothing. With max_h 150, row 100 needs D below 50.
        if (c.voro_dist >= 0)
          want = want && D < c.voro_dist && (c.min_h < 0 || D > c.min_h - j) && (c.max_h < 0 || D < c.max_h - j);
        if (c.veins > 0) want = want && MapGenerator::getRigidValue(i * 0.33, j * 0.27, noises.rigidnoise) < c.veins;
        const bool got = r.dataAt(i, j) == r.oreId();
        placed += got;
        expected += want;
        mismatches += got != want;
      }
    EXPECT_EQ(mismatches, 0) << c.name;
    // Zero mismatches would also hold if nothing were ever placed, so each case must place some
    // ore. Distance 0 is the exception, since D is never below 0.
    if (c.voro_dist == 0) { EXPECT_EQ(placed, 0) << c.name; }
    else { EXPECT_GT(placed, 0) << c.name; }
    if (std::string(c.name) == "no distance limit ignores depth") { EXPECT_EQ(placed, expected); }
  }
}

TEST(TileRules, BackWallsOnlyWhereTheFieldHasThem) {
  Rules r;
  MapGenerator::Fields f;
  f.origin = {-1, -1};
  f.backGen.fill(r.fx.content().backTile1);
  std::map<Vec2i, BlockData::CornerTile> backs;
  r.gen.updateBackTile(5, 5, *r.biome, f, backs);
  // The lookup also creates an entry if none was written, so the map must be cleared before the
  // empty check further down.
  EXPECT_EQ(backs[Vec2i(5, 5)], (BlockData::CornerTile{r.fx.content().backTile1, false, false}));
  f.backGen.fill(MapGenerator::kNoEntry);
  backs.clear();
  r.gen.updateBackTile(5, 5, *r.biome, f, backs);
  EXPECT_TRUE(backs.empty());
}

namespace {
// tts maps a fit to positions in tiles, and the first one is taken. The fit needs at least one
// tile; kRules gives each wall exactly one for c1 to c3.
int fitTile(const BlockData& b, int fit) { return b.tiles[size_t(b.tts[size_t(fit)].front())].id; }
}  // namespace

TEST(TileRules, SecondKindBordersFirstKindUnlessTheWallPassWritesAfter) {
  Rules r;
  const int k1 = r.fx.content().backTile1, k2 = r.fx.content().backTile2;
  const auto& wallA = *r.fx.get<BlockData>("wall_a");
  const auto& wallB = *r.fx.get<BlockData>("wall_b");
  // Cells not listed stay kNoEntry, so each call spells out the whole neighbourhood that matters.
  auto fields = [&](std::initializer_list<std::pair<Vec2i, int>> set) {
    MapGenerator::Fields f;
    f.origin = {0, 0};
    f.backGen.fill(MapGenerator::kNoEntry);
    for (auto& [p, v] : set) f.backGen[size_t(f.index(p.x, p.y))] = v;
    return f;
  };
  std::map<Vec2i, BlockData::CornerTile> backs;
  // First kind on the left: the second kind's border goes there.
  r.gen.updateBackTile(5, 5, *r.biome, fields({{{5, 5}, k2}, {{4, 5}, k1}, {{5, 4}, k2}, {{5, 6}, k2}, {{6, 5}, k2}}), backs);
  // The border lands in the neighbour's cell and uses wall_b's picture, although that cell holds
  // the first kind. The tested cell keeps its plain tile.
  EXPECT_EQ(backs.at(Vec2i(4, 5)), (BlockData::CornerTile{fitTile(wallB, BlockData::FIT_C3), true, true}));
  EXPECT_EQ(backs.at(Vec2i(5, 5)), (BlockData::CornerTile{k2, false, false}));
  // First kind above and right, open below and left: both passes write (5, 5), the wall's pass last.
  backs.clear();
  r.gen.updateBackTile(5, 5, *r.biome, fields({{{5, 5}, k2}, {{5, 4}, k1}, {{6, 5}, k1}}), backs);
  // The cell holds the second kind, yet the result is wall_a's corner picture. If the passes ran
  // in the other order, the second kind's write would be the one left here.
  EXPECT_EQ(backs.at(Vec2i(5, 5)), (BlockData::CornerTile{fitTile(wallA, BlockData::FIT_C2), true, false}));
}
