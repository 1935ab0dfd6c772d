#include "game/session/App.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/session/Debug.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/SessionScenes.h"
#include "game/session/SessionWiring.h"
#include "game/session/Visibility.h"

namespace game {

AppOptions AppOptions::defaults(const engine::EngineOptions& engine) {
  AppOptions o;
  o.userDataDir = engine::files::defaultUserDataDir();
  o.downloadsDir = engine::files::defaultDownloadsDir();
  o.resDir = engine::files::resDir();
  o.headless = engine.headless;
  o.args = engine.gameArgs;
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
  if (m_options.logToFile) m_ownsLogFile = engine::Log::openFile(engine::files::join(m_options.userDataDir, "log.txt"));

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
  // (Settings, PackageManager, Steam service, Collections, Persist, Globals, Visibility,
  // Factory and AudioClipGroup are built here, in this order, by their owners.)
  m_globals = std::make_unique<Globals>(*m_tree);
  m_visibility = std::make_unique<Visibility>(*m_globals, *m_tree);
  m_debug = std::make_unique<Debug>(*m_tree, m_options.openWindow ? Debug::findFont(m_options.resDir) : std::string());
  // (Multiplayer, then GameInstance.)
  m_gameInstance = std::make_unique<GameInstance>(*m_globals, *m_tree);
  wireSession(*this);

  registerScenes();
  m_tree->changeScene("boot");
  m_tree->flushEndOfFrame();
}

void App::registerScenes() {
  // The boot scene: an empty stand-in until the session code provides the real one.
  m_tree->registerScene("boot", [] { return std::make_unique<engine::Node>("Boot"); });
  registerSessionScenes(*m_tree, *m_globals, *m_gameInstance, *m_visibility);
}

App::~App() {
  // Scenes go first, while every singleton they may call on still exists.
  m_tree->setCurrentScene(nullptr, "");
  m_tree->flushEndOfFrame();
  // Then the singletons, in reverse boot order.
  m_gameInstance.reset();
  // m_multiplayer.reset();
  m_debug.reset();
  // m_audioClipGroup.reset(); m_factory.reset();
  m_visibility.reset();
  m_globals.reset();
  // m_persist.reset(); m_collections.reset(); m_steam.reset(); m_packageManager.reset();
  // m_settings.reset();
  m_tree->setContext(nullptr);
  m_tree.reset();
  m_loop.reset();
  if (m_ownsLogFile) engine::Log::openFile("");
}

int App::run(int frames, const std::string& screenshot) {
  int code = m_loop->run(frames);
  if (!screenshot.empty()) {
    engine::Window* w = m_loop->window();
    if (!w || !w->saveScreenshot(screenshot)) {
      engine::Log::error("Screenshot not written: " + screenshot);
      if (code == 0) code = 1;
    } else {
      engine::Log::info("Screenshot written: " + screenshot);
    }
  }
  return code;
}

}  // namespace game
