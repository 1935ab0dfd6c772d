#pragma once
// The one owner of the game's singletons and of the scene tree. Singletons are built in
// boot order and torn down in reverse, after the scenes that use them are gone. Code
// that has only a node reaches the App through App::of(node); there is no global.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/MainLoop.h"
#include "engine/app/Window.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "game/app/RunReport.h"
#include "game/app/SessionScenes.h"
#include "game/app/ShotWiring.h"

namespace engine {
class Node;
}

namespace engine {
class AudioBackend;
class Theme;
class UiRoot;
}  // namespace engine

namespace game {

class AudioClipGroup;
class Collections;
class Debug;
class Factory;
class Globals;
class Multiplayer;
class PackageManager;
class Persist;
class PlayerFactory;
class EnemyFactory;
class Settings;
class SettingsWindow;
class SteamService;
class TileSets;
class Visibility;
class GameInstance;
class ScriptPlayer;

struct AppOptions {
  std::string userDataDir;
  std::string downloadsDir;
  std::string resDir;
  bool headless = false;
  std::vector<std::string> args;  // the game's command line, engine options removed
  // A play script that drives the input actions (see PlayScript.h); empty: none.
  std::string script;
  // Where the run report goes at the end of run(); empty: no report.
  std::string report;
  // Tests step the loop without any window; the game always opens one.
  bool openWindow = true;
  engine::Window::Options window;
  // Writes "log.txt" in the user data folder.
  bool logToFile = true;

  // The usual folders for this user, with the given command line.
  static AppOptions defaults(const engine::EngineOptions& engine);
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* of(const engine::SceneTree* tree);
  static App* of(const engine::Node* node);

  const AppOptions& options() const { return m_options; }
  engine::SceneTree& tree() { return *m_tree; }
  engine::MainLoop& loop() { return *m_loop; }
  engine::Window* window() { return m_loop->window(); }
  // False when a window was asked for and could not be opened.
  bool ok() const { return m_ok; }

  // Runs frames until a quit (or `frames` frames), then writes `screenshot` when given
  // and the report when one was asked for.
  int run(int frames = -1, const std::string& screenshot = "");

  // The run report, when options().report names one: later subsystems add sections.
  RunReport* report() { return m_report.get(); }
  // Writes the report to options().report; false when there is none or it failed.
  bool writeReport();
  // The main-thread time of every frame run so far.
  const FrameTimes& frameTimes() const { return m_frameTimes; }

  // --- singletons, in boot order (each engineer adds a member, an accessor and one
  // construction line in App.cpp at its slot; tear-down is the reverse) ---
  Settings& settings() { return *m_settings; }
  PackageManager& packageManager() { return *m_packageManager; }
  SteamService& steam() { return *m_steam; }
  Collections& collections() { return *m_collections; }
  TileSets& tileSets() { return *m_tileSets; }
  Persist& persist() { return *m_persist; }
  Globals& globals() { return *m_globals; }
  Visibility& visibility() { return *m_visibility; }
  Factory& factory() { return *m_factory; }
  AudioClipGroup& audioClipGroup() { return *m_audioClipGroup; }
  engine::AudioBackend& audioBackend() { return *m_audioBackend; }
  Debug& debug() { return *m_debug; }
  Multiplayer& multiplayer() { return *m_multiplayer; }
  GameInstance& gameInstance() { return *m_gameInstance; }
  // Builds the player bodies; describePlayers (PlayerWiring.h) lists them.
  PlayerFactory& playerFactory() { return *m_playerFactory; }
  // Under the tree root, beside the scenes; lives as long as the tree.
  engine::UiRoot* uiRoot() const { return m_uiRoot; }
  engine::Theme& theme() { return *m_theme; }
  // What the scene builders add to the scenes they build.
  SessionScenes& scenes() { return m_scenes; }
  // The projectile scene's shared budget and the paint count.
  ShotScenes& shots() { return m_shots; }

 private:
  void boot();
  void bootAudio();
  void bootSettings();
  void bootContent();
  void bootUi();
  void registerScenes();
  void startScript();
  void startReport();

  AppOptions m_options;
  bool m_ok = true;
  bool m_ownsLogFile = false;
  // Torn down last, by hand: nodes holding textures go before the renderer.
  std::unique_ptr<engine::SceneTree> m_tree;
  std::unique_ptr<engine::MainLoop> m_loop;

  // The sound player goes up first: Settings applies the bus volumes to it at start-up
  // and Collections holds it from its construction on.
  std::unique_ptr<engine::AudioBackend> m_audioBackend;
  std::unique_ptr<AudioClipGroup> m_audioClipGroup;
  // Settings applies the window mode through it.
  std::unique_ptr<SettingsWindow> m_settingsWindow;
  std::shared_ptr<engine::Theme> m_theme;
  engine::UiRoot* m_uiRoot = nullptr;  // owned by the tree root
  std::vector<engine::InputEvent> m_injectedInput;
  SessionScenes m_scenes;
  ShotScenes m_shots;
  FrameTimes m_frameTimes;
  std::unique_ptr<ScriptPlayer> m_script;
  std::unique_ptr<RunReport> m_report;
  engine::Json m_lastSave;  // the report's "save": the last save written, null before one

  // Singletons in boot order.
  std::unique_ptr<Settings> m_settings;
  std::unique_ptr<PackageManager> m_packageManager;
  std::unique_ptr<SteamService> m_steam;
  // Outlives the collections, whose tile set builds it runs.
  std::unique_ptr<TileSets> m_tileSets;
  std::unique_ptr<Collections> m_collections;
  std::unique_ptr<Persist> m_persist;
  std::unique_ptr<Globals> m_globals;
  std::unique_ptr<Visibility> m_visibility;
  std::unique_ptr<Factory> m_factory;
  std::unique_ptr<Debug> m_debug;
  std::unique_ptr<Multiplayer> m_multiplayer;
  std::unique_ptr<GameInstance> m_gameInstance;
  std::unique_ptr<PlayerFactory> m_playerFactory;
  std::unique_ptr<EnemyFactory> m_enemyFactory;
};

}  // namespace game
