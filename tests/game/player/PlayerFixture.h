/*
 * Builds the surroundings a PlayerStateComp needs, so that tests can drive it without a real
 * world, body or user interface. The state reaches its surroundings through the PlayerContext and
 * the body it is built with; the fakes answer from plain fields that a test sets and keep calls as
 * counts or lists that it reads back. What the state emits goes the other way, through its signals
 * into the Spy as text. SetUp fills the records first and then calls make, which may be called
 * again for a fresh player with the same records. Time moves only when a test calls frames.
 */
#pragma once
// A player state on a bare scene tree with fake records, a fake body, fake machines and
// a fake tile world; signals are recorded by a spy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordWorld.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"
#include "game/content/ScenarioData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"

namespace playertest {

using engine::Json;
using engine::Vec2;

// The world owns the records and the vectors only point to them. A record added to the world can
// be found by name, but the lists return it only if it was pushed there too.
struct FakeContent : game::PlayerContent {
  RecordWorld world;
  std::vector<const game::stateData*> statOrder;
  std::vector<game::TradeData*> tradeList;
  std::vector<game::AchievementData*> achievementList;
  std::vector<std::string> sounds;
  game::Record* find(std::string_view s, std::string_view n) const override {
    return world.find(s, n);
  }
  std::vector<const game::stateData*> stats() const override { return statOrder; }
  std::vector<game::TradeData*> trades() const override { return tradeList; }
  std::vector<game::AchievementData*> achievements() const override { return achievementList; }
  void playSound(std::string_view n) override { sounds.emplace_back(n); }
  // The prefix shows that a text went through translation and keeps its key readable.
  std::string translate(std::string_view key) const override { return "tr:" + std::string(key); }
};

// It is a scene node and the player's body in one object, so the state can be its child and also
// call it through the interface. Position is the node's own; motion is just stored and moves
// nothing.
struct FakeBody : engine::Node2D, game::PlayerBody {
  bool local = true;
  Vec2 motion;
  engine::Node* machine = nullptr;
  int droneUpdates = 0;
  std::vector<std::string> machineCalls;
  Vec2 weapon;
  // With an offset of (100, 0), the screen point (5, 5) becomes (105, 5) in the world.
  Vec2 worldOffset;  // screen + offset = world
  FakeBody() : engine::Node2D("Player") {}
  bool isLocalPlayer() const override { return local; }
  Vec2 bodyPosition() const override { return position(); }
  void setBodyPosition(Vec2 p) override { setPosition(p); }
  Vec2 bodyMotion() const override { return motion; }
  void setBodyMotion(Vec2 m) override { motion = m; }
  engine::Node* enteredMachine() const override { return machine; }
  // Entering m logs "enter " and its name, and a null machine is logged as "none". Leaving clears
  // the current machine whichever one is passed.
  void machineEnter(bool value, engine::Node* m) override {
    machineCalls.push_back(std::string(value ? "enter " : "leave ") + (m ? m->name() : "none"));
    machine = value ? m : nullptr;
  }
  void updateDrones() override { ++droneUpdates; }
  Vec2 weaponPosition() const override { return weapon; }
  Vec2 screenToWorld(Vec2 s) const override { return {s.x + worldOffset.x, s.y + worldOffset.y}; }
};

// One node carries all the interfaces, so the same object can serve as an entity, a machine to
// enter, a target for deletion and a highlighted thing.
struct FakeMachine : engine::Node2D, game::Entity, game::PlayerMachine, game::DeleteMarkable, game::MaterialHighlight {
  std::vector<const game::ModuleData*> modules;
  bool panel = false, broken = false, localActive = false;
  int slotsShown = 0, slotsHidden = 0, deletePhases = 0, defaults = 0;
  explicit FakeMachine(std::string n = "Machine") : engine::Node2D(std::move(n)) {}
  std::vector<const game::ModuleData*> getModules() const override { return modules; }
  bool hasInventoryPanel() const override { return panel; }
  void setLocalActive(bool a) override { localActive = a; }
  bool isBroken() const override { return broken; }
  void showModuleSlots() override { ++slotsShown; }
  void hideEmptyModuleSlots() override { ++slotsHidden; }
  // Only counts the call; the result is false however often it is called.
  bool setDeletePhase() override { ++deletePhases; return false; }
  void setMaterialDefault() override { ++defaults; }
};

struct FakeWorld : game::PlayerWorld {
  std::vector<std::pair<bool, Vec2>> grids;
  // The search below uses the position stored here, not the node's own, so a machine must be
  // listed here to be found and moving it does not change the result.
  std::vector<std::pair<engine::Node*, Vec2>> entities;  // node at a position
  void showConstructionGrid(bool shown, Vec2 p) override { grids.emplace_back(shown, p); }
  std::vector<engine::Node*> entitiesInRadius(Vec2 pos, float radius) const override {
    std::vector<engine::Node*> out;
    for (auto& [n, p] : entities) {
      const double dx = p.x - pos.x, dy = p.y - pos.y;
      // Squared distances are compared in double and the edge counts as inside: an offset of (3,
      // 4) with radius 5 gives 25 <= 25. Results keep the order of the list.
      if (dx * dx + dy * dy <= double(radius) * radius) out.push_back(n);
    }
    return out;
  }
};

struct FakeConstruction : game::PlayerConstruction {
  int cleared = 0;
  std::vector<engine::Node*> marked, hovered;
  // Counts the call and leaves both lists as they are.
  void clearBuilding() override { ++cleared; }
  // The lists are handed out by reference, so what the state adds or removes is seen directly by
  // the test.
  std::vector<engine::Node*>& deleteObjects() override { return marked; }
  std::vector<engine::Node*>& hoverObjects() override { return hovered; }
};

// Records the player state's signals as lines of text, in emit order.
struct Spy {
  std::vector<std::string> lines;
  static std::string pan(const game::Record* r) { return r ? r->pan : "none"; }
  // to_string writes six decimals, so there is a point to stop at: 2.5 goes from "2.500000" to
  // "2.5", and 100 from "100.000000" through "100." to "100". Zeros before the point are kept, and
  // anything that rounds to zero at six decimals reads as zero.
  static std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  // The handlers hold the address of this Spy, so it must stay in place while the state can emit.
  // Values follow the order of the signal's arguments: a stat signal with fuel, 40 and 50 gives
  // "stat fuel 40 50".
  void attach(game::PlayerStateComp& p) {
    p.onUpdateStat.connect([this](const game::stateData* s, double v, double o) {
      lines.push_back("stat " + pan(s) + " " + num(v) + " " + num(o));
    });
    p.onUpdateItem.connect([this](const game::BlockData* b, int c) { lines.push_back("item " + pan(b) + " " + std::to_string(c)); });
    p.onAddToolSlot.connect([this](int i) { lines.push_back("slot " + std::to_string(i)); });
    p.onToolChanged.connect([this](int i, const game::Equipment* e) {
      lines.push_back("tool " + std::to_string(i) + " " + (e ? pan(e->data) : "none"));
    });
    p.onArmorChanged.connect([this](const game::Equipment* e) { lines.push_back("jetpack " + (e ? pan(e->data) : "none")); });
    p.onSetSelectedTool.connect([this](int i) { lines.push_back("select " + std::to_string(i)); });
    p.onSetMode.connect([this](const std::string& m, bool s) { lines.push_back("mode " + m + (s ? " on" : " off")); });
    // The module list is left out of the line, so a test on it needs a handler of its own.
    p.onShowInfo.connect([this](const game::Record* r, const std::vector<const game::ModuleData*>*, double t) {
      lines.push_back("info " + pan(r) + " " + num(t));
    });
    p.onDisplayMessage.connect([this](const std::string& m) { lines.push_back("message " + m); });
    p.onStartTask.connect([this](const game::TaskData* t) { lines.push_back("start " + pan(t)); });
    p.onFinishTask.connect([this](const game::TaskData* t) { lines.push_back("finish " + pan(t)); });
    p.onSetHome.connect([this] { lines.push_back("home"); });
    p.onRespawn.connect([this] { lines.push_back("respawn"); });
    p.onTrade.connect([this](const game::Record* r) { lines.push_back("trade " + pan(r)); });
    p.onBuildingDeleted.connect([this](const game::Record* r, Vec2) { lines.push_back("deleted " + pan(r)); });
  }
  // Compares whole lines, so "item stone" does not match "item stone 3".
  bool has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
};

// Stats: health (capped by max_health), fuel (capped by max_fuel), max_tools, armour
// (always replicated), money, money_earnt. Blocks: stone, iron, medkit (health), fuel
// (fuel), gearstat (an equipment stat). Equipment: gun, gun2, drill (construction tool),
// jet. Modules: speed, power, fuel, drone.
class PlayerTest : public ::testing::Test {
 public:
  // The tree is declared before the globals because they are constructed from it, and members are
  // built in order of declaration.
  engine::SceneTree tree;
  game::Globals globals{tree};
  FakeContent content;
  FakeWorld world;
  FakeConstruction construction;
  // The tree owns the body and the body owns the state; both pointers change with each make.
  FakeBody* body = nullptr;
  game::PlayerStateComp* state = nullptr;
  Spy spy;
  std::vector<std::string> questions;
  // Both are empty until the state has asked a question, and calling an empty one throws. A later
  // question replaces them.
  std::function<void()> yes, no;

