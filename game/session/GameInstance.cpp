/*
 * Carries a session from the command line or a menu call to a running game and back. startNewGame
 * and loadGame both go through startGame, which checks the request, changes scene and parks the
 * arguments in m_pending. The frame start handler then calls resumeStart until the scene is up,
 * and finishStart runs the remaining steps in a fixed order. Leaving drops the parked start and
 * resets the shared Globals, while quitting saves first and waits for the writer. A driver node in
 * the tree is the bound target for signals and timers, and collects ended client processes.
 */
#include "game/session/GameInstance.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "game/content/Record.h"
#include "game/session/GameRoot.h"
#include "game/session/Persist.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

// Bound target of the instance's own deferred calls; also reaps finished client processes.
class GameInstanceDriver : public engine::Node {
 public:
  explicit GameInstanceDriver(GameInstance& gi) : engine::Node("GameInstance"), m_gi(gi) {
    setProcessMode(engine::ProcessMode::Always);
  }
  void process(double) override { m_gi.reapChildren(); }

 private:
  GameInstance& m_gi;
};

// The arguments of startGame, kept until the scene is up. The scenario is a plain pointer that
// this struct does not own, so the record must outlive the wait; leave drops the pending start
// before it reloads the collections.
struct GameInstance::PendingStart {
  PlayerId playerId = 0;
  bool isHosting = true;
  std::string gameName;
  Record* scenario = nullptr;
  int64_t sseed = 0;
  std::optional<engine::Json> gameState;
  int waitedFrames = 0;
};

namespace {
void step(const std::string& what) { engine::Log::info("Start sequence: " + what); }
}  // namespace

GameInstance::GameInstance(Globals& globals, engine::SceneTree& tree) : m_globals(globals), m_tree(tree) {
  m_driver = tree.root()->addChild(std::make_unique<GameInstanceDriver>(*this));
  // Closing the window quits through onExit, which saves first.
  tree.onQuitRequest.connect(m_driver.get(), [this] { onExit(); });
  m_frameStartConn = tree.onFrameStart.connect(m_driver.get(), [this] {
    if (m_pending) resumeStart();
    // A missing isSaving callback counts as idle, so the quit then goes through at the next frame
    // start.
    if (m_exitPending && !(m_globals.services.isSaving && m_globals.services.isSaving())) {
      m_exitPending = false;
      m_tree.quit(0);
    }
  });
}

GameInstance::~GameInstance() {
  kill_pids();
  // The tree owns the driver and may have freed it already, hence the checks. Its handlers capture
  // this, so it must not outlive the instance.
  if (engine::Node* d = m_driver.get())
    if (engine::Node* p = d->parent()) p->removeChild(d).reset();
}

int64_t GameInstance::seedHash(std::string_view text) {
  // djb2 over the UTF-8 bytes, kept to 32 bits so every build gives the same seed.
  uint32_t h = 5381;
  // The bytes are read as unsigned, so those above 127 add the same value whether char is signed
  // or not. Overflow wraps: "a" gives 5381 * 33 + 97 = 177670, and an empty text gives 5381.
  for (unsigned char c : text) h = h * 33u + c;
  return int64_t(h);
}

std::string GameInstance::cleanGameName(std::string_view name, std::string_view fallback) {
  return Persist::cleanName(name, fallback);
}

Record* GameInstance::findScenario(std::string_view name) const {
  if (name.empty() || !m_globals.services.findData) return nullptr;
  return m_globals.services.findData("Scenario", name);
}

// The id is also the key under which finishStart looks for the player's saved state, so a host in
// another mode, or without a network, is player 0.
GameInstance::PlayerId GameInstance::hostPlayerId(int mode) const {
  SessionNetwork* net = m_globals.services.network;
  return (mode == STEAMHOST && net) ? net->steamId() : 0;
}

