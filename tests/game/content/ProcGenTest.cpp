#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "game/content/ProcGen.h"

using game::ProcGen;

namespace {

struct Pinned {
  int64_t seed, x, y;
  int expected;
};

// Pinned so that a change of hash, compiler or flags that would alter worlds shows here.
constexpr Pinned kPinned[] = {
    {0, 0, 0, 1904919964}, {0, 1, 0, 570064236}, {0, 0, 1, 1164485839}, {1, 0, 0, 2082611715}, {12345, -7, 42, 537284865},
    {12345, 42, -7, 1828870454}, {-1, -1, -1, 160902206}, {987654321, 100000, -100000, 1909020826}, {0, 3, 5, 202827711},
};

}  // namespace

TEST(ProcGen, GetRandomGivesPinnedValues) {
  for (const auto& p : kPinned)
    EXPECT_EQ(ProcGen::getRandom(p.seed, p.x, p.y), p.expected) << p.seed << " " << p.x << " " << p.y;
}

TEST(ProcGen, GetRandomIsNeverNegativeAndRealsMatchIntegers) {
  for (int64_t seed : {int64_t(0), int64_t(1), int64_t(-5), int64_t(1) << 40})
    for (int x = -40; x <= 40; x += 3)
      for (int y = -40; y <= 40; y += 7) {
        int i = ProcGen::getRandom(seed, int64_t(x), int64_t(y));
        EXPECT_GE(i, 0);
        EXPECT_EQ(ProcGen::getRandom(seed, double(x), double(y)), i);
        EXPECT_EQ(ProcGen::getRandom(seed, engine::Vec2(float(x), float(y))), i);
        EXPECT_EQ(ProcGen::getRandom(seed, engine::Vec2i(x, y)), i);
      }
}

TEST(ProcGen, ResiduesOfNeighbouringCellsAreSpreadEvenly) {
  // Callers take results modulo small counts; each residue should come up about equally.
  for (int mod : {2, 3, 7, 13, 100}) {
    std::vector<int> counts(size_t(mod), 0);
    const int n = 200 * 200;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 200; ++y) ++counts[size_t(ProcGen::getRandom(7, int64_t(x), int64_t(y)) % mod)];
    double expected = double(n) / mod;
    for (int c : counts) EXPECT_NEAR(c, expected, 5 * std::sqrt(expected)) << "mod " << mod;  // five sigma
  }
  // Neighbours along a row must not repeat in step.
  int same = 0;
  for (int x = 0; x < 1000; ++x)
    same += ProcGen::getRandom(3, int64_t(x), int64_t(0)) % 2 == ProcGen::getRandom(3, int64_t(x + 1), int64_t(0)) % 2;
  EXPECT_NEAR(same, 500, 60);
}

TEST(ProcGen, GetRandomRangeStaysInsideBothBounds) {
  struct Case { int64_t seed, lo, hi; };
  for (Case c : {Case{1, 0, 0}, Case{1, -5, 5}, Case{2, 10, 3}, Case{9, 0, 1}, Case{4, -100, -90}}) {
    int lo = int(std::min(c.lo, c.hi)), hi = int(std::max(c.lo, c.hi));
    int v = ProcGen::getRandomRange(c.seed, c.lo, c.hi);
    EXPECT_GE(v, lo);
    EXPECT_LE(v, hi);
    EXPECT_EQ(v, ProcGen::getRandomRange(c.seed, c.lo, c.hi));
  }
  std::set<int> seen;
  for (int s = 0; s < 200; ++s) seen.insert(ProcGen::getRandomRange(s, 0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(ProcGen, VoronoiCellValueIsConstantInsideACellAndDistanceIsSane) {
  // Sample finely: points that share the nearest seed point share the value, and the
  // squared distance is never negative and at most two cells across.
  for (int i = 0; i < 400; ++i) {
    engine::Vec2 p{float(i % 20) * 0.37f - 3.f, float(i / 20) * 0.41f - 4.f};
    engine::Vec2 v = ProcGen::voronoiNoise(11, p);
    EXPECT_GE(v.x, 0.f);
    EXPECT_LE(v.x, 8.f);
    EXPECT_GE(v.y, 0.f);
    EXPECT_LE(v.y, 1.f);
    EXPECT_EQ(v, ProcGen::voronoiNoise(11, p));
  }
  // Moving a tiny step keeps the same cell value almost everywhere.
  int changes = 0;
  for (int i = 0; i < 1000; ++i) {
    engine::Vec2 p{float(i) * 0.01f, 0.5f};
    if (ProcGen::voronoiNoise(5, p).y != ProcGen::voronoiNoise(5, p + engine::Vec2{0.001f, 0}).y) ++changes;
  }
  EXPECT_LT(changes, 30);
  EXPECT_GT(changes, 0);
}

TEST(ProcGen, VoronoiGivesPinnedValues) {
  engine::Vec2 a = ProcGen::voronoiNoise(1, {0.25f, 0.75f});
  engine::Vec2 b = ProcGen::voronoiNoise(1234, {-12.5f, 33.125f});
  EXPECT_FLOAT_EQ(a.x, 0.153216064f);
  EXPECT_FLOAT_EQ(a.y, 0.847566843f);
  EXPECT_FLOAT_EQ(b.x, 0.417977095f);
  EXPECT_FLOAT_EQ(b.y, 0.726890266f);
}
