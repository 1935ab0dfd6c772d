// The bag a dead player leaves: what it keeps by the setting, how it gives items back,
// who may open it and the names of its markers.
#include "BodyFixture.h"

namespace bodytest {

// Keeps the marker signals in order as "+id" and "-id", so a test can check both which marker
// changed and when.
class BackPackTest : public BodyTest {
 public:
  std::vector<std::string> markers;
  void SetUp() override {
    BodyTest::SetUp();
    globals.onAddDirectionMarker.connect([this](const std::string& id, Vec2, int, int, bool) { markers.push_back("+" + id); });
    globals.onRemoveDirectionMarker.connect([this](const std::string& id) { markers.push_back("-" + id); });
  }
  std::vector<int> returns;
  // Call this after the items were lost. Connected earlier, it would also see the items that the
  // test itself hands out.
  void watch(Player* p) {
    p->state().onAddItem.connect([this](const game::BlockData*, int n) { returns.push_back(n); });
  }
  // Gives the newest bag, or null when the player has none.
  game::BackPack* onlyBag(Player* p) { return p->backPacks.empty() ? nullptr : p->backPacks.back().get(); }
};

TEST_F(BackPackTest, HalfLostTenStonesComeBackAsThreeOneAndOne) {
  settings["items_lost_on_death"] = 2;
  Player* p = make(true, {64, 64});
  p->state().setItem(stone, 10);
  // respawn() drops the bag by itself, so the test needs no death timer. Of 10 stones 5 go into
  // the bag and 5 are gone for good.
  p->respawn();
  game::BackPack* bag = onlyBag(p);
  ASSERT_NE(bag, nullptr);
  ASSERT_EQ(bag->items.size(), 1u);
  EXPECT_EQ(bag->items[0].second, 5);
  EXPECT_EQ(p->state().itemCount(stone), 0);
  EXPECT_EQ(markers, std::vector<std::string>{"+bag0"});
  watch(p);
  // The owner walks over it.
  p->setGlobalPosition(bag->globalPosition());
  engine::Ref<game::BackPack> ref = bag;
  // The game clock moves 0.05 s a pass, faster than the physics step, and is advanced by hand. The
  // limit of 60 passes (3 s) ends the loop if the bag never empties. The Ref is tested because the
  // plain pointer dangles once the bag is freed.
  for (int i = 0; i < 60 && ref.valid(); ++i) {
    globals.timeSinceStart += 0.05;
    tree.physicsFrame(DT);
    tree.flushEndOfFrame();
  }
  EXPECT_EQ(returns, (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(p->state().itemCount(stone), 5);
  EXPECT_FALSE(ref.valid());
  EXPECT_TRUE(p->backPacks.empty());
  EXPECT_EQ(markers.back(), "-bag0");
  EXPECT_EQ(count("bag_pickup"), 1);
}

TEST_F(BackPackTest, TheSettingDecidesWhatTheBagKeeps) {
  struct Case {
    int setting;
    int kept;  // of 7, -1: no bag
  };
  // 7 does not divide evenly, so these cases pin the rounding as well as the share.
  for (const Case c : {Case{0, 7}, Case{1, 6}, Case{3, 2}, Case{4, -1}}) {
    settings["items_lost_on_death"] = c.setting;
    Player* p = make(true, {64, 64});
    p->state().setItem(stone, 7);
    p->respawn();
    if (c.kept < 0) {
      EXPECT_TRUE(p->backPacks.empty()) << c.setting;
    } else {
      ASSERT_EQ(p->backPacks.size(), 1u) << c.setting;
      EXPECT_EQ(p->backPacks[0]->heldCount(), c.kept) << c.setting;
    }
    scene->removeChild(p).reset();
  }
}

TEST_F(BackPackTest, ADeadOwnerDoesNotOpenItsBag) {
  Player* p = make(true, {64, 64});
  p->state().setItem(stone, 4);
  p->respawn();
  game::BackPack* bag = onlyBag(p);
  ASSERT_NE(bag, nullptr);
  // The body stands exactly on the bag, so distance cannot be what keeps it shut.
  p->setGlobalPosition(bag->globalPosition());
  p->state().setStat(health, 0);
  p->health.deathState = game::HealthComp::Dead;
  tree.physicsFrame(DT);
  EXPECT_EQ(bag->state, 1);
}

TEST_F(BackPackTest, ARemotePlayersBagIsHiddenAndUnmarked) {
  Player* p = make(false, {64, 64}, 2);
  p->state().setItem(stone, 4);
  p->spawnBackpack();
  ASSERT_NE(onlyBag(p), nullptr);
  EXPECT_FALSE(onlyBag(p)->isVisible());
  EXPECT_TRUE(markers.empty());
}

TEST_F(BackPackTest, ANewBagNeverTakesTheMarkerOfALiveOne) {
  Player* p = make(true, {64, 64});
  p->state().setItem(stone, 4);
  p->spawnBackpack();
  p->spawnBackpack();
  ASSERT_EQ(p->backPacks.size(), 2u);
  // The first bag is emptied and gone; the second still lies as "bag1".
  game::BackPack* first = p->backPacks[0].get();
  // The list entry goes before the node is destroyed, which leaves one live bag named "bag1".
  p->backPacks.erase(p->backPacks.begin());
  scene->removeChild(first).reset();
  // A name made from the number of live bags would be "bag1" again and clash with the bag still
  // lying there. The new bag takes the free "bag0" instead.
  p->spawnBackpack();
  ASSERT_EQ(p->backPacks.size(), 2u);
  EXPECT_EQ(p->backPacks[0]->markerId(), "bag1");
  EXPECT_EQ(p->backPacks[1]->markerId(), "bag0");
}

}  // namespace bodytest