  // Stats are listed in the order of these calls. A cap is linked by pointer, so the capping stat
  // has to be created before the one it limits.
  game::stateData* stat(const std::string& n, int def = 0, game::stateData* cap = nullptr, bool repl = false,
                        const std::string& type = "player") {
    auto& s = content.world.add<game::stateData>(n);
    s.default_value = def;
    s.max_stat.data = cap;
    s.always_replicate = repl;
    s.type = type;
    content.statOrder.push_back(&s);
    return &s;
  }
  // Without a stat record the block is plain material, like stone; with one it is tied to that
  // stat, as medkit is to health.
  game::BlockData* block(const std::string& n, const game::Record* statRec = nullptr) {
    auto& b = content.world.add<game::BlockData>(n);
    b.stat.data = statRec;
    return &b;
  }
  game::EquipmentData* equipment(const std::string& n, const std::string& type) {
    auto& e = content.world.add<game::EquipmentData>(n);
    e.type = type;
    return &e;
  }
  game::ModuleData* module(const std::string& n, const std::string& type) {
    auto& m = content.world.add<game::ModuleData>(n);
    m.type = type;
    return &m;
  }

  // These pointers have no value until SetUp runs. The records belong to the content's world, so
  // they outlive each body made by make.
  game::stateData *maxHealth, *health, *maxFuel, *fuel, *maxTools, *armour, *money, *moneyEarnt, *gearStat;
  game::BlockData *stone, *iron, *medkit, *fuelBlock, *gearBlock;
  game::EquipmentData *gun, *gun2, *drill, *jet;
  game::ModuleData *speedMod, *powerMod, *fuelMod, *droneMod;
  game::TradeData* drillTrade;

