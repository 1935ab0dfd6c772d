// Enemy records: stored fields and sub-records, links, and the questions a creature asks
// its record (movement kind, animations, health bar, tail explosions, ground change).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/RecordWorld.h"
#include "engine/core/Log.h"
#include "game/content/BeamData.h"
#include "game/content/EnemyData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/ProcGen.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"

namespace {

using engine::Json;
using game::BlockData;
using game::EnemyData;
using game::Vec2;
using game::Vec2i;
using Attachment = EnemyData::enemyAttachmentData;
using Display = EnemyData::enemyDisplayData;
using Attack = EnemyData::enemyAttackData;
using Leg = EnemyData::enemyLegData;
using Tail = EnemyData::enemyTailData;

// Reads the stored fields only: links stay unresolved until connect() and postLoad() is not run.
// Names of fields that could not be read go to problems when it is given.
EnemyData loaded(const Json& stored, std::vector<std::string>* problems = nullptr) {
  EnemyData e;
  e.readFields(stored, problems);
  return e;
}

// --- stored fields

const char* kFullEnemy = R"({"overrides_package": "base", "health": 3, "collider_offset": [1.0, -2.0],
    "collider_size": [6.0, 4.0], "death_explosion": "boom", "move_speed": 1.5, "rotation_speed": 2.5,
    "obstacle_avoidance": 0.25, "is_crawling": true, "fall_to_water": true,
    "body": {"offset": [0.0, -3.0], "idle_image": "i", "backing_image": "b", "attack_image": "a",
             "attack_up_image": "au", "attack_down_image": "ad", "attack_recover_image": "ar",
             "rotate_towards_movement": true},
    "legs": [{"image": "leg", "location": [2.0, 3.0], "max_distance": 4.5, "starting_offset": 2.0},
             {"image": "leg2", "location": [-2.0, 3.0], "max_distance": 5.0, "starting_offset": 0.5}],
    "tails": [{"image": "t", "location": [0.0, 4.0], "radius": 12.0}],
    "attachments": [{"offset": [1.0, 1.0], "idle_image": "wing", "backing_image": "", "attack_image": "",
                     "attack_up_image": "", "attack_down_image": "", "attack_recover_image": "",
                     "rotate_towards_movement": false}],
    "display": {"ui_health_top": "top", "ui_health_middle": "mid", "ui_health_bottom": "bot",
                "ui_health_position": [0.0, -12.0]},
    "attack": {"explosion": "e", "beam": "bm", "projectile": "p", "offset": [3.0, 0.0], "sound": "s",
               "projectile_count": 5, "backing_distance": 30.0, "spread_degrees": 45.0, "launch_speed": 2.0,
               "attack_towards_offset": true, "attack_on_touch": true, "touch_damage": 3, "duration": 1.5},
    "drop_table": [{"block": "gold", "count": 2}, {"block": "rock", "count": 1}],
    "icon": [3.0, 1.0], "replace_blocks": ["slime", "goo"], "replace_block_size": 2,
    "death_sound": "ds", "replace_block_sound": "rs", "move_sound": "ms"})";

// The record is compared whole with the text it came from, so a field that is lost in reading or
// in writing fails here without a check of its own. A new stored field should be added to
// kFullEnemy as well, or this test says nothing about it.
TEST(EnemyRecord, KeepsEveryFieldThroughSaveAndLoad) {
  const Json stored = Json::parse(kFullEnemy);
  std::vector<std::string> problems;
  EnemyData a = loaded(stored, &problems);
  EXPECT_TRUE(problems.empty());
  const Json written = a.writeFields();
  EXPECT_EQ(written, stored);  // field order too
  // The second round shows that the written form is itself readable and stable, not merely equal
  // to the first input.
  EnemyData b = loaded(written);
  EXPECT_EQ(b.writeFields(), written);

  // Spot checks that the values landed in the members the creature reads.
  EXPECT_EQ(a.health, 3);
  EXPECT_EQ(a.collider_size, Vec2(6, 4));
  // These three are optional, so they must be known to be set before the lines below reach into
  // them.
  ASSERT_TRUE(a.body && a.attack && a.display);
  EXPECT_EQ(a.body->attack_recover_image.name, "ar");
  EXPECT_EQ(a.legs.size(), 2u);
  EXPECT_DOUBLE_EQ(a.legs[1].max_distance, 5.0);
  EXPECT_EQ(a.attack->projectile_count, 5);
  EXPECT_EQ(a.display->ui_health_position, Vec2(0, -12));
  EXPECT_EQ(a.drop_table[0].count, 2);
  EXPECT_EQ(a.replace_blocks.names, (std::vector<std::string>{"slime", "goo"}));
}