void GameInstance::gameOpened() {
  m_globals.reset();
  const auto& args = m_globals.services.args;
  // The loop stops one short of the end because the option needs a value after it; a trailing
  // "--position" is ignored.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--position") continue;
    const std::string& v = args[i + 1];
    int x = 0, y = 0;
    size_t comma = v.find(',');
    bool ok = comma != std::string::npos;
    if (ok) {
      auto rx = std::from_chars(v.data(), v.data() + comma, x);
      auto ry = std::from_chars(v.data() + comma + 1, v.data() + v.size(), y);
      // Both numbers must use up their whole part: "50,10" passes, while "50, 10" and "50,10px"
      // are refused, since from_chars neither skips blanks nor reports leftover text.
      ok = rx.ec == std::errc() && rx.ptr == v.data() + comma && ry.ec == std::errc() && ry.ptr == v.data() + v.size();
    }
    if (!ok) engine::Log::warn("--position expects X,Y; got '" + v + "'");
    else if (m_globals.services.setWindowPosition) m_globals.services.setWindowPosition(x, y);
  }
  // gameOpened may run again, and a second connection would join each invitation twice.
  if (steamInvites && !m_invitesConnected) {
    steamInvites->connect(driver(), [this](int64_t lobbyId) { joinInvite(lobbyId); });
    m_invitesConnected = true;
  }
  if (args.empty()) return;
  if (args[0] == "listen") {
    m_globals.timeout(driver(), [this] {
      if (m_globals.services.setWindowTitle) m_globals.services.setWindowTitle("Korvanshade (host)");
      Record* custom = findScenario("custom");
      if (!custom) engine::Log::warn("Scenario 'custom' not found; the first scenario is used");
      startNewGame("testWorld", 12, custom, LOCALHOST, engine::Json::object());
    }, 0.1);
  } else if (args[0] == "load") {
    // A word starting with "--" is an option, not a save name.
    if (args.size() < 2 || args[1].empty() || args[1].rfind("--", 0) == 0) {
      engine::Log::error("load needs the name of a save (korvanshade load NAME); going to the menu");
      if (m_tree.hasScene("menu")) m_tree.changeScene("menu");
      return;
    }
    // Copied because the timer runs after this method has returned.
    const std::string name = args[1];
    m_globals.timeout(driver(), [this, name] {
      if (loadGame(name, "", SINGLEPLAYER)) return;
      engine::Log::error("Save '" + name + "' not loaded; going to the menu");
      if (m_tree.hasScene("menu")) m_tree.changeScene("menu");
    }, 0.1);
  } else if (args[0] == "join") {
    // "join ADDRESS" joins a host elsewhere; plain "join" the one on this machine.
    const std::string address = args.size() > 1 && !args[1].empty() && args[1].rfind("--", 0) != 0 ? args[1] : "127.0.0.1";
    m_globals.timeout(driver(), [this, address] {
      if (m_globals.services.setWindowTitle) m_globals.services.setWindowTitle("Korvanshade (client)");
      joinGame(address, LOCALCLIENT);
    }, 0.1);
  }
}

void GameInstance::joinInvite(int64_t lobbyId) {
  engine::Log::info("join invite " + std::to_string(lobbyId));
  joinGame(std::to_string(lobbyId), STEAMCLIENT);
}

void GameInstance::startNewGame(const std::string& gameName, int64_t sseed, Record* scenario, int mode,
                                const engine::Json& settings) {
  // Without a scenario the first loaded one is used; if there is none either, startGame refuses
  // the null.
  if (!scenario && m_globals.services.scenarios) {
    auto all = m_globals.services.scenarios();
    if (!all.empty()) scenario = all.front();
  }
  if (!startGame(hostPlayerId(mode), true, gameName, scenario, sseed, std::nullopt)) return;
  // Hosting begins once the start is accepted, not when it is finished: startGame only parks the
  // request, so this runs before finishStart.
  if (SessionNetwork* net = m_globals.services.network) net->hostGame(gameName, mode, settings);
}