  void SetUp() override {
    maxHealth = stat("max_health", 100);
    health = stat("health", 100, maxHealth);
    maxFuel = stat("max_fuel", 50);
    fuel = stat("fuel", 50, maxFuel);
    maxTools = stat("max_tools", 1);
    armour = stat("armour", 0, nullptr, true, "player_large");
    money = stat("money", 0);
    moneyEarnt = stat("money_earnt", 0);
    gearStat = stat("gear_speed", 0, nullptr, false, "equipment");
    stone = block("stone");
    iron = block("iron");
    medkit = block("medkit", health);
    fuelBlock = block("fuel", fuel);
    gearBlock = block("gearblock", gearStat);
    gun = equipment("gun", "weapon");
    gun2 = equipment("gun2", "weapon");
    drill = equipment("drill", "weapon");
    jet = equipment("jet", "jetpack");
    drillTrade = &content.world.add<game::TradeData>("build_wall");
    // The link to a trade is what sets the drill apart from the guns, which share its type. The
    // trade is not in tradeList, so trades() stays empty until a test adds one.
    drill->trades.datas.push_back(drillTrade);
    speedMod = module("speed_1", "speed");
    powerMod = module("power_1", "power");
    fuelMod = module("fuel_1", "fuel");
    droneMod = module("drone_1", "drone");
    // Comes last, so the state is constructed when all the records already exist.
    make();
  }

  game::PlayerContext context() {
    game::PlayerContext c;
    c.globals = &globals;
    c.content = &content;
    c.world = &world;
    c.construction = &construction;
    // The question is only stored, and nothing is decided until the test calls yes or no. This
    // lets a test check the state while the question is still open.
    c.confirm = [this](const std::string& text, std::function<void()> y, std::function<void()> n) {
      questions.push_back(text);
      yes = std::move(y);
      no = std::move(n);
    };
    return c;
  }
  // A fresh body and state under the tree root (the old ones are freed).
  void make(bool local = true) {
    // removeChild returns the owning pointer; dropping it here frees the old body together with
    // the state below it.
    if (body) body->parent()->removeChild(body);
    body = tree.root()->makeChild<FakeBody>();
    body->local = local;
    state = body->makeChild<game::PlayerStateComp>(body, context());
    if (local) globals.localPlayer = body;
    // The lines of the previous state are dropped, and the Spy is attached after construction, so
    // signals emitted by the constructor are not recorded.
    spy.lines.clear();
    spy.attach(*state);
  }
  FakeMachine* machine(const std::string& n, Vec2 at, int oid = -1) {
    auto* m = tree.root()->makeChild<FakeMachine>(n);
    m->setPosition(at);
    // The default of -1 still registers the machine. A smaller value, such as -2, leaves it in the
    // tree but unregistered and with inWorld untouched.
    if (oid >= -1) {
      m->inWorld = true;
      globals.registerEntity(m, oid);
    }
    return m;
  }
  // Steps the globals alone and does not run the tree. At the default step, 20 frames make one
  // second.
  void frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) globals.frameStep(dt);
  }
};

}  // namespace playertest