TEST(EnemyRecord, DefaultsMatchAFreshRecord) {
  EnemyData e;
  EXPECT_EQ(e.system, "Enemy");
  // An unset body or attack is left out of the written record altogether, while empty lists are
  // written as [] and the display is written with its default image names. Changing a default
  // changes how existing files that omit the field are read.
  EXPECT_EQ(e.writeFields(), Json::parse(R"({"overrides_package": "", "health": 8, "collider_offset": [0.0, 0.0],
      "collider_size": [10.0, 0.0], "death_explosion": "", "move_speed": 0.4, "rotation_speed": 5.0,
      "obstacle_avoidance": 1.0, "is_crawling": false, "fall_to_water": false, "legs": [], "tails": [],
      "attachments": [], "display": {"ui_health_top": "enemy_health_top", "ui_health_middle": "enemy_health_middle",
      "ui_health_bottom": "enemy_health_bottom", "ui_health_position": [0.0, 0.0]}, "drop_table": [],
      "icon": [-1.0, -1.0], "replace_blocks": [], "replace_block_size": 0, "death_sound": "",
      "replace_block_sound": "", "move_sound": ""})"));
  EXPECT_FALSE(e.body.has_value());
  EXPECT_FALSE(e.attack.has_value());
  // The default icon of [-1, -1] stands for no icon.
  EXPECT_FALSE(e.hasIcon());

  // Sub-records read from an empty object take their own defaults.
  EnemyData s = loaded(Json::parse(R"({"body": {}, "legs": [{}], "tails": [{}], "attack": {},
      "drop_table": [{}]})"));
  // An empty object is not the same as a missing key: {} switches the optional part on with its
  // defaults, whereas a fresh record has neither body nor attack.
  ASSERT_TRUE(s.body && s.attack);
  EXPECT_FALSE(s.body->rotate_towards_movement);
  EXPECT_DOUBLE_EQ(s.legs[0].max_distance, 6.0);
  EXPECT_DOUBLE_EQ(s.legs[0].starting_offset, 0.0);
  EXPECT_DOUBLE_EQ(s.tails[0].radius, 6.0);
  EXPECT_EQ(s.attack->projectile_count, 1);
  EXPECT_DOUBLE_EQ(s.attack->launch_speed, 0);
  EXPECT_EQ(s.drop_table[0].count, 1);
}

TEST(EnemyRecord, HealthBarIsThereUnlessTheFileStoresNone) {
  // The file can say three things about the bar: nothing, null or an object. Only null means no
  // bar.
  struct Case { const char* what; const char* json; bool bar; };
  const Case cases[] = {
      {"omitted", R"({})", true},
      {"stored null", R"({"display": null})", false},
      {"stored empty", R"({"display": {}})", true},
  };
  for (const Case& c : cases) {
    EnemyData e = loaded(Json::parse(c.json));
    EXPECT_EQ(e.hasHealthBar(), c.bar) << c.what;
    // Saving and loading again keeps the choice: "none" must not turn into the default bar.
    EnemyData again = loaded(e.writeFields());
    EXPECT_EQ(again.hasHealthBar(), c.bar) << c.what;
    EXPECT_EQ(again.writeFields(), e.writeFields()) << c.what;
  }
  EnemyData none = loaded(Json::parse(R"({"display": null})"));
  const Json w = none.writeFields();
  // The null has to be written out. If the key were dropped like an unset attack, the next load
  // would take it as omitted and bring the default bar back.
  EXPECT_TRUE(w["display"].is_null());
  // Still in field order: between the attachments and the attack.
  std::vector<std::string> keys;
  for (auto it = w.begin(); it != w.end(); ++it) keys.push_back(it.key());
  auto at = std::find(keys.begin(), keys.end(), "display");
  ASSERT_NE(at, keys.end());
  EXPECT_EQ(*(at - 1), "attachments");
  EXPECT_EQ(*(at + 1), "drop_table");  // no attack: it stays out of the file
  // The generic setter can take the bar away and give it back.
  EXPECT_TRUE(none.changeData("display", Json::object()));
  EXPECT_TRUE(none.hasHealthBar());
  EXPECT_TRUE(none.changeData("display", nullptr));
  EXPECT_FALSE(none.hasHealthBar());
}

