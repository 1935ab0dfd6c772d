#pragma once
// A heads-up display on a bare scene tree with a UI root, the built-in records, a player
// state on a fake body, a stepped game clock, recorded sounds, settings and held actions
// of the test's choosing and a small tile world for the map.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/UiRoot.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/SoundData.h"
#include "game/content/stateData.h"
#include "game/hud/HudLayer.h"
#include "game/hud/MapWorld.h"
#include "game/player/CollectionsPlayerContent.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "support/BuiltinContent.h"

namespace hudtest {

using engine::Json;
using engine::Vec2;
using engine::Vec2i;

struct FakeBody : engine::Node2D, game::PlayerBody {
  FakeBody() : engine::Node2D("Player") {}
  bool isLocalPlayer() const override { return true; }
  Vec2 bodyPosition() const override { return position(); }
  void setBodyPosition(Vec2 p) override { setPosition(p); }
  Vec2 bodyMotion() const override { return {}; }
  void setBodyMotion(Vec2) override {}
};

// Chunks by coordinate; a chunk that is listed exists.
struct FakeMapWorld : game::MapWorld {
  std::map<Vec2i, game::MapChunk> chunks;
  int firstSolid = 5;
  bool ready() const override { return true; }
  bool exists(Vec2i c) const override { return chunks.count(c) > 0; }
  std::optional<game::MapChunk> chunk(Vec2i c) const override {
    auto it = chunks.find(c);
    if (it == chunks.end()) return std::nullopt;
    return it->second;
  }
  int firstSolidTileId() const override { return firstSolid; }
  // A generated chunk of one block id everywhere.
  game::MapChunk& add(Vec2i c, int id = 6, bool generated = true) {
    game::MapChunk m;
    m.generated = generated;
    m.ids.fill(id);
    m.biomeColor = engine::Color{0.5f, 0.25f, 1.0f, 1};
    return chunks[c] = m;
  }
};

// One content load for the whole program: the records are read-only for these tests
// apart from achievement completion, which each fixture resets.
inline builtin::BuiltinContent& sharedContent() {
  static builtin::BuiltinContent* content = new builtin::BuiltinContent("hud");
  return *content;
}

class HudFixture {
 public:
  builtin::BuiltinContent& content = sharedContent();
  game::Collections& records = *content.collections;
  engine::SceneTree tree;
  engine::UiRoot* ui = nullptr;
  game::Globals globals{tree};
  game::CollectionsPlayerContent playerContent{records};
  FakeBody* body = nullptr;
  game::PlayerStateComp* state = nullptr;
  game::HudLayer* hud = nullptr;
  FakeMapWorld world;
  std::vector<std::string> sounds;
  Json settings = Json::object();
  Json media = Json::object();
  std::set<std::string> held;
  engine::Rect2 view{{0, 0}, {640, 360}};

  // The English table; a key it lacks stands as it is.
  static std::string english(std::string_view key) {
    static const Json table =
        engine::json::parse(engine::files::readText(std::string(KORVAN_SOURCE_DIR) + "/res/translations/en.json")
                                .value_or("{}"))
            .value_or(Json::object());
    return engine::json::get(table, key, std::string(key));
  }

  explicit HudFixture(bool build = true) {
    tree.setViewportSize({640, 360});
    ui = tree.root()->makeChild<engine::UiRoot>();
    ui->theme().setTranslator([](std::string_view k) { return english(k); });
    ui->theme().setHudFontPath(std::string(KORVAN_SOURCE_DIR) + "/res/fonts/hud_font.png");
    records.soundPlayer = [this](const game::Record* s, std::optional<Vec2>, float, float) {
      sounds.push_back(s ? s->name : "?");
    };
    for (auto* a : records.all<game::AchievementData>()) a->isCompleted = false;
    globals.services.setting = [this](std::string_view n) { return settings.value(std::string(n), Json()); };
    globals.services.mediaCapture = [this](std::string_view n) { return media.value(std::string(n), Json()); };
    globals.services.actionStrength = [this](std::string_view a) { return held.count(std::string(a)) ? 1.f : 0.f; };
    auto scene = std::make_unique<engine::Node>("GameRoot");
    body = scene->makeChild<FakeBody>();
    game::PlayerContext pc;
    pc.globals = &globals;
    pc.content = &playerContent;
    state = body->makeChild<game::PlayerStateComp>(body, pc);
    tree.root()->addChild(std::move(scene));
    globals.localPlayer = engine::Ref<engine::Node2D>(body);
    globals.addPlayer(0, body);
    if (build) makeHud();
  }
  ~HudFixture() { records.soundPlayer = nullptr; }

  game::HudContext context() {
    game::HudContext c;
    c.globals = &globals;
    c.collections = &records;
    c.state = state;
    c.view = [this] { return view; };
    c.mapWorld = [this]() -> game::MapWorld* { return &world; };
    // The English table; a key it lacks stands as it is.
    c.translate = [](std::string_view k) { return english(k); };
    return c;
  }
  void makeHud() {
    hud = tree.root()->getNode("GameRoot")->makeChild<game::HudLayer>(context());
    state->emitStateSignals();
    frame();
  }

  void frame(double dt = 1.0 / 60) { tree.processFrame(dt); }
  void seconds(double s) {
    const int n = int(s * 60 + 0.5);
    for (int i = 0; i < n; ++i) frame();
  }
  const game::stateData* stat(const std::string& n) { return records.find<game::stateData>(n); }
  game::BlockData* block(const std::string& n) { return records.find<game::BlockData>(n); }
  void setStat(const std::string& n, double v) { state->setStat(stat(n), v); }
  int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
};

}  // namespace hudtest
