/*
 * Session joins the real tree, globals, visibility and game instance, and fills globals.services
 * so that lookups and network calls from game code end in objects the test owns. A test adds its
 * records, runs frames, and then reads trace, hosted, created and removed to see what the session
 * did. Hosting and joining are noted and passed on to the real Multiplayer over a network in
 * memory, while the other overridden calls are only recorded. Records have to be added before the
 * code under test looks them up.
 */
#pragma once
// A session core on a bare scene tree, with fake content and a recording network.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "game/content/Record.h"
#include "game/session/Entity.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "engine/net/MemoryNetwork.h"
#include "game/online/Multiplayer.h"
#include "game/app/SessionScenes.h"
#include "game/session/Visibility.h"

namespace sessiontest {

struct FakeScenario : game::RecordT<FakeScenario> {
  // The first half of the key in Session::records; addScenario spells the same word out, so the
  // two must change together.
  static constexpr std::string_view kSystem = "Scenario";
  std::string world_seed;
  std::string layout;
  std::string vehicle;
  bool possess_vehicle = false;
  template <class V>
  void fields(V& v) {
    v.field("world_seed", world_seed);
    v.field("layout", layout);
    v.field("vehicle", vehicle);
    v.field("possess_vehicle", possess_vehicle);
  }
};

struct FakeThing : game::RecordT<FakeThing> {
  static constexpr std::string_view kSystem = "Machine";
  std::string prefab;
  template <class V>
  void fields(V& v) { v.field("prefab", prefab); }
};

// Records the calls the session makes of the multiplayer layer.
struct RecordingNetwork : game::Multiplayer {
  // On a network of its own in memory: hosting and joining never touch a real port.
  explicit RecordingNetwork(game::Globals& g) : Multiplayer(g) {
    listenNet = [this](uint16_t port, size_t n, std::string*) { return memory->listen(port, n); };
    // The address is ignored: a join finds its host by port alone, within this fixture's own
    // network.
    connectNet = [this](const std::string&, uint16_t port, uint32_t, std::string*) { return memory->connect(port); };
  }
  std::shared_ptr<engine::net::MemoryNetwork> memory = engine::net::MemoryNetwork::make();
  // Session points this at its own list; while it is null, note does nothing.
  std::vector<std::string>* trace = nullptr;
  std::vector<int> created, removed;
  std::vector<std::string> hosted;
  void note(const std::string& s) { if (trace) trace->push_back(s); }
  void hostGame(const std::string& n, int mode, const engine::Json& s) override {
    hosted.push_back(n);
    // Noted before the base call, so anything the base triggers comes later in the trace.
    note("hostGame " + n + " " + std::to_string(mode));
    Multiplayer::hostGame(n, mode, s);
  }
  void joinGame(const std::string& a, int mode) override {
    note("joinGame " + a + " " + std::to_string(mode));
    Multiplayer::joinGame(a, mode);
  }
  void onGameSceneLoaded() override { note("onGameSceneLoaded"); }
  void prepareAchievements() override { note("prepareAchievements"); }
  // Creates no node. A call without id or state is noted as "createPlayer -1 default".
  engine::Node* createPlayer(bool local, std::optional<int64_t> id, const engine::Json* state) override {
    note("createPlayer " + std::to_string(id.value_or(-1)) + (state ? " with state" : " default"));
    return nullptr;
  }
  void sendCreateEntity(int oid, game::Record&, engine::Vec2, const engine::Json&) override { created.push_back(oid); }
  void sendRemoveEntity(int oid) override { removed.push_back(oid); }
};

struct Session {
  game::SessionScenes scenes;
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  game::GameInstance gi{globals, tree};
  RecordingNetwork net{globals};
  std::vector<std::string> trace;
  std::map<std::string, std::unique_ptr<game::Record>> records;  // "System/name"
  // Doesn't own the records, records does. Use a scenario name once: adding it again destroys the
  // first record, which this list would still point to.
  std::vector<game::Record*> scenarioList;

  // The lambdas hold this, so a Session must stay where it was built. The services are set before
  // the scenes are registered with the globals.
  Session() {
    net.trace = &trace;
    globals.services.network = &net;
    globals.services.findData = [this](std::string_view sys, std::string_view name) -> game::Record* {
      auto it = records.find(std::string(sys) + "/" + std::string(name));
      return it == records.end() ? nullptr : it->second.get();
    };
    globals.services.scenarios = [this] { return scenarioList; };
    game::registerSessionScenes(tree, scenes, globals, gi, visibility);
  }
  // The returned record starts with empty fields for the test to fill in; it lives as long as the
  // Session.
  FakeScenario* addScenario(const std::string& name) {
    auto s = std::make_unique<FakeScenario>();
    s->name = s->pan = name;
    FakeScenario* raw = s.get();
    records["Scenario/" + name] = std::move(s);
    scenarioList.push_back(raw);
    return raw;
  }
  template <class R>
  R* addRecord(const std::string& name) {
    auto r = std::make_unique<R>();
    r->name = r->pan = name;
    R* raw = r.get();
    records[std::string(R::kSystem) + "/" + name] = std::move(r);
    return raw;
  }
  // At the default step 60 frames make one second of game time.
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) tree.processFrame(dt);
  }
  std::string sceneRoot() const { return tree.currentScene() ? tree.currentScene()->name() : std::string(); }
};

}  // namespace sessiontest
