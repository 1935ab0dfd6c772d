#include "game/app/App.h"
#include "game/app/ShotWiring.h"

#include <ctime>
#include <filesystem>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/ReverbEffect.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/content/Collections.h"
#include "game/content/ContentPaths.h"
#include "game/content/TileSets.h"
#include "game/entities/Factory.h"
#include "game/online/Multiplayer.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Debug.h"
#include "game/session/GameInstance.h"
#include "game/session/Persist.h"
#include "game/session/Globals.h"
#include "game/app/MenuWiring.h"
#include "game/app/PlayScript.h"
#include "game/app/ScriptPlayer.h"
#include "game/app/PlayerWiring.h"
#include "game/app/MachineWiring.h"
#include "game/app/EnemyWiring.h"
#include "game/player/Player.h"
#include "game/app/BlastWiring.h"
#include "game/app/SessionScenes.h"
#include "game/app/SessionWiring.h"
#include "game/session/Settings.h"
#include "game/session/SettingsWindow.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMaps.h"

namespace game {

namespace {

// A script's blast: a hole a miner fits through, breaking any block (and dropping none).
constexpr int SCRIPT_BLAST_RADIUS = 3;
constexpr int SCRIPT_BLAST_STRENGTH = 100;
constexpr const char* SCRIPT_BLAST_LOOK = "explosion_blast";
constexpr const char* SCRIPT_NEST = "spawner_nest";
constexpr int SCRIPT_NEST_STRENGTH = 99;  // breaks any block and still drops

// Per-frame upkeep of the singletons that are not nodes; it runs while the game is paused.
class FrameDriver : public engine::Node {
 public:
  explicit FrameDriver(App& app) : engine::Node("AppDriver"), m_app(app) { setProcessMode(engine::ProcessMode::Always); }
  void process(double delta) override {
    m_app.collections().update(delta);
    // Placed sounds are heard from the middle of the local view and panned across its width.
    m_app.audioClipGroup().setView(m_app.visibility().getScreenRect());
    m_app.audioClipGroup().update(delta);
  }

 private:
  App& m_app;
};

// The last shown, enabled button or text field named like the path's last part whose ancestors hold the
// path's other parts in order ("LoadGame/Back": a "Back" inside "LoadGame").
engine::Control* findShownControl(engine::Node* root, const std::string& path) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  engine::Control* found = nullptr;
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    auto* b = dynamic_cast<engine::Control*>(n);
    if (b && !dynamic_cast<engine::Button*>(b) && !dynamic_cast<engine::LineEdit*>(b)) b = nullptr;
    if (b && b->name() == parts.back() && b->isVisibleInTree() && !b->isDisabled() && !b->isQueuedForDeletion()) {
      size_t want = parts.size() - 1;
      for (engine::Node* a = n->parent(); a && want > 0; a = a->parent())
        if (a->name() == parts[want - 1]) --want;
      if (want == 0) found = b;
    }
    for (const auto& c : n->children()) walk(c.get());
  };
  walk(root);
  return found;
}

}  // namespace

AppOptions AppOptions::defaults(const engine::EngineOptions& engine) {
  AppOptions o;
  o.userDataDir = engine::files::defaultUserDataDir();
  o.downloadsDir = engine::files::defaultDownloadsDir();
  o.resDir = engine::files::resDir();
  o.headless = engine.headless;
  o.args = engine.gameArgs;
  o.script = engine.script;
  o.report = engine.report;
  o.window.headless = engine.headless;
  // Headless runs are paced like a real screen so timers and peers see real time.
  if (engine.headless) o.window.maxFps = 60;
  return o;
}

App* App::of(const engine::SceneTree* tree) { return tree ? static_cast<App*>(tree->context()) : nullptr; }

App* App::of(const engine::Node* node) { return node ? of(node->tree()) : nullptr; }

