// Splitting a drop into debris fragments: what drops, how much, and where the fragments start.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/SceneTree.h"
#include "game/content/BlockData.h"
#include "game/entities/Debris.h"
#include "game/entities/Factory.h"
#include "game/session/Globals.h"

namespace {

using engine::Json;
using engine::Vec2;
using game::BlockData;

// The stage for one factory call: a scene tree with a GameRoot for the fragments to hang under, a
// few block records to look up and a factory with a fixed seed. Tests build a fresh one wherever
// leftovers would disturb a count. The member order matters, since globals is built from tree and
// factory from globals. The constructor's lookup captures this, so a Drops has to stay where it
// was built.
struct Drops {
  engine::SceneTree tree;
  game::Globals globals{tree};
  engine::Node2D* root = nullptr;
  std::map<std::string, std::unique_ptr<BlockData>> blocks;
  game::Factory factory{globals, 7};
  // Used only for its address, as a target to hand to spawnDebris; it is never put into the tree.
  engine::Node2D collector{"Collector"};

  Drops() {
    root = tree.root()->makeChild<engine::Node2D>("GameRoot");
    factory.parent = root;
    // An unknown name gives null rather than an exception, which the case with the table entry
    // "nothing" relies on.
    factory.findBlock = [this](std::string_view pan) -> const BlockData* {
      auto it = blocks.find(std::string(pan));
      return it == blocks.end() ? nullptr : it->second.get();
    };
    // Two different cells, so that a fragment has a choice of icon.
    const Json icons = Json::array({Json{{"spos", {2, 3}}}, Json{{"spos", {4, 5}}}});
    add("never", {{"drop_chance", 0}, {"small_icons", icons}});
    add("half", {{"drop_chance", 0.5}, {"small_icons", icons}});
    add("always", {{"drop_chance", 1}, {"small_icons", icons}});
    // Without small_icons nothing drops, even at chance 1 or when grounded.
    add("bare", {{"drop_chance", 1}});
  }
  // Fields are read before postLoad runs, as for a loaded record. Adding a name a second time
  // destroys the earlier record, so pointers to it from block() would dangle.
  void add(const std::string& name, const Json& fields) {
    auto b = std::make_unique<BlockData>();
    b->name = b->pan = name;
    b->readFields(fields);
    b->postLoad();
    blocks[name] = std::move(b);
  }
  // The empty name stands for "no block" and gives null; any other name must have been added, or
  // at() throws.
  const BlockData* block(const std::string& n) const { return n.empty() ? nullptr : blocks.at(n).get(); }
};

// Builds a drop table from name and count pairs. Only the name of each entry is filled in, so a
// name without a record can be tested as well.
std::vector<BlockData::dropTableData> table(const std::vector<std::pair<std::string, int>>& entries) {
  std::vector<BlockData::dropTableData> t;
  for (const auto& [b, n] : entries) {
    BlockData::dropTableData e;
    e.block.name = b;
    e.count = n;
    t.push_back(e);
  }
  return t;
}

}  // namespace

