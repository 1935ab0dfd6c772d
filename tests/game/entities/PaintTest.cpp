// Paint on hit tiles, driven by the tile layers' own table (TileHits): the grades of
// projectile paint and their explosions, neighbours merged into a blast, the heat of beams,
// and painted tiles that break.
#include <gtest/gtest.h>

#include <cmath>

#include "../world/tilemaps/TileMapsFixture.h"
#include "game/content/BeamData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/entities/Paint.h"
#include "support/ShotScenes.h"

namespace {

using engine::Vec2;
using engine::Vec2i;
using game::Paint;
using tilemapstest::FakeHitter;
using tilemapstest::Hits;

constexpr double DT = 1.0 / 60;

struct PaintTest : ::testing::Test {
  Hits h;
  std::shared_ptr<shotscenes::Log> blasts = shotscenes::registerFakes(h.tree, true, false, false);
  game::ExplosionData big, medium, small, heat;
  game::ProjectileData gel;
  game::BeamData beam;
  FakeHitter shot{&gel}, ray{&beam};

  void SetUp() override {
    h.hits->hooks().makePaint = [] { return std::make_unique<Paint>(); };
    int i = 0;
    for (auto* e : {&big, &medium, &small, &heat}) {
      e->name = e->pan = std::vector<std::string>{"big", "medium", "small", "heat"}[i++];
      e->radius = 8;
      e->tile_radius = 1;
      e->strength = 5;
      e->postLoad();
    }
    gel.name = gel.pan = "gel";
    gel.paint_amount = 1;
    gel.explosion.data = &big;
    gel.explosion2.data = &medium;
    gel.explosion3.data = &small;
    gel.decal_color = {0.2f, 0.9f, 0.3f, 1};
    beam.name = beam.pan = "ray";
    beam.explosion.data = &heat;
    h.fill(4, "soft");
  }
  // A projectile landing on tile `t` from above.
  void hitFromAbove(Vec2i t, game::TileHitter& by) {
    h.hits->hit({float(t.x * 8 + 4), float(t.y * 8) - 0.5f}, {0, 100}, dynamic_cast<engine::Node*>(&by), 1.0);
  }
  Paint* paintAt(Vec2i t) const { return dynamic_cast<Paint*>(h.hits->paintAt(t)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.clock += DT;
      h.hits->updatePaintedTiles(DT);
      h.tree.processFrame(DT);
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& b : blasts->blasts) out.push_back(b.name);
    return out;
  }
};

TEST_F(PaintTest, HitsGradeThePaintAndItExplodesTwoSecondsAfterTheFirstWithItsGrade) {
  const struct {
    int hits;
    const char* blast;
  } cases[] = {{1, "small"}, {2, "small"}, {3, "medium"}, {4, "big"}, {6, "big"}};
  for (const auto& c : cases) {
    blasts->blasts.clear();
    const Vec2i t{0, -4};
    for (int k = 0; k < c.hits; ++k) {
      hitFromAbove(t, shot);
      frames(6);  // further hits do not renew the countdown
    }
    Paint* p = paintAt(t);
    ASSERT_NE(p, nullptr) << c.hits;
    EXPECT_EQ(p->frame, std::min(c.hits - 1, 3));
    EXPECT_TRUE(p->plain);
    frames(120 - 6 * c.hits - 1);
    EXPECT_TRUE(blasts->blasts.empty()) << c.hits;
    frames(2);
    ASSERT_EQ(names(), std::vector<std::string>{c.blast}) << c.hits << " hits";
    EXPECT_EQ(blasts->blasts[0].at, (Vec2{4, -28})) << "at the tile centre";
    EXPECT_EQ(paintAt(t), nullptr);
  }
}

TEST_F(PaintTest, TheMarkTurnsToTheSideItWasHitFromAndFlashesWhiteInItsLastSecond) {
  const struct {
    Vec2 direction;
    double angle;
  } cases[] = {{{0, 3}, 0}, {{3, 0}, 1.5 * M_PI}, {{-3, 0}, 0.5 * M_PI}, {{0, -3}, M_PI}, {{1, 1}, M_PI}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Paint::orientationFor(c.direction), c.angle);
  hitFromAbove({1, -4}, shot);
  Paint* p = paintAt({1, -4});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->modulate(), gel.decal_color);
  frames(90);  // 0.5 s left: half way to white, shaking about its place
  EXPECT_NEAR(p->modulate().r, (0.2f + 1) / 2, 0.03);
  EXPECT_LE((p->globalPosition() - p->startPosition).length(), 3 * std::sqrt(2.f) * 0.55f);
}

TEST_F(PaintTest, AnExplodingPaintTakesItsWeakerNeighboursAlongAndLeavesStrongerOnes) {
  hitFromAbove({0, -4}, shot);
  hitFromAbove({1, -4}, shot);  // same grade: consumed
  frames(30);
  hitFromAbove({-1, -4}, shot);  // painted twice, later: a higher grade stays
  hitFromAbove({-1, -4}, shot);
  frames(121 - 30);
  EXPECT_EQ(names(), std::vector<std::string>{"small"});
  EXPECT_EQ(paintAt({1, -4}), nullptr) << "merged without a blast of its own";
  ASSERT_NE(paintAt({-1, -4}), nullptr);
  frames(31);
  EXPECT_EQ(names(), (std::vector<std::string>{"small", "small"}));
}