App::App(AppOptions options) : m_options(std::move(options)) {
  if (m_options.userDataDir.empty()) m_options.userDataDir = engine::files::defaultUserDataDir();
  if (m_options.resDir.empty()) m_options.resDir = engine::files::resDir();
  if (!engine::files::makeDirs(m_options.userDataDir))
    engine::Log::error("Cannot create the user data folder " + m_options.userDataDir);
  if (m_options.logToFile) {
    // Appending follows a link: one that leads out of the user data folder is not written through.
    if (engine::files::confine(m_options.userDataDir, "log.txt"))
      m_ownsLogFile = engine::Log::openFile(engine::files::join(m_options.userDataDir, "log.txt"));
    else
      engine::Log::warn("Not writing log.txt: it is a symbolic link that leads out of " + m_options.userDataDir);
  }

  {
    // Runs append to one log: each starts its part with the date, so they can be told apart.
    const std::time_t now = std::time(nullptr);
    char when[64] = "";
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    engine::Log::info(std::string("==== Korvanshade run started ") + when + " ====");
  }
  m_tree = std::make_unique<engine::SceneTree>();
  m_tree->setContext(this);
  m_loop = std::make_unique<engine::MainLoop>(*m_tree);
  if (m_options.openWindow) {
    m_options.window.headless = m_options.window.headless || m_options.headless;
    if (!m_loop->openWindow(m_options.window)) m_ok = false;
  }
  boot();
}

void App::boot() {
  // Boot order matters: later singletons read earlier ones when they are created.
  bootAudio();
  bootSettings();
  bootContent();
  // Saves live in the settings' user folder.
  m_persist = std::make_unique<Persist>(Persist::Options{m_settings->SETTINGS_DIR, {}, {}});
  m_globals = std::make_unique<Globals>(*m_tree);
  m_visibility = std::make_unique<Visibility>(*m_globals, *m_tree);
  m_factory = std::make_unique<Factory>(*m_globals);
  m_factory->findBlock = [this](std::string_view pan) {
    return dynamic_cast<const BlockData*>(m_collections->findData("Block", pan));
  };
  m_factory->sounds->play = [this](std::string_view name, engine::Vec2 at, float volumeDb) {
    m_collections->playSound(name, at, volumeDb);
  };
  m_factory->sounds->inScreen = [this](engine::Vec2 at, float clearance) {
    return m_visibility->isInScreen(at, clearance);
  };
  m_debug = std::make_unique<Debug>(*m_tree, m_options.openWindow ? Debug::findFont(m_options.resDir) : std::string());
  m_multiplayer = std::make_unique<Multiplayer>(*m_globals);
  m_gameInstance = std::make_unique<GameInstance>(*m_globals, *m_tree);
  m_multiplayer->attach(m_gameInstance.get(), m_debug.get());
  m_playerFactory = std::make_unique<PlayerFactory>(*this);
  m_enemyFactory = std::make_unique<EnemyFactory>(*this);
  m_multiplayer->playerFactory = [this](bool isLocal, std::optional<int64_t> id, const engine::Json* state) {
    return static_cast<engine::Node*>(m_playerFactory->createPlayer(isLocal, id, state));
  };
  bootUi();

  // Every event passes the device detection, the action state and the full-screen toggle
  // before the tree routes it.
  m_loop->onInputEvent.connect([this](const engine::InputEvent& e) {
    m_settings->feedInput(e);
    m_playerFactory->feed(e);
    m_collections->handleInput(e);
  });
  // A new action frame begins once this one is done, so presses fed before the next
  // frame's processing count as "just pressed" during it.
  m_tree->onFrameEnd.connect([this] { m_settings->input().nextFrame(); });
  // Finished saves are reported at the end of the frame they finished in.
  m_tree->onFrameEnd.connect([this] { m_persist->update(); });
  m_tree->onFrameStart.connect([this] {
    std::vector<engine::InputEvent> events;
    events.swap(m_injectedInput);
    for (const engine::InputEvent& e : events) {
      m_settings->feedInput(e);
      m_playerFactory->feed(e);
      m_collections->handleInput(e);
      m_tree->pushInput(e);
    }
  });
  m_tree->root()->addChild(std::make_unique<FrameDriver>(*this));

  registerScenes();
  wireSession(*this);
  wireMachines(*this);
  m_loop->onStepEnd.connect([this](double seconds) { m_frameTimes.add(seconds * 1000.0); });
  startReport();
  startScript();
  m_tree->changeScene("boot");
  m_tree->flushEndOfFrame();
}