TEST(EnemyRecord, WrongTypesKeepTheDefaultAndAreReported) {
  std::vector<std::string> problems;
  // Each bad value fails in its own way: text for a number, one element for a two-part vector, 2.5
  // for a whole count and a bare string for a list.
  EnemyData e = loaded(Json::parse(R"({"health": "lots", "collider_size": [1], "legs": [{"max_distance": "far"},
      {"max_distance": 3.0}], "attack": {"projectile_count": 2.5, "touch_damage": 4}, "replace_blocks": "slime"})"),
                       &problems);
  EXPECT_EQ(e.health, 8);
  EXPECT_EQ(e.collider_size, Vec2(10, 0));
  ASSERT_EQ(e.legs.size(), 2u);  // one bad entry keeps its default, its sibling still loads
  EXPECT_DOUBLE_EQ(e.legs[0].max_distance, 6.0);
  EXPECT_DOUBLE_EQ(e.legs[1].max_distance, 3.0);
  ASSERT_TRUE(e.attack);
  // The bad count falls back to 1 while touch_damage beside it is still read, so a fault costs one
  // field and not the whole attack.
  EXPECT_EQ(e.attack->projectile_count, 1);
  EXPECT_EQ(e.attack->touch_damage, 4);
  EXPECT_TRUE(e.replace_blocks.names.empty());
  // Faults inside sub-records are reported under the name of the top-level field, so a bad
  // max_distance appears as "legs". The set makes the check independent of order and repeats.
  EXPECT_EQ(std::set<std::string>(problems.begin(), problems.end()),
            (std::set<std::string>{"health", "collider_size", "legs", "attack", "replace_blocks"}));
}

// --- links

