// The creature entity: the state it sends and what it accepts, target choice, damage and
// a single death, block replacement, the hit flash; the health bar and the tail.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/SceneTree.h"
#include "game/content/EnemyData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ShotNodes.h"
#include "game/content/Utils.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAttachment.h"
#include "game/enemies/EnemyDisplay.h"
#include "game/enemies/EnemyTail.h"
#include "game/enemies/FlyingComp.h"
#include "game/enemies/Food.h"
#include "game/enemies/QueryComp.h"

namespace {

using engine::Json;
using engine::Vec2;
using game::Enemy;
using game::EnemyData;
using game::Utils;

// A node that answers as a target with a fixed priority.
struct Target : engine::Node2D {
  explicit Target(int p) : Node2D("Target"), priority(p) {}
  int priority;
};

// One record and one set of services for the creatures of a test, with counters in place of the
// real effects. The authority callback reads host at each call, so a test can change sides while a
// creature lives.
struct Fixture : testing::Test {
  engine::SceneTree tree;
  EnemyData rec;
  game::EnemyServices services;
  int deaths = 0, drops = 0, sent = 0;
  bool host = true;

  void SetUp() override {
    rec.health = 8;
    services.authority = [this] { return host; };
    // A node that is not a Target gets no priority at all, which differs from priority 0.
    services.targetPriority = [](engine::Node* n) -> std::optional<int> {
      if (auto* t = dynamic_cast<Target*>(n)) return t->priority;
      return std::nullopt;
    };
    services.creditKill = [this](const EnemyData&) { ++deaths; };
    services.spawnDebris = [this](Vec2, int, const std::vector<game::BlockData::dropTableData>&) { ++drops; };
    services.sendUpdate = [this](int, const Json&) { ++sent; };
  }
  // The creature gets the address of the shared record, so tests fill in rec and any further
  // services before calling this. The tree owns the result.
  Enemy* make(Vec2 at = {100, 100}) {
    auto e = std::make_unique<Enemy>(services);
    e->setPosition(at);
    auto* made = static_cast<Enemy*>(tree.root()->addChild(std::move(e)));
    made->setData(&rec, true);
    return made;
  }
  // Builds the five elements in their fixed order: position, flag, direction, target, health.
  static Json state(Json pos, Json flag, Json dir, Json target, Json health) {
    return Json::array({pos, flag, dir, target, health});
  }
};

TEST_F(Fixture, AStateFromOutsideIsTakenOnlyInItsFiveElementForm) {
  const Json pos = Utils::packVector2(Vec2(10, 20));
  struct Row {
    const char* name;
    Json state;
    bool taken;
  };
  // Each refused row breaks one rule and is otherwise well formed. The 1e308 in the last row is a
  // finite double, but far beyond the float range of about 3.4e38.
  const Row rows[] = {
      {"well formed", state(pos, 0, nullptr, nullptr, 8), true},
      {"four elements", Json::array({pos, 0, nullptr, 8}), false},
      {"not a list", Json::object({{"health", 8}}), false},
      {"position a text", state("here", 0, nullptr, nullptr, 8), false},
      {"flag a text", state(pos, "1", nullptr, nullptr, 8), false},
      {"health a real", state(pos, 0, nullptr, nullptr, 7.5), false},
      {"health above the record's", state(pos, 0, nullptr, nullptr, 9), false},
      {"health below 0", state(pos, 0, nullptr, nullptr, -1), false},
      {"target of one number", state(pos, 1, nullptr, Json::array({5}), 8), false},
      {"non-finite direction", state(pos, 0, Json::array({1e308, 1e308}), nullptr, 8), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Enemy::validState(r.state, rec.maxHealth()), r.taken) << r.name;

  Enemy* e = make();
  // A health of 99 exceeds the record's 8, which refuses the state as a whole.
  e->setState(state(pos, 0, nullptr, nullptr, 99));
  EXPECT_EQ(e->health(), 8) << "a refused state changes nothing";
  e->setState(state(pos, 0, nullptr, nullptr, 5));
  EXPECT_EQ(e->health(), 5);
}

TEST_F(Fixture, OnlyAStateWithOtherHealthFlashesTheCreature) {
  host = false;
  const Json pos = Utils::packVector2(Vec2(100, 100));
  struct Row {
    int health;
    bool flashes;
  };
  // The creature starts at 8, so a state with 8 brings no change and no flash, while 6 does. Each
  // row makes its own creature, so no earlier flash can carry over.
  for (const Row& r : {Row{8, false}, Row{6, true}}) {
    Enemy* e = make();
    e->setState(state(pos, 0, nullptr, nullptr, r.health));
    EXPECT_EQ(e->blinkAmount > 0, r.flashes) << r.health;
    EXPECT_EQ(e->health(), r.health);
  }
}

TEST_F(Fixture, AHitFlashesEveryPartWhiteThroughItsOwnMaterialAndFadesAtThreeASecond) {
  // A body, one attachment and two tail segments make four flashing parts for each creature.
  rec.body.emplace();
  rec.attachments.resize(1);
  rec.tails.resize(2);
  Enemy* hit = make();
  Enemy* other = make();
  auto flashes = [](Enemy* e) {
    std::vector<const engine::SpriteMaterial*> out{e->body->material().get(), e->attachments[0]->material().get()};
    for (auto* t : e->tails) out.push_back(t->material().get());
    return out;
  };
  std::set<const engine::SpriteMaterial*> seen;
  for (Enemy* e : {hit, other})
    for (const auto* m : flashes(e)) {
      ASSERT_NE(m, nullptr);
      // The set spans both creatures, so the insert fails if any two of the eight parts share a
      // material; a shared one would flash them together.
      EXPECT_TRUE(seen.insert(m).second) << "each part of each creature has its own material";
      EXPECT_EQ(m->flashColor, engine::Color(1, 1, 1, 1));
    }
  hit->hit({}, {1, 0}, nullptr);
  struct Row {
    int frames;
    float flash;
  };
  // Frames add up over the rows: the second row runs only 9 more to reach 10.
  int ran = 0;
  // At 3 a second one frame takes 0.05, so 0.95 is left after 1 frame, 0.5 after 10 and 0 after
  // 20. The row at 40 checks that the flash stops at 0 and does not go negative.
  for (const Row& r : {Row{1, 1 - 3.f / 60}, Row{10, 0.5f}, Row{20, 0.0f}, Row{40, 0.0f}}) {
    for (; ran < r.frames; ++ran) {
      hit->process(1.0 / 60);
      other->process(1.0 / 60);
    }
    for (const auto* m : flashes(hit)) EXPECT_NEAR(m->flash, r.flash, 1e-4) << r.frames;
    for (const auto* m : flashes(other)) EXPECT_EQ(m->flash, 0) << "the other creature stays plain";
  }
}

TEST_F(Fixture, TheStateRoundTripsPositionTargetAndHealth) {
  Enemy* e = make({40, -8});
  auto* t = tree.root()->makeChild<Target>(1);
  t->setPosition({70, -8});
  e->target = t;
  // No frame runs in this test, so the last position is set by hand to the current one.
  e->lastGlobalPos = e->globalPosition();
  const Json s = e->getState();
  ASSERT_EQ(s.size(), Enemy::STATE_SIZE);
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(Utils::unpackVector2(s[3]).value().x, 70);
  EXPECT_EQ(s[4], 8);
  // The state can be read at any time, because reading it does not alter the creature.
  EXPECT_EQ(e->getState(), s) << "reading the state twice gives the same";
}

TEST_F(Fixture, TargetIsTheHighestPriorityThenTheNearest) {
  Enemy* e = make({0, 0});
  auto* near0 = tree.root()->makeChild<Target>(0);
  auto* far1 = tree.root()->makeChild<Target>(1);
  auto* near1 = tree.root()->makeChild<Target>(1);
  // Writes the ray results directly, so priority and distance are set without any physics.
  auto put = [&](int ray, engine::Node* n, float d) {
    game::QueryComp::Intersection hit;
    hit.collider = n;
    hit.distance = d;
    e->query()->rayIntersections[size_t(ray)] = hit;
  };
  put(0, near0, 10);
  EXPECT_EQ(e->chooseTarget(), near0) << "another creature when nothing better is seen";
  put(1, far1, 200);
  EXPECT_EQ(e->chooseTarget(), far1) << "a player wins whatever the distance";
  // Both have priority 1, so the distance decides: 50 beats 200.
  put(2, near1, 50);
  EXPECT_EQ(e->chooseTarget(), near1);
  // queueFree() only marks the node and the flush destroys it. Ray 2 still holds the hit, so the
  // choice must notice that its body is gone.
  near1->queueFree();
  tree.flushEndOfFrame();
  EXPECT_EQ(e->chooseTarget(), far1) << "a hit whose body is gone is skipped";
  auto* bait = tree.root()->makeChild<game::Food>();
  // The fixture's callback gives food no priority, so the creature must recognise it by itself. It
  // then ranks equal to far1 and wins by being nearer, 100 against 200.
  put(3, bait, 100);
  EXPECT_EQ(e->chooseTarget(), bait) << "food counts as a player does";
}

TEST_F(Fixture, EveryHitCostsOnePointAndTheCreatureDiesOnce) {
  rec.health = 2;
  Enemy* e = make();
  e->hit({}, {1, 0}, nullptr, 50.0);
  EXPECT_EQ(e->health(), 1) << "a large charge still takes one point";
  EXPECT_EQ(e->blinkAmount, 1);
  // This hit takes the last point and kills. The two calls after it reach a dead creature: health
  // must stay at 0 and neither the kill nor the drops may be counted again.
  e->hit({}, {1, 0}, nullptr);
  e->setHealth(-3);
  e->on_explosion(nullptr, {}, 10);
  EXPECT_EQ(e->health(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(drops, 1);
  // The creature is only marked for deletion. The tree is not flushed in this test, so the pointer
  // can still be read.
  EXPECT_TRUE(e->isQueuedForDeletion());
}

TEST_F(Fixture, OnlyTheHostChangesHealthFromHitsBlastsAndDebris) {
  game::BlockData stone, rubble;
  // Only stone has a broken form, which is what makes its debris hurt; rubble has none.
  stone.broken.data = &rubble;
  // Away from the host a hit, a blast and debris must all leave the health alone; it changes there
  // through the received state.
  host = false;
  Enemy* e = make();
  e->hit({}, {1, 0}, nullptr);
  e->on_explosion(nullptr, {}, 10);
  e->collideDebris({}, &stone, 1, false);
  EXPECT_EQ(e->health(), 8);
  host = true;
  e->collideDebris({}, &rubble, 1, false);
  EXPECT_EQ(e->health(), 8) << "a block without a broken form does not hurt";
  e->collideDebris({}, &stone, 1, false);
  EXPECT_EQ(e->health(), 7);
}

TEST_F(Fixture, AFlyerDriftsToTheHostPositionAtEighteenPixelsASecond) {
  host = false;  // a client, following the host's state
  Enemy* e = make({0, 0});
  ASSERT_NE(e->flying(), nullptr);
  // The flyer's own motion is switched off, so all movement seen below is the correction towards
  // the received position.
  e->flying()->speed = 0;
  e->flying()->motion = {};
  e->flying()->destMotion = {};
  e->setState(state(Utils::packVector2(Vec2(36, 0)), 0, nullptr, nullptr, 8));
  EXPECT_EQ(e->globalPosition().x, 0) << "a flyer does not jump";
  for (int i = 0; i < 60; ++i) e->process(1.0 / 60);
  EXPECT_NEAR(e->globalPosition().x, 18, 0.05);
  // 36 px at 18 px a second take 120 frames. One more allows for rounding, and the tight tolerance
  // also shows that the creature does not overshoot.
  for (int i = 0; i < 61; ++i) e->process(1.0 / 60);
  EXPECT_NEAR(e->globalPosition().x, 36, 1e-3);
}

TEST_F(Fixture, ReplacementTurnsTheDiscIntoItsBlocksOnTheHostWithDustForEachChange) {
  game::BlockData moss, dirt, grass;
  moss.collider = true;
  dirt.collider = true;
  rec.replace_blocks.datas = {&moss};
  // The creature stands on tile (12, 12): dirt there and right of it, moss below, nothing left.
  std::map<engine::Vec2i, const game::BlockData*> world{{{12, 12}, &dirt}, {{13, 12}, &dirt}, {{12, 13}, &moss}};
  // An empty tile is answered with null, which is what the replacement sees to the left of the
  // creature.
  services.blockAt = [&](engine::Vec2i t) -> const game::BlockData* {
    auto it = world.find(t);
    return it == world.end() ? nullptr : it->second;
  };
  game::TileBlocks changed;
  int dust = 0;
  // The changes are only recorded and world stays as it is, so each row starts from the same
  // tiles.
  services.setBlocks = [&](const game::TileBlocks& b) { changed = b; };
  services.dust = [&](Vec2, Vec2 motion) {
    ++dust;
    // Each component of the motion lies from -4 up to, but not including, 4.
    EXPECT_TRUE(motion.x >= -4 && motion.x < 4 && motion.y >= -4 && motion.y < 4);
  };
  struct Row {
    int radius;
    bool host;
    size_t changes;
  };
  // Radius 0 covers the creature's own tile, one dirt block. Radius 1 adds the neighbours: the
  // dirt to the right changes too, the moss below is already right and empty tiles are skipped,
  // which makes two. The last row is a client, with the same dust but no changed blocks.
  for (const Row& r : {Row{0, true, 1}, Row{1, true, 2}, Row{1, false, 0}}) {
    rec.replace_block_size = r.radius;
    host = r.host;
    changed.clear();
    dust = 0;
    Enemy* e = make({100, 100});
    e->updateTick();
    EXPECT_EQ(changed.size(), r.changes) << r.radius;
    for (const auto& [tile, block] : changed) EXPECT_EQ(block, &moss);
    // Clients raise the same dust; their tiles change by the host's message.
    EXPECT_EQ(dust, r.radius == 0 ? 1 : 2) << r.radius;
  }
}

TEST_F(Fixture, TheHealthBarStaysUprightOverATurnedCreature) {
  rec.display->ui_health_position = {0, -14};
  for (float turn : {0.f, float(M_PI / 2), float(M_PI), float(-M_PI / 2)}) {
    Enemy* e = make({100, 100});
    e->setRotation(turn);
    // The bar is set upright during the frame's update, so one frame has to run after the turn.
    e->process(1.0 / 60);
    const Vec2 bar = e->display()->globalPosition() - e->globalPosition();
    EXPECT_NEAR(bar.x, 0, 1e-3) << turn;
    EXPECT_NEAR(bar.y, -14, 1e-3) << turn;
    // The position alone would not show a bar turned about its own centre. An x axis of (1, 0) in
    // the world means it is not turned.
    const Vec2 across = e->display()->globalTransform().x;  // the bar's own x axis in the world
    EXPECT_NEAR(across.x, 1, 1e-5) << turn;
    EXPECT_NEAR(across.y, 0, 1e-5) << turn;
  }
}

TEST(EnemyDisplay, BarWidthsFollowHealthAndTheTrailCatchesUp) {
  EnemyData::enemyDisplayData d;
  game::EnemyDisplay bar;
  bar.init(d, 8, 8);
  bar.width = 40;
  bar.SetHealth(8);
  EXPECT_FALSE(bar.bar()->isVisible()) << "hidden at full health";
  bar.SetHealth(7);
  EXPECT_TRUE(bar.bar()->isVisible());
  // 7 of 8 points on a width of 40 give 35.
  EXPECT_EQ(bar.topWidth(), 35);
  // Six frames make the 0.1 seconds that the trail needs to come down from 40 to 35.
  for (int i = 0; i < 6; ++i) bar.Update(1.0 / 60);
  EXPECT_EQ(bar.middleWidth(), 35) << "the trail reaches 7/8 after 0.1 s";
  bar.SetHealth(9);
  EXPECT_FALSE(bar.bar()->isVisible()) << "above the record's health hides it too";
}

TEST(EnemyTail, ASegmentRetracesItsParentsPathAtItsRadius) {
  engine::Node2D parent("Creature");
  auto* seg = parent.makeChild<game::EnemyTail>();
  EnemyData::enemyTailData d;
  d.radius = 6;
  seg->setData(d);
  seg->follow();  // the first update only records where it is
  for (int i = 0; i < 20; ++i) {
    parent.translate({1, 0});
    seg->follow();
  }
  // The parent has gone 20 px and the segment keeps its radius of 6 behind it along the path,
  // which puts it at 14.
  EXPECT_NEAR(seg->globalPosition().x, 14, 1e-4);
  EXPECT_NEAR(seg->globalPosition().y, 0, 1e-4);
  const Vec2 still = seg->globalPosition();
  for (int i = 0; i < 10; ++i) seg->follow();
  EXPECT_EQ(seg->globalPosition().x, still.x) << "a parent standing still leaves it where it is";
}

}  // namespace

namespace {

// A blast scene that only notes where it went off.
struct FakeBlast : engine::Node2D, game::ExplosionNode {
  explicit FakeBlast(std::vector<Vec2>* at) : Node2D("Blast"), where(at) {}
  std::vector<Vec2>* where;
  void setData(const game::ExplosionData&, bool) override {}
  void explode(Vec2 worldpos, engine::Node*) override { where->push_back(worldpos); }
};

TEST_F(Fixture, DeathExplodesAtTheBodyAndAtEveryOtherWideTailSegment) {
  std::vector<Vec2> blasts;
  tree.registerScene("explosion", [&] { return std::make_unique<FakeBlast>(&blasts); });
  game::ExplosionData boom;
  boom.prefab = "explosion";
  rec.death_explosion.data = &boom;
  rec.tails.resize(4);
  for (auto& t : rec.tails) {
    // Twelve makes the segments wide enough to burst, as the test's name requires.
    t.radius = 12;
    t.location = {0, 4};  // each segment hangs 4 px below the one before
  }
  services.sceneRoot = [this] { return tree.root(); };
  Enemy* e = make({50, 50});
  // Reaching 0 kills within this call, so the blasts can be counted at once without running a
  // frame.
  e->setHealth(0);
  // One blast for the body and one each for segments 0 and 2. The segments hang at 54, 58, 62 and
  // 66, and those at 58 and 66 are passed over.
  ASSERT_EQ(blasts.size(), 3u);
  EXPECT_EQ(blasts[0].y, 50);  // the creature itself: it has no body sprite
  EXPECT_EQ(blasts[1].y, 54);  // segment 0
  EXPECT_EQ(blasts[2].y, 62);  // segment 2
  EXPECT_EQ(drops, 1);
}

}  // namespace