void App::startScript() {
  if (m_options.script.empty()) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(m_options.script, ec);
  if (!ec && size > kMaxScriptBytes) {
    engine::Log::error("Script not read: " + m_options.script + " is larger than " +
                       std::to_string(kMaxScriptBytes >> 20) + " MiB; the run goes on without it");
    return;
  }
  auto text = engine::files::readText(m_options.script);
  if (!text) {
    engine::Log::error("Script not read: " + m_options.script + "; the run goes on without it");
    return;
  }
  ScriptPlayer::Hooks h;
  h.hasAction = [this](std::string_view a) { return m_settings->inputMap().hasAction(a); };
  h.inject = [this](const engine::InputEvent& e) { m_loop->injectInput(e); };
  h.pointerFor = [this](engine::Vec2 offset) {
    // From the local player; without one, from the world point at the middle of the view.
    const engine::Transform2D& view = m_tree->canvasTransform();
    engine::Vec2 anchor;
    if (engine::Node2D* p = m_globals->localPlayer.get()) anchor = p->globalPosition();
    else anchor = view.affineInverse().xform(m_tree->viewportSize() * 0.5f);
    return view.xform(anchor + offset);
  };
  h.quit = [this] { m_tree->quit(0); };
  h.blast = [this](engine::Vec2 offset) {
    auto* maps = dynamic_cast<TileMaps*>(m_globals->tilemaps.get());
    engine::Node2D* p = m_globals->localPlayer.get();
    if (!maps || !p) {
      engine::Log::warn("Script blast skipped: no tile world or no local player");
      return;
    }
    const engine::Vec2i tile = chunkcoords::tileOf(p->globalPosition() + offset);
    engine::Log::info("Script blast at tile " + std::to_string(tile.x) + "," + std::to_string(tile.y));
    maps->blast(tile, SCRIPT_BLAST_RADIUS, SCRIPT_BLAST_STRENGTH);
    // Seen and heard as a blast; its record breaks and pushes nothing, so the tiles stay
    // exactly the script's circle on every machine.
    if (const Record* look = m_collections->findData("Explosion", SCRIPT_BLAST_LOOK))
      maps->explode(*look, engine::Vec2{float(tile.x), float(tile.y)} * float(TileMaps::TILESIZE));
  };
  h.nest = [this](engine::Vec2 offset, const std::string& creature) {
    auto* maps = dynamic_cast<TileMaps*>(m_globals->tilemaps.get());
    engine::Node2D* p = m_globals->localPlayer.get();
    const BlockData* nest = nullptr;
    if (creature.empty()) {
      nest = dynamic_cast<const BlockData*>(m_collections->findData("Block", SCRIPT_NEST));
    } else {
      // The first nest whose creature is the one named.
      const Record* kind = m_collections->findData("Enemy", creature);
      for (const BlockData* b : m_collections->all<BlockData>())
        if (kind && b->special == "spawn" && b->special_enemy.data == kind) {
          nest = b;
          break;
        }
    }
    if (!maps || !p || !nest) {
      engine::Log::warn("Script nest skipped: no tile world, no local player or no nest block" +
                        (creature.empty() ? std::string() : " of '" + creature + "'"));
      return;
    }
    // A nest that breaks at once, dropping what it holds: its creature comes out.
    const engine::Vec2i tile = chunkcoords::tileOf(p->globalPosition() + offset);
    maps->setBlocks({{tile, nest}}, {}, {}, true);
    maps->blast(tile, 0, SCRIPT_NEST_STRENGTH);
  };
  h.save = [this] { m_gameInstance->saveGame(); };
  h.click = [this](const std::string& name) {
    engine::Control* c = findShownControl(m_tree->root(), name);
    if (!c) return false;
    engine::Log::info("Script: click " + c->path());
    if (auto* b = dynamic_cast<engine::Button*>(c)) {
      b->press();
    } else if (auto* field = dynamic_cast<engine::LineEdit*>(c)) {
      // A field is focused and emptied, so that the next "type" fills it.
      field->grabFocus();
      field->clear();
    } else {
      c->grabFocus();
    }
    return true;
  };
  h.type = [this](const std::string& text) {
    engine::InputEvent e;
    e.type = engine::InputEventType::Text;
    e.text = text;
    m_loop->injectInput(e);
  };
  m_script = std::make_unique<ScriptPlayer>(parsePlayScript(*text), m_options.script, std::move(h));
  // Frame n's commands are queued once n frames have run, so they are handled at the start
  // of frame n like a device's events; a quit there ends the run after n frames.
  m_script->beforeFrame(0);
  m_loop->onStepEnd.connect([this](double) {
    m_script->beforeFrame(int64_t(m_loop->frameCount()), m_loop->lastPhysicsSteps() > 0);
  });
}

