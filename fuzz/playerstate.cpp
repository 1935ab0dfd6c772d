// The player state record as it arrives from a peer or a save: any bytes that parse as
// JSON go to setState of a remote player (the network read), of a player loaded from a
// save (full), and to an equipment value. Nothing may crash, and whatever was accepted
// must be written back as a record that reads again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/player/Equipment.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "tests/support/Records.h"

namespace {

struct Content : game::PlayerContent {
  RecordWorld world;
  std::vector<const game::stateData*> statList;
  std::vector<game::TradeData*> tradeList;
  std::vector<game::AchievementData*> achievementList;
  game::Record* find(std::string_view s, std::string_view n) const override { return world.find(s, n); }
  std::vector<const game::stateData*> stats() const override { return statList; }
  std::vector<game::TradeData*> trades() const override { return tradeList; }
  std::vector<game::AchievementData*> achievements() const override { return achievementList; }
  template <class T>
  T* add(const std::string& name) { return &world.add<T>(name); }
  game::stateData* stat(const std::string& n, int def, game::stateData* cap = nullptr, bool repl = false) {
    auto* s = add<game::stateData>(n);
    s->default_value = def;
    s->max_stat.data = cap;
    s->always_replicate = repl;
    s->type = "player";
    statList.push_back(s);
    return s;
  }
};

struct Body : engine::Node2D, game::PlayerBody {
  bool local = false;
  engine::Vec2 motion;
  Body() : engine::Node2D("Player") {}
  bool isLocalPlayer() const override { return local; }
  engine::Vec2 bodyPosition() const override { return position(); }
  void setBodyPosition(engine::Vec2 p) override { setPosition(p); }
  engine::Vec2 bodyMotion() const override { return motion; }
  void setBodyMotion(engine::Vec2 m) override { motion = m; }
};

struct World {
  engine::SceneTree tree;
  game::Globals globals{tree};
  Content content;
  World() {
    engine::Log::setStderr(false);
    auto* maxHealth = content.stat("max_health", 100);
    auto* health = content.stat("health", 100, maxHealth);
    content.stat("max_tools", 1);
    content.stat("armour", 0, nullptr, true);
    content.add<game::BlockData>("stone");
    content.add<game::BlockData>("medkit")->stat.data = health;
    content.add<game::EquipmentData>("gun")->type = "weapon";
    content.add<game::EquipmentData>("jet")->type = "jetpack";
    auto* drill = content.add<game::EquipmentData>("drill");
    drill->type = "weapon";
    auto* build = content.add<game::TradeData>("build_wall");
    drill->trades.datas.push_back(build);
    content.tradeList.push_back(build);
    content.add<game::ModuleData>("speed_1")->type = "speed";
    content.add<game::TaskData>("dig");
    content.achievementList.push_back(content.add<game::AchievementData>("first"));
  }
  game::PlayerStateComp* player(bool local) {
    auto* body = tree.root()->makeChild<Body>();
    body->local = local;
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    return body->makeChild<game::PlayerStateComp>(body, ctx);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const engine::Json record = engine::Json::parse(data, data + size, nullptr, false);
  if (record.is_discarded()) return 0;

  game::Equipment gear;
  gear.setState(record, [](std::string_view s, std::string_view n) { return world.content.find(s, n); });
  (void)gear.getState();

  game::PlayerStateComp* remote = world.player(false);
  game::PlayerStateComp* loaded = world.player(true);
  remote->setState(record, false);
  loaded->setState(record, true);
  world.globals.frameStep(0.25);  // a home retry, if the record started one

  // What was accepted is written back in a form that reads again. One read may still
  // settle it (a stat read before its lowered cap keeps more than the cap allows until
  // the next read); after that a record and its reading agree.
  game::PlayerStateComp* again = world.player(true);
  again->setState(loaded->getSaveState(), true);
  const engine::Json settled = again->getSaveState();
  again->setState(settled, true);
  if (again->getSaveState() != settled) __builtin_trap();
  (void)remote->getState(false);

  for (auto* p : {remote, loaded, again}) world.tree.root()->removeChild(p->parent());
  // Achievements are marks on the shared records; start each input from none.
  for (auto* a : world.content.achievementList) a->isCompleted = false;
  for (auto* t : world.content.tradeList) t->dataChange = game::TradeChange{};
  return 0;
}
