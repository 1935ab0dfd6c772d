/*
 * Gives a test everything a player body needs to run frames without the whole app. SetUp creates
 * the records and then the scene with its physics world; make() builds a body from them and puts
 * it into the scene. The body reaches the outside through the callbacks of services(), which read
 * the fixture's switches (water, chunksReady, settings) and append to its lists. A test therefore
 * sets a field, runs frames() and reads the lists. TearDown destroys the scene first, while the
 * members that the bodies point to are still alive.
 */
#pragma once
// Player bodies on a bare scene tree: a small tile world painted from rows of text (a
// physics grid of 8-pixel cells), fake records (stats, blocks, jetpacks), and services
// that record what the body plays, shakes and vibrates. Frames run at 60 per second:
// one physics step, then one process step.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ScenarioData.h"
#include "game/content/stateData.h"
#include "game/player/BackPack.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace bodytest {

using engine::Json;
using engine::Vec2;
using game::Player;

// Physics and process steps share this length, so frame counts convert directly to time: 30 frames
// make 0.5 s.
constexpr double DT = 1.0 / 60;
constexpr int GRID = 32;  // cells per side; the grid covers (0, 0) to (256, 256)

class BodyTest : public ::testing::Test {
 public:
  // Must stay above `globals`, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  engine::SceneTree tree;
  game::Globals globals{tree};
  playertest::FakeContent content;
  engine::PhysicsWorldNode* physics = nullptr;
  engine::Node2D* scene = nullptr;
  // -1 is an empty cell, 0 the solid tile that SetUp creates.
  std::vector<int> cells = std::vector<int>(GRID * GRID, -1);
  std::vector<std::string> sounds;
  // Filled by playSound alone. Record sounds and loops go just into `sounds`, so the indexes of
  // the two lists need not match.
  std::vector<std::pair<std::string, float>> levels;  // sound, volume in dB
  std::vector<float> shakes;
  int vibrations = 0;
  std::map<std::pair<int, int>, double> water;  // tile -> amount
  // Makes waterAt give no answer at all, which differs from 0.0, the answer for a dry cell.
  bool waterBusy = false;
  // Read again at every call, so a test can change it between frames.
  bool chunksReady = true;
  Json settings = Json::object();
  std::vector<std::pair<const game::BlockData*, engine::Node2D*>> sent;
  Vec2 cameraOffset;

  game::stateData *maxHealth, *health, *maxFuel, *fuel, *maxResist, *resist;
  game::BlockData *stone, *rock, *rubble, *spikes;
  game::EquipmentData* jet;
  game::ScenarioData scenario;

  // `cap` is the stat that holds the upper limit and has to exist already, which is why SetUp
  // creates each maximum before the stat it limits. Null leaves the stat without one.
  game::stateData* stat(const std::string& n, int def, game::stateData* cap = nullptr) {
    auto& s = content.world.add<game::stateData>(n);
    s.default_value = def;
    s.max_stat.data = cap;
    s.type = "player";
    content.statOrder.push_back(&s);
    return &s;
  }

  // A derived fixture has to call this before it uses the scene or the records.
  void SetUp() override {
    maxHealth = stat("max_health", 3);
    health = stat("health", 3, maxHealth);
    maxFuel = stat("max_fuel", 100);
    fuel = stat("fuel", 100, maxFuel);
    maxResist = stat("max_resist", 5);
    resist = stat("resist", 5, maxResist);
    stone = &content.world.add<game::BlockData>("stone");
    rubble = &content.world.add<game::BlockData>("rubble");
    rock = &content.world.add<game::BlockData>("rock");
    rock->broken.data = rubble;
    spikes = &content.world.add<game::BlockData>("spikes");
    spikes->special = "damage";
    spikes->direction = {-1, 0};  // its face looks left
    jet = &content.world.add<game::EquipmentData>("jet");
    jet->type = "jetpack";
    scenario.player_pos = {40, 60};
    // `scenario` is filled in but not attached, so a body finds no scenario until a test sets this
    // pointer.
    globals.scenario = nullptr;
    scene = tree.root()->makeChild<engine::Node2D>("Game");
    physics = scene->makeChild<engine::PhysicsWorldNode>();
    auto ts = std::make_shared<engine::TileSet>();
    // The id must be the 0 that paint() and floorAt() write; its collision box fills the whole
    // 8-pixel cell.
    ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
    physics->world().setTileSet(ts);
  }