void App::startReport() {
  if (m_options.report.empty()) return;
  m_report = std::make_unique<RunReport>();
  addStandardSections(*m_report, *this, [this] { return reportedPlayers(*this); }, m_frameTimes);
  m_persist->onSaveFinished.connect([this](const Persist::SaveResult& r) {
    m_lastSave = engine::Json{{"name", r.gameName}, {"path", r.path}, {"ok", r.ok}};
  });
  m_report->addSection("save", [this] { return m_lastSave; });
  m_report->addSection("shots", [this] { return m_shots.report(); });
  m_report->addSection("network", [this] { return m_multiplayer->report(); });
  m_report->addSection("machines", [this] {
    engine::Json list = engine::Json::array();
    for (const MachineSnapshot& m : reportedMachines(*this)) list.push_back(toJson(m));
    return list;
  });
}

bool App::writeReport() {
  if (!m_report) return false;
  // A save asked for in the last frames is still on the writer: the report names it.
  m_persist->waitUntilIdle();
  m_persist->update();
  return m_report->write(m_options.report);
}

void App::bootAudio() {
  // Headless runs and tests never open a sound device.
  if (m_options.openWindow && !m_options.headless) {
    auto mixer = std::make_unique<engine::MixerAudioBackend>();
    if (mixer->open()) m_audioBackend = std::move(mixer);
    else engine::Log::warn("No sound device; the game runs silent");
  }
  if (!m_audioBackend) m_audioBackend = std::make_unique<engine::SilentAudioBackend>();
  // The world sounds' reverb follows the depth (the music controller sets it).
  m_audioBackend->addBusEffect("Sounds", std::make_unique<engine::ReverbEffect>());
  m_audioClipGroup = std::make_unique<AudioClipGroup>(*m_audioBackend);
}

void App::bootSettings() {
  Settings::Options so;
  so.userDataDir = m_options.userDataDir;
  so.downloadsDir = m_options.downloadsDir;
  so.resDir = m_options.resDir;
  if (engine::Window* w = window()) {
    m_settingsWindow = std::make_unique<WindowAdapter<engine::Window>>(*w);
    so.window = m_settingsWindow.get();
    so.pads = &m_loop->sdlInput();
  }
  so.setBusVolumeDb = [this](const std::string& bus, float db) { m_audioClipGroup->setBusVolumeDb(bus, db); };
  so.setBusMute = [this](const std::string& bus, bool mute) { m_audioClipGroup->setBusMute(bus, mute); };
  // The tile sets come up with the content, after the settings were read.
  so.enableAnimatedTiles = [this](bool on) {
    if (m_tileSets) m_tileSets->enableAnimatedTiles(on);
  };
  m_settings = std::make_unique<Settings>(std::move(so));
  // Touch buttons inject their actions while the UI routes an event: they wait for the
  // start of the next frame and then go the way of a device's events.
  m_settings->injectEvent = [this](const engine::InputEvent& e) { m_injectedInput.push_back(e); };
  m_settings->start();
}

void App::bootContent() {
  std::string mods = m_settings->MODS_DIR;
  if (mods.empty()) mods = engine::files::join(m_options.userDataDir, "mods/");
  m_packageManager = std::make_unique<PackageManager>(ContentPaths{m_options.resDir, m_options.userDataDir, mods});
  m_steam = std::make_unique<SteamService>();
  m_tileSets = std::make_unique<TileSets>();
  // Start-up applies no setting to the tile sets (they do not exist yet): read it here.
  m_tileSets->enableAnimatedTiles(engine::json::as<bool>(m_settings->data.get("tileanimations")).value_or(true));
  m_collections = std::make_unique<Collections>(*m_packageManager, m_steam.get());
  Collections& c = *m_collections;
  c.soundPlayer = [audio = m_audioClipGroup.get()](const Record* sound, std::optional<Vec2> at, float volume,
                                                   float pitch) { audio->playSound(sound, at, "", volume, pitch); };
  c.deferToFrameEnd = [this](std::function<void()> fn) { m_tree->callDeferred(std::move(fn)); };
  c.isFullscreenPress = [this](const engine::InputEvent& e) {
    if (e.echo) return false;
    auto strength = m_settings->inputMap().eventStrength("FULLSCREEN", e);
    return strength && *strength > 0;
  };
  // The key switches the window only; the stored "fullscreen" setting stays as chosen in
  // the settings screen and applies again at the next start.
  c.toggleFullscreen = [this] {
    if (engine::Window* w = window()) w->setFullscreen(!w->isFullscreen());
  };
  // The effect scenes and the singletons they read exist from the first frame on.
  c.warmUpEffects = [this] { m_tree->callDeferred([this] { warmUpBlastEffects(*this); }); };
  m_tileSets->attach(c);
  c.start();
}