TEST(EnemyRecord, LinksResolveAndMissingOnesGiveNone) {
  // Holds the records that links may resolve to. The references returned by add() are kept because
  // the checks below compare addresses, not names.
  RecordWorld w;
  auto& boom = w.add<game::ExplosionData>("boom");
  auto& hit = w.add<game::ExplosionData>("hit");
  auto& beam = w.add<game::BeamData>("ray");
  auto& proj = w.add<game::ProjectileData>("spit");
  auto& ds = w.add<game::SoundData>("ds");
  auto& ms = w.add<game::SoundData>("ms");
  auto& slime = w.add<BlockData>("slime");
  auto& goo = w.add<BlockData>("goo");
  auto& gold = w.add<BlockData>("gold");
  auto& legImg = w.add<game::ImageData>("leg");
  auto& tailImg = w.add<game::ImageData>("tail");
  auto& top = w.add<game::ImageData>("top");
  auto& idle = w.add<game::ImageData>("idle");
  auto& bite = w.add<game::ImageData>("bite");

  // Good names are mixed with missing, empty and wrong-system ones in every list, so one failed
  // link must not disturb its neighbours.
  EnemyData e = loaded(Json::parse(R"({"death_explosion": "boom", "death_sound": "ds", "replace_block_sound": "gone",
      "move_sound": "ms", "replace_blocks": ["goo", "missing", "slime", "", "goo"],
      "drop_table": [{"block": "gold"}, {"block": "nothing"}],
      "body": {"idle_image": "idle", "attack_image": "bite", "backing_image": "nope"},
      "attachments": [{"idle_image": "bite"}, {"idle_image": "missing"}],
      "legs": [{"image": "leg"}, {"image": "boom"}], "tails": [{"image": "tail"}, {"image": ""}],
      "display": {"ui_health_top": "top"},
      "attack": {"explosion": "hit", "beam": "ray", "projectile": "spit", "sound": "none"}})"));
  e.connect(w.lookup());

  EXPECT_EQ(e.death_explosion.data, &boom);
  EXPECT_EQ(e.death_sound.data, &ds);
  EXPECT_EQ(e.replace_block_sound.data, nullptr);
  EXPECT_EQ(e.move_sound.data, &ms);
  // Five names give three records: "missing" and the empty name are skipped and the repeated "goo"
  // is kept. Positions in datas therefore do not match positions in names.
  EXPECT_EQ(e.replace_blocks.datas, (std::vector<const BlockData*>{&goo, &slime, &goo}));  // order kept
  EXPECT_EQ(e.drop_table[0].block.data, &gold);
  EXPECT_EQ(e.drop_table[1].block.data, nullptr);

  EXPECT_EQ(e.body->idle_image.data, &idle);
  EXPECT_EQ(e.body->attack_image.data, &bite);
  EXPECT_EQ(e.body->backing_image.data, nullptr);
  EXPECT_EQ(e.attachments[0].idle_image.data, &bite);
  EXPECT_EQ(e.attachments[1].idle_image.data, nullptr);
  EXPECT_EQ(e.legs[0].image.data, &legImg);
  EXPECT_EQ(e.legs[1].image.data, nullptr);  // a name of another system resolves to nothing
  EXPECT_EQ(e.tails[0].image.data, &tailImg);
  EXPECT_EQ(e.tails[1].image.data, nullptr);
  EXPECT_EQ(e.display->ui_health_top.data, &top);
  EXPECT_EQ(e.display->ui_health_middle.data, nullptr);  // the default names are not in this world
  EXPECT_EQ(e.attack->explosion.data, &hit);
  EXPECT_EQ(e.attack->beam.data, &beam);
  EXPECT_EQ(e.attack->projectile.data, &proj);
  EXPECT_EQ(e.attack->sound.data, nullptr);

  // Relinking against nothing clears every link and breaks nothing.
  e.connect(nullptr);
  EXPECT_EQ(e.death_explosion.data, nullptr);
  // The list becomes empty rather than a row of nulls, so code that walks it needs no null check.
  EXPECT_TRUE(e.replace_blocks.datas.empty());
  EXPECT_EQ(e.body->idle_image.data, nullptr);
  EXPECT_EQ(e.attack->projectile.data, nullptr);
  EXPECT_EQ(e.drop_table[0].block.data, nullptr);
}

TEST(EnemyRecord, PartsBuildOneAnimationPerResolvedImage) {
  RecordWorld w;
  auto& idle = w.add<game::ImageData>("crab_idle");
  idle.rect = {0, 0, 32, 8};
  idle.h_frames = 4;
  idle.looping = true;
  w.add<game::ImageData>("crab_bite").rect = {0, 8, 16, 8};

  Attachment a;
  a.idle_image.name = "crab_idle";
  a.attack_image.name = "crab_bite";
  a.attack_up_image.name = "crab_bite";  // the same image twice makes one animation
  a.attack_recover_image.name = "missing";
  // Links come first, because buildSpriteFrames() works from the resolved images; with names alone
  // it would have nothing to build.
  game::resolveLinks(a, w.lookup());
  a.buildSpriteFrames();
  ASSERT_NE(a.spriteFrames, nullptr);
  // Four image names are set but two animations result: the second "crab_bite" is a repeat and
  // "missing" did not resolve. Each animation is named after its image.
  EXPECT_EQ(a.spriteFrames->getAnimationNames(), (std::vector<std::string>{"crab_idle", "crab_bite"}));
  EXPECT_EQ(a.spriteFrames->getFrameCount("crab_idle"), 4);
  EXPECT_TRUE(a.spriteFrames->getAnimationLoop("crab_idle"));

  // A relink makes a fresh set, so sprites of an earlier load keep theirs intact.
  auto before = a.spriteFrames;
  game::resolveLinks(a, nullptr);
  a.buildSpriteFrames();
  ASSERT_NE(a.spriteFrames, nullptr);
  EXPECT_NE(a.spriteFrames, before);
  EXPECT_TRUE(a.spriteFrames->getAnimationNames().empty());
  EXPECT_EQ(before->getAnimationNames().size(), 2u);
}

