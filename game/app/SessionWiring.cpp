/*
 * Connects the session's service hooks to the App's objects: settings, collections, saves, window,
 * audio, network, dialogs and the heads-up display. wireSession runs the settings, content and
 * save wiring in turn, supplies a network, dialog service and HUD factory where none is set, and
 * calls gameOpened last, when the hooks are in place. The hooks are mostly lambdas that hold
 * references to the App or its members, so the App must outlive their use. reportedPlayers goes
 * the other way and turns the described players into snapshots for the run report.
 */
#include "game/app/SessionWiring.h"

#include "engine/app/Window.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/ScenarioData.h"
#include "game/content/SystemData.h"
#include "game/hud/ChunkMapWorld.h"
#include "game/hud/HudLayer.h"
#include "game/world/TileMapChunks.h"
#include "game/menu/DialogLayer.h"
#include "game/online/Multiplayer.h"
#include "game/online/SteamService.h"
#include "game/app/App.h"
#include "game/app/PlayerWiring.h"
#include "game/app/SaveWiring.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Debug.h"
#include "game/session/GameInstance.h"
#include "game/session/Persist.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"
#include "game/session/Settings.h"

namespace game {

namespace {

// Scenario rules work on the loaded collections in place.
class CollectionsRules : public RuleTarget {
 public:
  // Holds the collections by reference and lives for one applyRules call in wireSessionContent.
  explicit CollectionsRules(Collections& c) : m_c(c) {}
  bool hasSystem(std::string_view system) const override { return m_c.getSystem(system) != nullptr; }
  Record* find(std::string_view system, std::string_view pan) const override { return m_c.findData(system, pan); }
  // Gives a copied list of pointers, so a rule that removes records while walking the list does
  // not disturb an iteration over the collection itself.
  std::vector<Record*> records(std::string_view system) const override {
    std::vector<Record*> out;
    for (auto [key, r] : m_c.collection(system)) out.push_back(r);
    return out;
  }
  // Retired, not freed: the rule loop and other records may still point at it.
  void remove(std::string_view system, Record& record) override { m_c.retireRecord(system, record.pan); }

 private:
  Collections& m_c;
};

// The menus' dialog slot behind the session's dialog interface.
class MenuDialogs : public DialogService {
 public:
  bool isOpen() const override { return m_slot.isOpen(); }
  engine::Node* openConfirm(engine::Node* scene, const std::string& text, engine::Node* node,
                            const std::string& yesFunc, const std::string& noFunc, const Json& yesArgs,
                            bool yesFocus) override {
    return m_slot.showConfirmDialog(scene, text, node, yesFunc, noFunc, yesArgs, yesFocus);
  }
  engine::Node* openInput(engine::Node* scene, const std::string& text, engine::Node* node,
                          const std::string& submitFunc, const std::string& cancelFunc, const Json& yesArgs) override {
    return m_slot.showInputDialog(scene, text, node, submitFunc, cancelFunc, yesArgs);
  }