void App::bootUi() {
  m_theme = std::make_shared<engine::Theme>();
  m_theme->setHudFontPath(engine::files::join(m_options.resDir, "fonts/hud_font.png"));
  Settings* settings = m_settings.get();
  m_theme->setTranslator([settings](std::string_view key) { return settings->tr(key); });
  m_theme->setUseCjkFont(settings->language() == "ja");
  settings->translation().onLanguageChanged.connect([this] {
    m_theme->setUseCjkFont(m_settings->language() == "ja");
    m_theme->languageChanged();
  });
  auto ui = std::make_unique<engine::UiRoot>(m_theme);
  ui->setName("UiRoot");
  // The arrows, Enter, Escape and the pad's d-pad, stick, A and B move through the menus;
  // with no control focused they reach the game unused.
  ui->setRawNavigation(true);
  m_uiRoot = static_cast<engine::UiRoot*>(m_tree->root()->addChild(std::move(ui)));
}

void App::registerScenes() {
  registerSessionScenes(*m_tree, m_scenes, *m_globals, *m_gameInstance, *m_visibility);
  registerShotScenes(*this, m_shots);
  registerBlastScenes(*this);
  // The start menu over its backdrop world, and the game scene's pause layer.
  wireMenus(*this);
  m_tree->onSceneChanged.connect([](const std::string& name) {
    if (!name.empty()) engine::Log::info("Scene: " + name);
  });
}

App::~App() {
  // Scenes go first, while every singleton they may call on still exists.
  m_tree->setCurrentScene(nullptr, "");
  m_tree->flushEndOfFrame();
  // Then the singletons, in reverse boot order.
  m_loop->onInputEvent.disconnectAll();
  m_loop->onStepEnd.disconnectAll();
  m_script.reset();
  m_tree->onFrameEnd.disconnectAll();
  m_tree->onFrameStart.disconnectAll();
  // The UI outlives the settings it translates with; cut it loose first.
  if (m_theme) m_theme->setTranslator(nullptr);
  m_gameInstance.reset();
  if (m_multiplayer) m_multiplayer->playerFactory = nullptr;
  m_enemyFactory.reset();
  m_playerFactory.reset();
  m_multiplayer.reset();
  m_debug.reset();
  // m_factory.reset();
  m_visibility.reset();
  m_globals.reset();
  // Writes the saves still waiting (the quitting one) before it goes.
  m_persist.reset();
  m_collections.reset();
  m_tileSets.reset();
  m_steam.reset();
  m_packageManager.reset();
  m_settings.reset();
  m_settingsWindow.reset();
  m_audioClipGroup.reset();
  m_audioBackend.reset();
  m_tree->setContext(nullptr);
  m_tree.reset();
  // The theme's cached text textures go while their renderer still exists.
  m_uiRoot = nullptr;
  if (m_theme) m_theme->releaseTextures();
  m_theme.reset();
  m_loop.reset();
  if (m_ownsLogFile) engine::Log::openFile("");
}

int App::run(int frames, const std::string& screenshot) {
  // Nobody sees a headless frame: only the pictures that are read get drawn.
  if (m_options.headless) m_loop->setDrawing(false);
  // A script names frames: each of its frames is one physics step of game time, so the run
  // plays the same on a loaded machine (a dedicated host without a script runs on real time).
  if (m_options.headless && !m_options.script.empty()) m_loop->setFixedStep(true);
  int code = m_loop->run(frames);
  if (!screenshot.empty()) {
    if (!m_loop->drawing()) m_loop->drawFrame();
    engine::Window* w = m_loop->window();
    if (!w || !w->saveScreenshot(screenshot)) {
      engine::Log::error("Screenshot not written: " + screenshot);
      if (code == 0) code = 1;
    } else {
      engine::Log::info("Screenshot written: " + screenshot);
    }
  }
  if (!m_options.report.empty() && !writeReport() && code == 0) code = 1;
  return code;
}

}  // namespace game