// --- operations

TEST(EnemyRecord, LegsMakeItWalkAndNoLegsMakeItFly) {
  EnemyData e;
  EXPECT_TRUE(e.flies());
  EXPECT_FALSE(e.walks());
  // One default leg without an image is enough, since only the presence of legs decides. Walking
  // and flying exclude each other.
  e.legs.resize(1);
  EXPECT_TRUE(e.walks());
  EXPECT_FALSE(e.flies());
}

TEST(EnemyRecord, PhasesPlayTheirImageWithFallbacks) {
  struct Case { const char* phase; const char* upImage; const char* recoverImage; const char* plays; };
  const Case cases[] = {
      {"idle", "", "", "idle"},
      {"backing", "", "", "back"},
      {"attack", "", "", "atk"},
      {"attack_up", "", "", "atk"},      // no upward image: the attack image
      {"attack_up", "up", "", "up"},
      {"attack_down", "up", "", "atk"},  // each direction falls back on its own
      {"attack_recover", "", "", ""},    // none: the recovery ends at once
      {"attack_recover", "", "rec", "rec"},
      {"dance", "", "", ""},
  };
  for (const Case& c : cases) {
    // Only names are filled in and nothing is linked, so animationFor() has to choose by name. The
    // downward image is left empty in each case, which is why attack_down plays "atk" even when an
    // upward image is set.
    Attachment a;
    a.idle_image.name = "idle";
    a.backing_image.name = "back";
    a.attack_image.name = "atk";
    a.attack_up_image.name = c.upImage;
    a.attack_recover_image.name = c.recoverImage;
    EXPECT_EQ(a.animationFor(c.phase), c.plays) << c.phase << " up=" << c.upImage;
  }
}

TEST(EnemyRecord, HealthBarFollowsHealthAgainstTheRecord) {
  struct Case { double health; int maxHealth; int full; int width; bool visible; };
  const Case cases[] = {
      {8, 8, 24, 24, false},   // full health: hidden
      {7, 8, 24, 21, true},    // one hit of eight
      {7.5, 8, 25, 23, true},  // 23.4375 rounds to 23
      {1, 3, 10, 3, true},     // 3.33 rounds down
      {2, 3, 10, 7, true},     // 6.67 rounds up
      {0, 8, 24, 0, true},
      {-3, 8, 24, 0, true},    // never below nothing
      {12, 8, 24, 24, false},  // above the record's health: hidden, never wider than the picture
      {1, 0, 24, 24, false},   // a broken maximum counts as 1
      {1, 8, 0, 0, true},      // no middle picture: no width
  };
  // The width is the share of health, held between 0 and 1, times the full width and then rounded.
  // So 7 of 8 on a width of 24 gives 21, and 12 of 8 gives 24 instead of 36.
  for (const Case& c : cases) {
    EXPECT_EQ(Display::barWidth(c.health, c.maxHealth, c.full), c.width) << c.health << "/" << c.maxHealth;
    EXPECT_EQ(Display::visible(c.health, c.maxHealth), c.visible) << c.health << "/" << c.maxHealth;
  }
  // Health that is not a number counts as empty, so it cannot reach the width calculation.
  EXPECT_EQ(Display::ratio(std::nan(""), 8), 0.0);

  RecordWorld w;
  w.add<game::ImageData>("enemy_health_middle").rect = {0, 0, 18, 3};
  Display d;
  // The full width is taken from the linked middle image. Before linking there is none, so it is
  // 0; afterwards it is the 18 of that image's rect.
  EXPECT_EQ(d.fullWidth(), 0);
  game::resolveLinks(d, w.lookup());
  EXPECT_EQ(d.fullWidth(), 18);
}