 private:
  // One slot serves both kinds of dialog, so isOpen answers for confirm and input dialogs
  // together.
  DialogSlot m_slot;
};

}  // namespace

void wireSessionSettings(Globals& g, Settings& settings) {
  SessionServices& s = g.services;
  // Values are read from the settings at each call, so a changed setting shows without wiring
  // again.
  s.setting = [&settings](std::string_view name) { return settings.data.get(name); };
  s.mediaCapture = [&settings](std::string_view name) { return settings.mediaCaptureData.get(name); };
  s.notifyAllSettings = [&settings] { settings.data.notifyAll(); };
  // Bound to Globals' driver node, so it ends with Globals.
  // The game hears of "lang" as the language its texts are in (the HUD's font follows it):
  // a code stored from the settings list waits for the next start, and a language button
  // switches at once without going through the record's setter.
  settings.data.onSettingChanged.connect(g.driver(), [&s, &settings](const std::string& name, const Json& v) {
    s.onSettingChanged.emit(name, name == "lang" ? Json(settings.translation().locale()) : v);
  });
  settings.onReTranslate.connect(g.driver(),
      [&s, &settings] { s.onSettingChanged.emit("lang", Json(settings.translation().locale())); });
  s.isActionJustPressed = [&settings](std::string_view a) { return settings.input().isActionJustPressed(a); };
  s.actionStrength = [&settings](std::string_view a) { return settings.input().getActionStrength(a); };
}

void wireSessionContent(Globals& g, Collections& c) {
  SessionServices& s = g.services;
  s.findData = [&c](std::string_view sys, std::string_view name) { return c.findData(sys, name); };
  s.scenarios = [&c] {
    std::vector<Record*> out;
    for (auto [key, r] : *c.scenarios) out.push_back(r);
    return out;
  };
  s.loadCollections = [&c](bool withDefault) { c.loadCollections(withDefault); };
  s.applyRules = [&c](Record& r) {
    // A record that is no scenario is passed over without a log line; setupScenario below does the
    // same.
    if (auto* sc = dynamic_cast<ScenarioData*>(&r)) {
      CollectionsRules target(c);
      sc->applyRules(target);
    }
  };
  s.setupScenario = [&g, &c](Record& r, int64_t seed) {
    auto* sc = dynamic_cast<ScenarioData*>(&r);
    if (!sc) return;
    // Read when a scenario is set up and not when this hook is made, because wireSession fills in
    // the network service after it has called wireSessionContent.
    SessionNetwork* net = g.services.network;
    // True without a network service, outside a multiplayer game and on the host; a client in a
    // multiplayer game gets false.
    bool authority = !net || !net->isMultiplayerGame() || net->isHost();
    sc->setup(seed, authority, [&g, &c](const Record& display, Vec2 pos, const Json& conf, int oid) {
      // The entity is made from the loaded record with the layout record's system and pan. When
      // none is loaded, that one entity is skipped with a warning and the rest of the layout goes
      // on.
      Record* rec = c.findData(display.system, display.pan);
      if (!rec) {
        engine::Log::warn("Layout entity '" + display.pan + "' is not loaded");
        return;
      }
      Json dataDic = Json::object();
      // A conf that is no dictionary is left out, so the entity's data then has no "conf" key.
      if (conf.is_object()) dataDic["conf"] = conf;
      g.createEntity(rec, pos, dataDic, oid);
    });
  };
}

void wireSession(App& app) {
  Globals& g = app.globals();
  SessionServices& s = g.services;
  const AppOptions& o = app.options();

  s.userDataDir = o.userDataDir;
  s.args = o.args;
  // Passes the headless mode on to child engines through their arguments.
  if (o.headless) s.childEngineArgs = {"--headless"};
  s.setWindowTitle = [&app](const std::string& t) {
    // The window is asked for at each call and may be null; the title is then dropped, as is the
    // position in the next hook.
    if (engine::Window* w = app.window()) w->setTitle(t);
  };
  s.setWindowPosition = [&app](int x, int y) {
    if (engine::Window* w = app.window()) w->setPosition(x, y);
  };
  s.captureScreen = [&app](const std::string& path) {
    engine::Window* w = app.window();
    // Outside drawing, a frame is drawn first so that the picture shows the present state. A call
    // made during drawing must not start a second frame inside the first. Without a window nothing
    // is drawn and the hook returns false.
    if (w && !app.loop().drawing()) app.loop().drawFrame();
    return w && w->saveScreenshot(path);
  };
  s.resetDebug = [&app] { app.debug().reset(); };
  Persist& persist = app.persist();
  s.loadSave = [&persist](const std::string& name) { return persist.loadGame(name); };
  // The state comes by value and is moved on, which spares another copy of a whole game state.
  s.writeSave = [&persist](Json state, const std::string& name) { persist.saveGame(std::move(state), name); };
  s.writeSaveThen = [&persist](Json state, const std::string& name, std::function<void(Json&)> complete) {
    persist.saveGame(std::move(state), name, std::move(complete));
  };
  s.isSaving = [&persist] { return persist.isSaving(); };
  s.resetAudio = [&app] { app.audioClipGroup().reset(); };
  wireSessionSettings(g, app.settings());
  wireSessionContent(g, app.collections());

  // A network service that was set before is kept.
  if (!s.network) s.network = &app.multiplayer();
  wireSaves(app);

  GameInstance& gi = app.gameInstance();
  if (!gi.dialogService) {
    // ownedDialogService holds the object and dialogService is the pointer to it; a service set
    // earlier is left alone and stays with its own owner.
    gi.ownedDialogService = std::make_unique<MenuDialogs>();
    gi.dialogService = gi.ownedDialogService.get();
  }
  app.scenes().videoDir = engine::files::join(o.resDir, "video/gdc");
  if (!gi.hudFactory)
    gi.hudFactory = [&app] {
      HudContext ctx;
      ctx.globals = &app.globals();
      ctx.collections = &app.collections();
      ctx.visibility = &app.visibility();
      ctx.settings = &app.settings();
      ctx.game = &app.gameInstance();
      Globals* g = &app.globals();
      // The shared pointer lets the lambda be copied, as std::function requires; capturing the
      // unique_ptr directly would not compile. Copies of the lambda share one map world.
      auto world = std::make_shared<std::unique_ptr<ChunkMapWorld>>();
      ctx.mapWorld = [g, c = &app.collections(), world]() -> MapWorld* {
        auto* chunks = dynamic_cast<TileMapChunks*>(g->tilemapchunks.get());
        // No chunks means no map world. Otherwise a new one is built at each call and the former
        // one destroyed, so a returned pointer is good until the next call that finds chunks.
        if (!chunks) return nullptr;
        *world = std::make_unique<ChunkMapWorld>(chunks, c);
        return world->get();
      };
      return std::make_unique<HudLayer>(std::move(ctx));
    };
  // Points at the signal inside the Steam service, which must therefore outlive its use by the
  // game instance.
  gi.steamInvites = &app.steam().onSteamInvite;
  gi.gameOpened();
}

std::vector<PlayerSnapshot> reportedPlayers(App& app) {
  std::vector<PlayerSnapshot> out;
  for (const Json& p : describePlayers(app.globals())) {
    PlayerSnapshot s;
    s.id = engine::json::get<int64_t>(p, "id", 0);
    // Position and velocity are read without a fallback and must be arrays of two numbers, as
    // describePlayers gives them. The id, alive and mode fields are read with defaults.
    const Json& pos = p["position"];
    const Json& vel = p["velocity"];
    s.position = {pos[0].get<float>(), pos[1].get<float>()};
    s.velocity = {vel[0].get<float>(), vel[1].get<float>()};
    s.alive = engine::json::get(p, "alive", true);
    s.mode = engine::json::get(p, "mode", "");
    s.items = p["items"];
    s.stats = p["stats"];
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace game