TEST(DebrisFactory, DecidesWhatDropsAndSplitsItIntoAtMostEightFragments) {
  struct Case {
    const char* name;
    std::string block;
    std::vector<std::pair<std::string, int>> dropTable;
    int rand;
    bool grounded, target;
    int count;
    std::string dropped;       // empty: nothing
    std::vector<int> amounts;  // per fragment, in order
  };
  // A block passes when rand's remainder by 100 is below its chance in percent: 149 leaves 49,
  // under 50. Rand -1, grounded or a target skip that test, but not the need for icons. A table
  // replaces both block and count: entry 7 % 3 = 1 is "half", and -1 takes the last. The amount
  // per fragment is the total divided by 8, rounded up: 20 gives 3, so six of 3 and one of 2. For
  // the largest int, adding 7 before dividing would overflow.
  const std::vector<Case> cases = {
      {"chance 0, rand 0", "never", {}, 0, false, false, 1, "", {}},
      {"chance 0, rand 50", "never", {}, 50, false, false, 1, "", {}},
      {"chance 0, rand -1 always passes", "never", {}, -1, false, false, 1, "never", {1}},
      {"chance 0, grounded", "never", {}, 0, true, false, 1, "never", {1}},
      {"chance 0, with a target", "never", {}, 50, false, true, 1, "never", {1}},
      {"chance 0.5, rand 49", "half", {}, 49, false, false, 1, "half", {1}},
      {"chance 0.5, rand 50", "half", {}, 50, false, false, 1, "", {}},
      {"chance 0.5, rand 150 counts its remainder", "half", {}, 149, false, false, 1, "half", {1}},
      {"no small icons", "bare", {}, -1, false, false, 1, "", {}},
      {"no small icons, grounded", "bare", {}, 0, true, false, 1, "", {}},
      {"no small icons, the table names a block", "bare", {{"always", 3}}, 0, false, false, 1, "always", {1, 1, 1}},
      {"the table decides even over a passing block", "always", {{"half", 2}}, 0, false, false, 5, "half", {1, 1}},
      {"a table entry naming a missing block", "always", {{"nothing", 1}}, 0, false, false, 1, "", {}},
      {"a table entry naming a block without icons", "always", {{"bare", 1}}, 0, false, false, 1, "", {}},
      {"a negative rand counts from the table's end", "", {{"never", 1}, {"half", 1}, {"always", 4}}, -1, false, false,
       1, "always", {1, 1, 1, 1}},
      {"rand picks the entry by its remainder", "", {{"never", 1}, {"half", 1}, {"always", 4}}, 7, false, false, 1,
       "half", {1}},
      {"no block and no table", "", {}, -1, false, false, 1, "", {}},
      {"count 0", "always", {}, -1, false, false, 0, "", {}},
      {"8 units, one fragment each", "always", {}, -1, false, false, 8, "always", {1, 1, 1, 1, 1, 1, 1, 1}},
      {"9 units", "always", {}, -1, false, false, 9, "always", {2, 2, 2, 2, 1}},
      {"20 units: six of 3 and one of 2", "always", {}, -1, false, false, 20, "always", {3, 3, 3, 3, 3, 3, 2}},
      {"65 units", "always", {}, -1, false, false, 65, "always", {9, 9, 9, 9, 9, 9, 9, 2}},
      {"1000 units", "always", {}, -1, false, false, 1000, "always", {125, 125, 125, 125, 125, 125, 125, 125}},
      {"the largest count a file can give", "always", {}, -1, false, false, 2147483647, "always",
       {268435456, 268435456, 268435456, 268435456, 268435456, 268435456, 268435456, 268435455}},
  };
  for (const Case& c : cases) {
    // A new stage per case, so the children of root are this case's fragments and nothing else.
    Drops d;
    const Vec2 at{40, -12};
    auto made = d.factory.spawnDebris(at, c.rand, d.block(c.block), table(c.dropTable), c.grounded,
                                      c.target ? &d.collector : nullptr, c.count);
    // Must stop the test on a mismatch, because the loop below indexes amounts by fragment.
    ASSERT_EQ(made.size(), c.amounts.size()) << c.name;
    EXPECT_LE(made.size(), size_t(game::Factory::MAX_FRAGMENTS)) << c.name;
    EXPECT_EQ(d.root->children().size(), made.size()) << c.name;
    for (size_t i = 0; i < made.size(); ++i) {
      game::Debris* f = made[i];
      EXPECT_EQ(f->parent(), d.root) << c.name;
      // Compares addresses: the fragment has to point at the record itself, not at a copy.
      EXPECT_EQ(f->block, d.block(c.dropped)) << c.name;
      EXPECT_EQ(f->count, c.amounts[i]) << c.name << " fragment " << i;
      EXPECT_EQ(f->grounded(), c.grounded) << c.name;
      EXPECT_EQ(f->hasTarget(), c.target) << c.name;
      EXPECT_EQ(f->share, !c.target) << c.name;
    }
  }
}