TEST(EnemyRecord, EvenTailSegmentsWiderThanTenExplodeAtDeath) {
  // The result holds positions in the tail list, counted from 0. In {6, 12, 11, 12, 4} the
  // segments at 1 and 3 are wide but odd, 0 and 4 are even but narrow, and only the 11 at position
  // 2 passes both tests.
  struct Case { const char* what; std::vector<double> radii; std::vector<int> exploding; };
  const Case cases[] = {
      {"three of 12", {12, 12, 12}, {0, 2}},
      {"exactly 10 does not", {10, 10, 10}, {}},
      {"only wide even ones", {6, 12, 11, 12, 4}, {2}},
      {"no tails", {}, {}},
  };
  for (const Case& c : cases) {
    EnemyData e;
    for (double r : c.radii) {
      Tail t;
      t.radius = r;
      e.tails.push_back(t);
    }
    EXPECT_EQ(e.explodingTailIndices(), c.exploding) << c.what;
  }
}

TEST(EnemyRecord, StrikesLaunchAHeldNumberOfProjectiles) {
  game::ProjectileData p;
  struct Case { int count; bool projectile; int launched; };
  // The count is held between 0 and 64, so -4 launches none and 100000 launches 64. Without a
  // linked projectile the answer is 0 whatever the count says.
  const Case cases[] = {{1, true, 1}, {5, true, 5}, {0, true, 0}, {-4, true, 0}, {100000, true, 64}, {3, false, 0}};
  for (const Case& c : cases) {
    Attack a;
    a.projectile_count = c.count;
    // The link is set directly, with no name, because projectilesPerStrike() depends on the
    // resolved record.
    a.projectile.data = c.projectile ? &p : nullptr;
    EXPECT_EQ(a.projectilesPerStrike(), c.launched) << c.count << " " << c.projectile;
  }
  Attack a;
  // The default launch speed is 0, which means the creature does not rush; 0.5 is already enough
  // to make it do so.
  EXPECT_FALSE(a.rushes());
  a.launch_speed = 0.5;
  EXPECT_TRUE(a.rushes());
  a.touch_damage = 3;
  EXPECT_DOUBLE_EQ(a.touchCharge(), 6.0);
}

TEST(EnemyRecord, BrokenMeasuresAreHeldSafe) {
  EnemyData e;
  EXPECT_EQ(e.maxHealth(), 8);
  // A rotation speed of 5 gives 1 / 5 = 0.2 seconds. With a speed of 0 the answer below is 0
  // instead of a division by zero.
  EXPECT_DOUBLE_EQ(e.quarterTurnSeconds(), 0.2);
  // The first part of collider_size is the radius and the second the height; negative values of
  // either count as 0.
  EXPECT_DOUBLE_EQ(e.colliderRadius(), 10);
  EXPECT_DOUBLE_EQ(e.colliderHeight(), 0);
  e.health = 0;
  e.rotation_speed = 0;
  e.collider_size = {-5, -1};
  // The maximum is never below 1, so a share of health can be taken of it even when the file
  // stores 0.
  EXPECT_EQ(e.maxHealth(), 1);
  EXPECT_DOUBLE_EQ(e.quarterTurnSeconds(), 0);
  EXPECT_DOUBLE_EQ(e.colliderRadius(), 0);
  EXPECT_DOUBLE_EQ(e.colliderHeight(), 0);

  Leg leg;
  // With the default stride of 6 the probe distance is 22.2 and the reach distance 21.6, so the
  // probe goes slightly further than the reach.
  EXPECT_DOUBLE_EQ(leg.probeDistance(), 3.7 * 6.0);
  EXPECT_DOUBLE_EQ(leg.reachDistance(), 3.6 * 6.0);
  leg.max_distance = -2;
  EXPECT_DOUBLE_EQ(leg.stride(), Leg::MIN_STRIDE);
  // NaN compares false with every number, so a plain "less than the minimum" test would let it
  // through. It has to end at the minimum like a negative value does.
  leg.max_distance = std::nan("");
  EXPECT_DOUBLE_EQ(leg.stride(), Leg::MIN_STRIDE);
}