  // The bodies leave while the Globals and records they use still exist.
  void TearDown() override {
    // removeChild hands over ownership, and reset() destroys the scene with its bodies right here
    // instead of when the fixture's members go.
    if (scene) tree.root()->removeChild(scene).reset();
    scene = nullptr;
  }

  // Rows of text from the top-left cell: '#' solid, anything else empty.
  void paint(const std::vector<std::string>& rows, int top = 0) {
    // `top` counts cells, not pixels. Columns beyond the grid are cut off but rows are not, so
    // `top` plus the number of rows must not exceed GRID.
    for (size_t j = 0; j < rows.size(); ++j)
      for (size_t i = 0; i < rows[j].size() && i < size_t(GRID); ++i)
        cells[(top + j) * GRID + i] = rows[j][i] == '#' ? 0 : -1;
    physics->world().addTileGrid({0, 0}, {0, 0}, 8, {GRID, GRID}, cells);
  }
  // A floor whose top lies at `y` pixels (a multiple of 8), across the whole grid.
  void floorAt(int y) {
    // For y = 128 this fills rows 16 to 31. Cells above keep what was painted before.
    for (int j = y / 8; j < GRID; ++j)
      for (int i = 0; i < GRID; ++i) cells[j * GRID + i] = 0;
    physics->world().addTileGrid({0, 0}, {0, 0}, 8, {GRID, GRID}, cells);
  }

  // Each call builds a new set, so a test can replace a callback of one body without touching the
  // others. The callbacks hold `this`, so they must not be called after the fixture is gone.
  game::BodyServices services() {
    game::BodyServices s;
    s.chunkReady = [this](Vec2) { return chunksReady; };
    s.waterAt = [this](Vec2 p) -> std::optional<double> {
      if (waterBusy) return std::nullopt;
      // Rounding down instead of truncating keeps negative positions apart: x = -3 belongs to cell
      // -1, not to cell 0. A cell missing from the map is dry.
      auto it = water.find({int(std::floor(p.x / 8)), int(std::floor(p.y / 8))});
      return it == water.end() ? 0.0 : it->second;
    };
    s.pushWater = [](Vec2) {};
    s.playSound = [this](std::string_view n, std::optional<Vec2>, float db) {
      sounds.emplace_back(n);
      levels.emplace_back(std::string(n), db);
    };
    s.playRecord = [this](const game::Record* r, std::optional<Vec2>) { sounds.push_back("record " + (r ? r->pan : std::string("?"))); };
    // The fixed handles 7 here and 8 for named loops show up in the "stop" entries, so a test can
    // tell which kind of loop ended.
    s.startLoop = [this](const game::Record* r, engine::Node*, double) {
      sounds.push_back("loop " + (r ? r->pan : std::string("?")));
      return uint32_t(7);
    };
    s.startNamedLoop = [this](std::string_view n, engine::Node*, double) {
      sounds.push_back("loop " + std::string(n));
      return uint32_t(8);
    };
    s.stopLoop = [this](uint32_t id, double) { sounds.push_back("stop " + std::to_string(id)); };
    s.vibrate = [this](float, float, double) { ++vibrations; };
    // An unknown name gives an empty Json, as a setting that was never set.
    s.setting = [this](std::string_view n) {
      auto it = settings.find(std::string(n));
      return it == settings.end() ? Json() : *it;
    };
    s.cameraShake = [this](float a) { shakes.push_back(a); };
    s.setCameraOffset = [this](Vec2 o) { cameraOffset = o; };
    s.sceneRoot = [this]() -> engine::Node* { return scene; };
    s.sendDebris = [this](Vec2, const game::BlockData* b, engine::Node2D* to) { sent.emplace_back(b, to); };
    return s;
  }

  Player* make(bool local = true, Vec2 at = {64, 64}, int64_t id = 1) {
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    Player::Deps deps{globals, ctx, services(), &physics->world()};
    auto body = std::make_unique<Player>(std::move(deps), local);
    Player* p = body.get();
    // Id and position are set before addChild, because a body enters the players table under its
    // id when it joins the scene. The scene owns it from then on; the returned pointer is good
    // until the body is removed.
    p->id = id;
    p->setPosition(at);
    scene->addChild(std::move(body));
    return p;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tree.physicsFrame(DT);
      tree.processFrame(DT);
    }
  }
  // Compares whole entries, so sounds of records need their prefix, as in "record zap".
  int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
  double hp(Player* p) const { return p->state().getStat(health); }
};

}  // namespace bodytest