TEST_F(PaintTest, BeamHeatBuildsWithEachTickCoolsAndExplodesWhenHotEnough) {
  const Vec2i t{2, -4};
  // Full charge every 0.05 s: 1.0 after the first tick, about 0.05 after the second,
  // below 0 at the third: the tile goes off at once with the beam's explosion.
  hitFromAbove(t, ray);
  Paint* p = paintAt(t);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->plain);
  EXPECT_EQ(p->frame, 2);
  EXPECT_NEAR(p->ttl, 1.0, 1e-9);
  frames(3);
  hitFromAbove(t, ray);
  EXPECT_NEAR(p->ttl, 0.05, 1e-6);
  frames(3);
  hitFromAbove(t, ray);
  EXPECT_EQ(names(), std::vector<std::string>{"heat"});
  EXPECT_EQ(paintAt(t), nullptr);

  // A weak beam ticking every half second never heats the tile enough; the mark cools off.
  blasts->blasts.clear();
  const Vec2i u{3, -4};
  for (int k = 0; k < 6; ++k) {
    h.hits->hit({float(u.x * 8 + 4), float(u.y * 8) - 0.5f}, {0, 100}, &ray, 0.3);
    ASSERT_NE(paintAt(u), nullptr);
    EXPECT_NEAR(paintAt(u)->ttl, 1.7, 1e-9) << "cooled off completely since the last tick";
    frames(30);
  }
  EXPECT_EQ(paintAt(u), nullptr) << "cooled past two seconds";
  EXPECT_TRUE(blasts->blasts.empty());
}

TEST_F(PaintTest, APaintedTileThatBreaksExplodesHalfASecondLaterButBeamHeatJustGoes) {
  hitFromAbove({0, -4}, shot);
  hitFromAbove({1, -4}, ray);
  frames(6);
  h.hits->destroyTiles({0, -4}, 1, 5);  // both tiles break in another blast
  EXPECT_EQ(paintAt({1, -4}), nullptr) << "the heat mark went with its tile";
  ASSERT_NE(paintAt({0, -4}), nullptr);
  frames(29);
  EXPECT_TRUE(blasts->blasts.empty());
  frames(2);
  EXPECT_EQ(names(), std::vector<std::string>{"small"});
}

TEST_F(PaintTest, APaintedTileGoesUpInItsOwnBlastAndSetsOffItsPaintedNeighbours) {
  // The blast breaks the tiles around it, as the explosion scene does.
  blasts->onBlast = [this](const game::ExplosionData& e, Vec2 at) {
    h.hits->destroyTiles({int(std::floor(at.x / 8)), int(std::floor(at.y / 8))}, e.tile_radius, e.strength);
  };
  hitFromAbove({0, -4}, shot);
  frames(30);
  for (int k = 0; k < 3; ++k) hitFromAbove({1, -4}, shot);  // grade 2: not merged into the first
  frames(91);
  EXPECT_EQ(names(), std::vector<std::string>{"small"});
  EXPECT_EQ(h.grid.nameAt({0, -4}), "") << "the painted tile is gone";
  EXPECT_EQ(h.grid.nameAt({1, -4}), "");
  ASSERT_NE(paintAt({1, -4}), nullptr) << "its neighbour's paint waits half a second";
  frames(31);
  EXPECT_EQ(names(), (std::vector<std::string>{"small", "medium"}));
}

}  // namespace

TEST_F(PaintTest, ThePaintsBlastIsCausedByWhoeverFiredTheLatestHitWhileItExists) {
  struct Fired : tilemapstest::FakeHitter {
    engine::Node* by = nullptr;
    using FakeHitter::FakeHitter;
    engine::Node* hitCause() const override { return by; }
  };
  auto miner = std::make_unique<engine::Node>("Miner");
  auto other = std::make_unique<engine::Node>("Other");
  Fired first{&gel}, second{&gel};
  first.by = miner.get();
  second.by = other.get();
  const struct {
    bool secondHit, otherLeaves;
    bool causedByMiner, causedByOther;
  } cases[] = {{false, false, true, false}, {true, false, false, true}, {true, true, false, false}};
  for (const auto& c : cases) {
    blasts->blasts.clear();
    auto keep = std::make_unique<engine::Node>("Other");
    second.by = keep.get();
    hitFromAbove({1, -4}, first);
    if (c.secondHit) hitFromAbove({1, -4}, second);
    if (c.otherLeaves) keep.reset();  // the shooter is gone before the blast
    frames(121);
    ASSERT_EQ(blasts->blasts.size(), 1u);
    EXPECT_EQ(blasts->blasts[0].cause == miner.get(), c.causedByMiner);
    EXPECT_EQ(keep && blasts->blasts[0].cause == keep.get(), c.causedByOther);
    if (c.otherLeaves) EXPECT_EQ(blasts->blasts[0].cause, nullptr);
  }
}