TEST(EnemyRecord, PostLoadNamesItsSceneAndReportsValuesItHolds) {
  engine::LogCapture log;
  EnemyData ok;
  ok.postLoad();
  EXPECT_EQ(ok.prefab, EnemyData::kPrefab);
  // A record with default values must stay silent, so a default outside the accepted range would
  // fail here.
  EXPECT_TRUE(log.lines().empty());

  EnemyData bad = loaded(Json::parse(R"({"health": 0, "replace_block_size": 500, "attack": {"projectile_count": -1},
      "legs": [{"max_distance": 0}, {"max_distance": 0}]})"));
  bad.name = "mite";
  bad.postLoad();
  EXPECT_TRUE(log.contains("Enemy \"mite\": health 0"));
  EXPECT_TRUE(log.contains("replace_block_size 500"));
  EXPECT_TRUE(log.contains("projectile_count -1"));
  EXPECT_EQ(log.count("max_distance"), 1u);  // once per record, not per leg
  // Values are limited where they are used, not in the record. The stored 0 therefore survives,
  // although maxHealth() would answer 1, and saving does not rewrite what the file said.
  EXPECT_EQ(bad.health, 0);  // the file's values stay as written
  EXPECT_EQ(bad.writeFields()["replace_block_size"], 500);
}

TEST(EnemyRecord, EditorHintsAndTooltips) {
  EnemyData e;
  EXPECT_EQ(e.getEditorInfo(), Json({{"showPreview", true}}));
  const Json tips = e.get_tooltips();
  // Walks the record's own field list, so a newly added field without a tooltip fails here by
  // name. Only overrides_package is exempt.
  for (const Json& f : e.describeFields()) {
    const std::string n = f.value("name", "");
    if (n != "overrides_package") {
      EXPECT_TRUE(tips.contains(n)) << n;
    }
  }
  EXPECT_EQ(e.fieldEditor("replace_blocks")["type"], "Block");
  EXPECT_EQ(e.fieldEditor("death_explosion")["type"], "Explosion");
  EXPECT_EQ(e.fieldEditor("move_sound")["type"], "Sound");
  // Links inside sub-records carry their system for the dependency scan.
  std::map<std::string, std::string> subLinks;
  // Goes one level down, into fields that have fields of their own, and collects each link as
  // "field.subfield" with the system it points to.
  for (const Json& f : e.describeFields())
    if (f.contains("fields"))
      for (const Json& s : f["fields"])
        if (s["hint"].contains("type")) subLinks[f.value("name", "") + "." + s.value("name", "")] = s["hint"]["type"];
  // Reading a missing key from this map yields an empty string, so a link without a type hint
  // shows up as a failed comparison.
  EXPECT_EQ(subLinks["body.attack_recover_image"], "Image");
  EXPECT_EQ(subLinks["display.ui_health_bottom"], "Image");
  EXPECT_EQ(subLinks["attack.beam"], "Beam");
  EXPECT_EQ(subLinks["attack.projectile"], "Projectile");
  EXPECT_FALSE(Attachment::get_tooltips().empty());
  EXPECT_FALSE(Attack::get_tooltips().empty());
}

// --- ground change

struct Ground {
  // A tile without an entry is empty ground, which at() reports as null.
  std::map<Vec2i, const BlockData*> tiles;
  // The returned function refers to this object, so the Ground must outlive it; tiles changed
  // later are seen by it.
  std::function<const BlockData*(Vec2i)> at() {
    return [this](Vec2i p) -> const BlockData* {
      auto it = tiles.find(p);
      return it == tiles.end() ? nullptr : it->second;
    };
  }
  // Both corners are included, so (-30, -30) to (30, 30) fills 61 by 61 tiles.
  void fill(Vec2i from, Vec2i to, const BlockData* b) {
    for (int y = from.y; y <= to.y; ++y)
      for (int x = from.x; x <= to.x; ++x) tiles[{x, y}] = b;
  }
};

// Drops the order and any repeats, for checks that care only about which tiles are touched.
std::set<Vec2i> tilesOf(const std::vector<EnemyData::BlockChange>& changes) {
  std::set<Vec2i> out;
  for (const auto& c : changes) out.insert(c.tile);
  return out;
}