TEST(DebrisFactory, TheFirstFragmentStartsAtThePointAtRestTheOthersScatterAndFlyOutward) {
  Drops d;
  const Vec2 at{100, 50};
  // The left-out arguments mean not grounded, no target and a single unit, hence one fragment.
  auto one = d.factory.spawnDebris(at, -1, d.block("always"), {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->position(), at);
  EXPECT_EQ(one[0]->launchVelocity(), Vec2{});

  auto many = d.factory.spawnDebris(at, -1, d.block("always"), {}, false, nullptr, 8);
  ASSERT_EQ(many.size(), 8u);
  EXPECT_EQ(many[0]->position(), at);
  EXPECT_EQ(many[0]->launchVelocity(), Vec2{});
  bool moved = false;
  for (size_t i = 1; i < many.size(); ++i) {
    // The scatter offset doubles as the launch velocity, so a fragment flies away from the point
    // in the direction in which it was displaced.
    const Vec2 off = many[i]->position() - at;
    EXPECT_LE(std::abs(off.x), game::Factory::SCATTER);
    EXPECT_LE(std::abs(off.y), game::Factory::SCATTER);
    EXPECT_NEAR(many[i]->launchVelocity().x, off.x, 1e-4) << "launched along its own offset";
    EXPECT_NEAR(many[i]->launchVelocity().y, off.y, 1e-4) << "launched along its own offset";
    // Without this, a factory that left all fragments on the point would pass the checks above, as
    // zero offsets meet each of them.
    moved = moved || off != Vec2{};
  }
  EXPECT_TRUE(moved);
}

TEST(DebrisFactory, TheScatterComesFromTheFactorysOwnSeed) {
  // Runs a separate factory with the given seed on its own stage. Positions are copied out,
  // because the fragments die with the stage when the lambda returns.
  auto offsets = [](uint64_t seed) {
    Drops d;
    game::Factory f(d.globals, seed);
    f.parent = d.root;
    std::vector<Vec2> out;
    for (game::Debris* frag : f.spawnDebris({0, 0}, -1, d.block("always"), {}, false, nullptr, 8))
      out.push_back(frag->position());
    return out;
  };
  // Two separate stages give the same offsets, so nothing but the seed feeds the scatter.
  EXPECT_EQ(offsets(3), offsets(3));
  EXPECT_NE(offsets(3), offsets(4));
}

TEST(DebrisFactory, WithoutAGameSceneNothingIsMade) {
  Drops d;
  d.factory.parent = nullptr;
  EXPECT_TRUE(d.factory.spawnDebris({0, 0}, -1, d.block("always"), {}).empty());
  d.factory.parent = d.root;
  EXPECT_TRUE(d.factory.spawnDebris({std::nanf(""), 0}, -1, d.block("always"), {}).empty()) << "a broken position";
  // Has to be checked before the scene is removed, since d.root dangles afterwards.
  EXPECT_TRUE(d.root->children().empty());
  // removeChild hands over ownership and reset frees the node. The test leaves factory.parent
  // alone, so the factory must notice by itself that the scene is gone.
  d.tree.root()->removeChild(d.root).reset();  // the scene went away
  EXPECT_TRUE(d.factory.spawnDebris({0, 0}, -1, d.block("always"), {}).empty());
}

TEST(DebrisFactory, AFragmentShowsOneSmallIconCellOfItsBlock) {
  Drops d;
  for (game::Debris* f : d.factory.spawnDebris({0, 0}, -1, d.block("always"), {}, false, nullptr, 8)) {
    const engine::Vec2i cell = f->iconCell();
    EXPECT_TRUE((cell == engine::Vec2i{2, 3}) || (cell == engine::Vec2i{4, 5}));
  }
}

TEST(DebrisFactory, FragmentsSpawnedAtTheSamePlaceLaunchAlikeAndRocksOnlyWithTheGivenVelocity) {
  Drops d;
  d.add("rock", {{"drop_chance", 1}, {"small_icons", Json::array({Json{{"spos", {0, 0}}}})}});
  d.add("rubble", {{"drop_chance", 1}});
  // Set by hand after both records exist, because block() throws for a name not yet added. This
  // link is what sets the rock apart from "always", which has chance and icons too.
  d.blocks["rock"]->broken.data = d.block("rubble");
  auto a = d.factory.spawnDebris({30, 20}, -1, d.block("always"), {});
  auto b = d.factory.spawnDebris({30, 20}, -1, d.block("always"), {});
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // The same factory made both, one after the other, so a motion that changed from spawn to spawn
  // would show here.
  EXPECT_EQ(a[0]->motion, b[0]->motion);
  // motion is separate from launchVelocity, which is zero for a first fragment.
  EXPECT_NE(a[0]->motion, Vec2{});
  EXPECT_LE(std::abs(a[0]->motion.x), 100.f);
  EXPECT_LE(std::abs(a[0]->motion.y), 100.f);
  auto rock = d.factory.spawnDebris({30, 20}, -1, d.block("rock"), {});
  ASSERT_EQ(rock.size(), 1u);
  EXPECT_EQ(rock[0]->motion, Vec2{});
}