bool GameInstance::loadGame(const std::string& gameName, const std::string& newName, int mode,
                            const engine::Json& settings) {
  if (!m_globals.services.loadSave) {
    engine::Log::warn("loadGame: no save files");
    return false;
  }
  std::optional<engine::Json> state = m_globals.services.loadSave(gameName);
  if (!state || !state->is_object()) return false;  // the save reader logged why
  const engine::Json& world = engine::json::object(*state, "world");
  std::string scenarioName = engine::json::get(world, "scenario", "");
  // An unknown scenario stays null and makes startGame refuse. Unlike startNewGame there is no
  // fallback to the first one, as the save belongs to its own scenario.
  Record* scenario = findScenario(scenarioName);
  int64_t sseed = engine::json::get<int64_t>(world, "seed", 0);
  std::string name = newName.empty() ? gameName : newName;
  // The state is moved away here, and world may refer into it, so the scenario name and the seed
  // are read beforehand.
  if (!startGame(hostPlayerId(mode), true, name, scenario, sseed, std::move(state))) return false;
  if (SessionNetwork* net = m_globals.services.network) net->hostGame(name, mode, settings);
  return true;
}

// Queues no start sequence itself; it hands the address to the network and shows the loading
// message.
void GameInstance::joinGame(const std::string& address, int mode) {
  if (SessionNetwork* net = m_globals.services.network) net->joinGame(address, mode);
  onLoading.emit("Joining Game...");
}

// Both refusals come before anything is changed, so a refused start leaves the current scene and
// an earlier pending start as they were.
bool GameInstance::startGame(PlayerId playerId, bool isHosting, const std::string& gameName, Record* scenario,
                             int64_t sseed, std::optional<engine::Json> gameState) {
  if (!scenario) {
    engine::Log::error("Start refused: game '" + gameName + "' has no scenario (none given, or it is not loaded)");
    onLoading.emit("Cannot start the game: its scenario is missing.");
    return false;
  }
  if (!m_tree.hasScene("game")) {
    engine::Log::error("Start refused: there is no game scene");
    onLoading.emit("Cannot start the game.");
    return false;
  }
  if (m_pending) engine::Log::warn("Start sequence: a newer start replaces '" + m_pending->gameName + "'");
  step("achievements");
  if (SessionNetwork* net = m_globals.services.network) net->prepareAchievements();
  step("change to the game scene");
  m_tree.changeScene("game");
  auto p = std::make_unique<PendingStart>();
  p->playerId = playerId;
  p->isHosting = isHosting;
  p->gameName = gameName;
  p->scenario = scenario;
  p->sseed = sseed;
  p->gameState = std::move(gameState);
  m_pending = std::move(p);
  return true;
}

void GameInstance::resumeStart() {
  engine::Node* scene = m_tree.currentScene();
  if (!scene || scene->name() != "GameRoot") {
    // Counts one per frame start, so the start is abandoned on the 601st check without a GameRoot.
    if (++m_pending->waitedFrames > MAX_SCENE_WAIT_FRAMES) {
      engine::Log::error("Start sequence: the game scene never came up; start of '" + m_pending->gameName +
                         "' abandoned");
      onLoading.emit("Cannot start the game.");
      m_pending.reset();
    }
    return;
  }
  // Taken out of m_pending before it runs, so isStarting is already false during the steps, and a
  // start requested by one of their handlers is parked as a new one instead of destroying the data
  // in use.
  std::unique_ptr<PendingStart> p = std::move(m_pending);
  finishStart(*p);
}