TEST(EnemyRecord, GroundChangeCoversTheRadius) {
  BlockData rock, slime;
  rock.collider = slime.collider = true;
  Ground g;
  // The field has to be larger than the widest change. Around (5, -3) a radius of 16 reaches x
  // from -11 to 21 and y from -19 to 13, so no empty tile at the border lowers the counts.
  g.fill({-30, -30}, {30, 30}, &rock);
  const Vec2i c{5, -3};
  struct Case { int size; size_t tiles; };
  // A radius of 1 is the centre and its four neighbours, 5 tiles, and a radius of 2 gives 13. A
  // negative size acts like 0 and changes the centre alone, while 1000 is cut to 16.
  const Case cases[] = {{0, 1}, {1, 5}, {2, 13}, {-2, 1}, {1000, 797}};  // 797: the disc of radius 16
  for (const Case& k : cases) {
    EnemyData e;
    e.replace_block_size = k.size;
    e.replace_blocks.datas = {&slime};
    auto changes = e.blockChangesAround(c, g.at());
    EXPECT_EQ(changes.size(), k.tiles) << k.size;
    for (const auto& ch : changes) {
      const int dx = ch.tile.x - c.x, dy = ch.tile.y - c.y;
      // Compared with the limited radius, not the stored size: for 1000 the bound is 16 * 16 =
      // 256.
      EXPECT_LE(dx * dx + dy * dy, e.replaceRadius() * e.replaceRadius()) << k.size;
      EXPECT_EQ(ch.block, &slime);
    }
    if (k.size == 0) {
      EXPECT_EQ(tilesOf(changes), std::set<Vec2i>{c});
    }
  }
  EnemyData none;
  none.replace_block_size = 3;
  EXPECT_TRUE(none.blockChangesAround(c, g.at()).empty());  // no replace blocks: nothing changes
  // Names that resolve to nothing must behave like an empty list. Otherwise the ground would be
  // changed with no block to put there.
  none.replace_blocks.names = {"missing"};
  none.connect(nullptr);
  EXPECT_TRUE(none.blockChangesAround(c, g.at()).empty());
}

TEST(EnemyRecord, GroundChangeTurnsSolidTilesAndClearsTheRest) {
  BlockData rock, slime, moss;
  rock.collider = slime.collider = true;
  moss.collider = false;
  Ground g;
  g.tiles[{0, 0}] = &rock;   // solid: becomes slime
  g.tiles[{1, 0}] = &moss;   // not solid: emptied
  g.tiles[{0, 1}] = &slime;  // already the chosen block: left alone
  // (-1, 0) and (0, -1) are empty: left alone
  EnemyData e;
  // Five tiles are looked at, the centre and its four neighbours, and only two of them change.
  e.replace_block_size = 1;
  e.replace_blocks.datas = {&slime};
  // The comparison covers order as well: the centre comes before (1, 0). A null block in a change
  // means that the tile is to be emptied.
  EXPECT_EQ(e.blockChangesAround({0, 0}, g.at()),
            (std::vector<EnemyData::BlockChange>{{{0, 0}, &slime}, {{1, 0}, nullptr}}));
  // Without a way to read the ground there is nothing to decide on, so no change is returned.
  EXPECT_TRUE(e.blockChangesAround({0, 0}, nullptr).empty());
}

TEST(EnemyRecord, ReplaceBlockChoiceDependsOnlyOnTheTile) {
  BlockData a, b, c;
  EnemyData e;
  e.replace_blocks.datas = {&a, &b, &c};
  std::map<const BlockData*, int> seen;
  // 16 by 16 tiles, including negative coordinates, give 256 choices among three blocks.
  for (int y = -8; y < 8; ++y)
    for (int x = -8; x < 8; ++x) {
      const BlockData* chosen = e.replaceBlockFor({x, y});
      ASSERT_NE(chosen, nullptr);
      // The choice is a ProcGen number made from a fixed 1 and the tile position, taken modulo the
      // number of blocks. Changing any of these would change which block a given tile receives.
      EXPECT_EQ(chosen, e.replace_blocks.datas[size_t(game::ProcGen::getRandom(1, int64_t(x), int64_t(y))) % 3]);
      // Asking again must give the same block, so the result cannot depend on earlier calls or on
      // the order in which tiles are visited.
      EXPECT_EQ(e.replaceBlockFor({x, y}), chosen);
      ++seen[chosen];
    }
  EXPECT_EQ(seen.size(), 3u);  // every block gets some tiles
  EnemyData none;
  // An empty list is answered with null before any modulo, which would otherwise divide by zero.
  EXPECT_EQ(none.replaceBlockFor({0, 0}), nullptr);
}

}  // namespace
