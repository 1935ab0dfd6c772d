// A player body keeps one collector drone per drone module of its jetpack and its selected
// tool: made through its service with an index each, the last ones freed when it has fewer.
#include "BodyFixture.h"

using namespace bodytest;

namespace {

// Counts the drones a body asks for by replacing the drone service with one that makes plain
// marker nodes. The fixture registers the modules and gear; a test fits them to the player state,
// calls updateDrones and flushes the frame end, so that queued frees take effect before the live
// indices are read from the player's own drones list.
struct Made : engine::Node2D {
  engine::Node2D* owner;
  int nr;
  Made(engine::Node2D* o, int n) : engine::Node2D("Drone"), owner(o), nr(n) {}
};

class CompanionDrones : public BodyTest {
 public:
  std::vector<Made*> made;
  game::ModuleData* drone = nullptr;
  game::ModuleData* speed = nullptr;
  game::EquipmentData* gun = nullptr;

  void SetUp() override {
    BodyTest::SetUp();
    drone = &content.world.add<game::ModuleData>("drone");
    drone->type = "drone";
    speed = &content.world.add<game::ModuleData>("speed");
    speed->type = "speed";
    gun = &content.world.add<game::EquipmentData>("gun");
    gun->type = "weapon";
  }
  Player* body() {
    game::BodyServices s = services();
    s.spawnDrone = [this](engine::Node2D* owner, int nr) {
      Made* m = scene->makeChild<Made>(owner, nr);
      made.push_back(m);
      return m;
    };
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    Player::Deps deps{globals, ctx, s, &physics->world()};
    return static_cast<Player*>(scene->addChild(std::make_unique<Player>(std::move(deps), true)));
  }
  std::vector<int> alive(const Player* p) const {
    std::vector<int> out;
    // A null entry fails the dynamic_cast and a queued node is skipped, so only live drones are
    // listed. List order is kept, which makes the expected vectors check the order of the indices
    // too.
    for (const auto& r : p->drones)
      if (auto* m = dynamic_cast<Made*>(r.get()); m && !m->isQueuedForDeletion()) out.push_back(m->nr);
    return out;
  }
};

TEST_F(CompanionDrones, OnePerDroneModuleOfTheJetpackAndTheSelectedTool) {
  struct Case {
    const char* what;
    std::vector<const game::ModuleData*> jetpack, tool;
    std::vector<int> drones;
  };
  Player* p = body();
  // The cases run in sequence on one body, so each starts with the drones of the one before. The
  // last goes from {0, 1, 2} to a single module and has to keep index 0 while 1 and 2 go.
  for (const Case& c : {
           Case{"nothing fitted", {}, {}, {}},
           Case{"one on the jetpack", {drone, speed}, {}, {0}},
           Case{"two on the jetpack, one on the tool", {drone, drone}, {drone}, {0, 1, 2}},
           Case{"back to one: the last ones go", {}, {drone}, {0}},
       }) {
    p->state().jetpack = game::Equipment(jet, c.jetpack);
    p->state().tools[0] = game::Equipment(gun, c.tool);
    p->updateDrones();
    tree.flushEndOfFrame();
    EXPECT_EQ(alive(p), c.drones) << c.what;
  }
  for (Made* m : made)
    if (!m->isQueuedForDeletion()) EXPECT_EQ(m->owner, p);
}

TEST_F(CompanionDrones, ADroneFreedElsewhereIsMadeAgainAtItsIndex) {
  Player* p = body();
  p->state().jetpack = game::Equipment(jet, {drone, drone});
  p->updateDrones();
  ASSERT_EQ(made.size(), 2u);
  // Freed without the player being told. The next updateDrones has to fill index 0 and leave index
  // 1 alone, which makes 2 + 1 = 3 creations.
  made[0]->queueFree();
  tree.flushEndOfFrame();
  p->updateDrones();
  EXPECT_EQ(alive(p), (std::vector<int>{0, 1}));
  EXPECT_EQ(made.size(), 3u);
}

}  // namespace