// Runs within one frame start. The order matters: the player and the HUD exist before the signals
// go out, and a saved state is loaded only after onRegenerate and onStartGame, so it lands on the
// regenerated world.
void GameInstance::finishStart(PendingStart& p) {
  SessionNetwork* net = m_globals.services.network;
  auto* root = dynamic_cast<GameRoot*>(m_tree.currentScene());

  step("game scene loaded");
  if (net) net->onGameSceneLoaded();

  step("start the scenario");
  m_globals.seed = p.sseed;
  m_globals.startGame(p.scenario);

  const engine::Json* playerState = nullptr;
  if (p.gameState) {
    const engine::Json& players = engine::json::object(*p.gameState, "players");
    // Player ids are text keys in the save, so id 0 is looked up as "0". An entry that is not an
    // object counts as absent.
    playerState = engine::json::find(players, std::to_string(p.playerId));
    if (playerState && !playerState->is_object()) playerState = nullptr;
  }
  step("create the local player");
  // playerState points into p.gameState, which lives only until this start is finished.
  if (net) net->createPlayer(true, p.playerId, playerState);

  step("add the HUD layer");
  if (hudFactory)
    if (auto hud = hudFactory()) {
      hud->setName("HudLayer");
      m_tree.currentScene()->addChild(std::move(hud));
    }

  step("set name " + p.gameName);
  onSetName.emit(p.gameName);

  Record* layout = nullptr;
  // The scenario cannot be null here, as startGame refuses that. A missing or unknown layout name
  // leaves layout null, which the signal allows.
  std::string layoutName = engine::json::get(p.scenario->writeFields(), "layout", "");
  if (!layoutName.empty() && m_globals.services.findData) layout = m_globals.services.findData("Layout", layoutName);
  step("regenerate with seed " + std::to_string(p.sseed));
  onRegenerate.emit(p.sseed, layout);

  step("start game");
  onStartGame.emit();

  if (p.gameState) {
    step("load the game state");
    if (root) {
      root->loadGameState(*p.gameState, !p.isHosting);
      root->setName(p.gameName);
    }
  }
  step("notify settings");
  // Sent after the scene has its player and HUD, so that listeners added by the earlier steps are
  // reached too.
  if (m_globals.services.notifyAllSettings) m_globals.services.notifyAllSettings();
  onGameStarted.emit();
}

void GameInstance::regenerateBackground(int64_t sseed) { onRegenerate.emit(sseed, nullptr); }

void GameInstance::leave(const std::string& scene) {
  // Dropped first, or the parked start could resume later with a record from before the reload.
  m_pending.reset();
  if (m_globals.services.resetDebug) m_globals.services.resetDebug();
  if (m_globals.services.resetAudio) m_globals.services.resetAudio();
  m_globals.reset();
  if (SessionNetwork* net = m_globals.services.network) net->reset();
  auto reload = [this] {
    if (m_globals.services.loadCollections) m_globals.services.loadCollections(false);
  };
  // Reload once the old game scene (which still points at the old records) is gone.
  if (m_tree.changeScene(scene)) {
    // Connected once, so later scene changes do not reload the collections again.
    m_tree.onSceneChanged.connectOnce(m_driver.get(), [reload](const std::string&) { reload(); });
  } else {
    engine::Log::error("No scene '" + scene + "' to go back to");
    reload();
  }
  m_tree.setPaused(false);
}

void GameInstance::restart() {
  // Must come before leave, which resets Globals and so the session that is to be saved.
  saveGame();
  leave("menu");
}

// Goes back without saving, unlike restart.
void GameInstance::restartGDC() { leave("demo"); }

void GameInstance::onExit() {
  saveGame();
  m_exitPending = true;  // quits at a frame start once the save writer is idle
}

void GameInstance::saveGame() { onSave.emit(); }

void GameInstance::createClientProcesses(int num, double waittime) {
  // Earlier clients are ended first, so a call with 0 just stops them all.
  kill_pids();
  if (num <= 0) return;
  m_globals.timeout(driver(), [this, num] { spawnClients(num); }, waittime);
}

void GameInstance::spawnClients(int num) {
  const std::string exe = m_globals.services.executablePath;
  for (int i = 0; i < num; ++i) {
    // Everything the child needs is built before fork: after it only exec may run.
    std::vector<std::string> args{exe};
    for (const auto& a : m_globals.services.childEngineArgs) args.push_back(a);
    // Spreads the windows: client 0 gets "50,10" and client 1 "1050,10". As gameOpened sees an
    // option after "join", it takes the host on this machine.
    args.insert(args.end(), {"join", "--position", std::to_string(50 + 1000 * i) + ",10"});
    // Holds pointers into the strings of args, so args must not change from here on. execv needs
    // the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      execv(exe.c_str(), argv.data());
      // Reached only when execv fails. _exit ends the child without running the exit handlers and
      // stream flushes it inherited; the parent just sees a client that ended.
      _exit(127);
    }
    if (pid < 0) {
      engine::Log::error("Starting a client process failed");
      continue;
    }
    engine::Log::info("Started client process " + std::to_string(pid));
    m_pids.push_back(pid);
  }
}

void GameInstance::reapChildren() {
  std::erase_if(m_pids, [](pid_t pid) {
    int status = 0;
    // With WNOHANG the call returns 0 for a running child, which stays listed. An ended child
    // keeps its pid reserved until it is collected, so removing it in the same step keeps
    // kill_pids from signalling a reused pid.
    return waitpid(pid, &status, WNOHANG) == pid;
  });
}

void GameInstance::kill_pids() {
  // Ask every client to end, give them a moment together, then end the ones that hang:
  // the main thread never waits on a stuck child for longer than that moment.
  std::vector<pid_t> waiting;
  for (pid_t pid : m_pids)
    if (kill(pid, SIGTERM) == 0) waiting.push_back(pid);
  m_pids.clear();
  constexpr int kPolls = 200;  // 200 x 10 ms
  for (int i = 0; i < kPolls && !waiting.empty(); ++i) {
    std::erase_if(waiting, [](pid_t pid) {
      int status = 0;
      const pid_t r = waitpid(pid, &status, WNOHANG);
      // A negative result means there is no such child left to wait for, so it is dropped as well.
      return r == pid || r < 0;
    });
    // Sleeps only while someone is left; with all clients gone the loop ends early, otherwise
    // after about 2 seconds.
    if (!waiting.empty()) usleep(10000);
  }
  for (pid_t pid : waiting) {
    engine::Log::warn("Client process " + std::to_string(pid) + " did not end; killing it");
    kill(pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught or ignored, so this blocking wait just collects the ended child.
    waitpid(pid, &status, 0);
  }
}

// Not a pure query: it also clears a reference to a dialog that was answered but whose node still
// exists, so the answer's handler can open the next dialog.
bool GameInstance::isDialogOpen() {
  // The menus' slot is cleared when the dialog is answered, before its layer is freed.
  if (dialogService && !dialogService->isOpen()) dialog.reset();
  return dialog.valid();
}

void GameInstance::showConfirmDialog(const std::string& text, engine::Node* node, const std::string& yesFunc,
                                     const std::string& noFunc, const engine::Json& yesArgs, bool yesFocus) {
  // A request made while a dialog is open is dropped, not queued.
  if (isDialogOpen()) return;
  if (!dialogService || !m_tree.currentScene()) {
    engine::Log::warn("No dialog layer for '" + text + "'");
    return;
  }
  // Null means nothing opened, and dialog then keeps its empty value.
  if (engine::Node* d = dialogService->openConfirm(m_tree.currentScene(), text, node, yesFunc, noFunc, yesArgs, yesFocus)) {
    dialog = d;
  }
}

void GameInstance::showInputDialog(const std::string& text, engine::Node* node, const std::string& submitFunc,
                                   const std::string& cancelFunc, const engine::Json& yesArgs) {
  if (isDialogOpen()) return;
  if (!dialogService || !m_tree.currentScene()) {
    engine::Log::warn("No dialog layer for '" + text + "'");
    return;
  }
  if (engine::Node* d = dialogService->openInput(m_tree.currentScene(), text, node, submitFunc, cancelFunc, yesArgs)) {
    dialog = d;
  }
}


}  // namespace game
