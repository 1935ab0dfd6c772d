#pragma once
// Drives the scene flow of the whole run: reads the command line at start, starts new and
// saved games as host, joins as client, runs the start sequence of the game scene, leaves
// for the menu or the show floor, saves before quitting, opens the one dialog at a time,
// and starts and stops extra game processes for local network tests.
//
// The start sequence spans frames: it changes to the game scene and resumes at the start
// of a frame (SceneTree::onFrameStart, before Globals steps) once the scene's root is
// "GameRoot". Every step writes a "Start sequence: ..." log line.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"

namespace game {

class Globals;
class Record;

// The menus' dialog layer by method name: the answer calls the named method of the asking
// node (which offers them, see the dialog layer). Implemented over the menus' dialog slot
// in SessionWiring.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual bool isOpen() const = 0;
  // Null when nothing opened (one is open already, or no scene).
  virtual engine::Node* openConfirm(engine::Node* scene, const std::string& text, engine::Node* node,
                                    const std::string& yesFunc, const std::string& noFunc,
                                    const engine::Json& yesArgs, bool yesFocus) = 0;
  virtual engine::Node* openInput(engine::Node* scene, const std::string& text, engine::Node* node,
                                  const std::string& submitFunc, const std::string& cancelFunc,
                                  const engine::Json& yesArgs) = 0;
};

class GameInstance {
 public:
  using PlayerId = int64_t;
  // A start sequence that never sees its scene gives up instead of waiting forever.
  static constexpr int MAX_SCENE_WAIT_FRAMES = 600;

  GameInstance(Globals& globals, engine::SceneTree& tree);
  ~GameInstance();
  GameInstance(const GameInstance&) = delete;
  GameInstance& operator=(const GameInstance&) = delete;

  engine::Signal<> onStartGame;
  engine::Signal<> onSave;
  engine::Signal<int64_t, Record*> onRegenerate;  // (sseed, layout or null)
  engine::Signal<const std::string&> onLoading;
  engine::Signal<const std::string&> onSetName;
  // The start sequence has run to its end (the game state, when given, is loaded): a
  // joining client counts as connected from here.
  engine::Signal<> onGameStarted;

  // The open dialog layer; the layer resets it when it closes (a freed layer counts as closed).
  engine::Ref<engine::Node> dialog;
  DialogService* dialogService = nullptr;
  std::unique_ptr<DialogService> ownedDialogService;  // set by the wiring when it made one
  // Whether a dialog has the focus now.
  bool isDialogOpen();
  // Builds the heads-up display layer of the start sequence.
  std::function<std::unique_ptr<engine::Node>()> hudFactory;
  // What later subsystems add to the session's scenes.

  // Start-up: resets Globals and acts on the command line.
  void gameOpened();
  // The Steam service's accepted invitations; gameOpened joins each one's lobby.
  engine::Signal<int64_t>* steamInvites = nullptr;

  void startNewGame(const std::string& gameName, int64_t sseed, Record* scenario, int multiplayerMode,
                    const engine::Json& multiplayerSettings = engine::Json::object());
  // False (with a log line) when the save is missing, refused or cannot be started.
  bool loadGame(const std::string& gameName, const std::string& newName, int multiplayerMode,
                const engine::Json& multiplayerSettings = engine::Json::object());
  void joinGame(const std::string& address, int multiplayerMode);
  // False (with a log line and an onLoading message) when the start is refused.
  bool startGame(PlayerId playerId, bool isHosting, const std::string& gameName, Record* scenario, int64_t sseed,
                 std::optional<engine::Json> gameState = std::nullopt);
  bool isStarting() const { return m_pending != nullptr; }
  void regenerateBackground(int64_t sseed);

  void restart();
  void restartGDC();
  void onExit();
  void saveGame();

  void createClientProcesses(int num, double waittime = 0.1);
  void kill_pids();
  const std::vector<pid_t>& clientPids() const { return m_pids; }

  // The answer calls the named method of `node` (see the dialog layer), through dialogService.
  void showConfirmDialog(const std::string& text, engine::Node* node, const std::string& yesFunc,
                         const std::string& noFunc = "", const engine::Json& yesArgs = engine::Json::array(),
                         bool yesFocus = true);
  void showInputDialog(const std::string& text, engine::Node* node, const std::string& submitFunc,
                       const std::string& cancelFunc = "", const engine::Json& yesArgs = engine::Json::array());

  // A Steam invitation (or "+connect_lobby") to join a lobby.
  void joinInvite(int64_t lobbyId);

  // The text hash that turns a seed text into a world seed (menus, show floor, launcher).
  static int64_t seedHash(std::string_view text);
  // The save files' cleaning (Persist::cleanName): blanks to "_", only letters, digits and
  // "!.?_-" kept, no leading dots, bounded length; `fallback` when nothing is left.
  static std::string cleanGameName(std::string_view name, std::string_view fallback = "new_game");
  // The scenario of that name among the loaded ones, or null.
  Record* findScenario(std::string_view name) const;

  engine::Node* driver() const { return m_driver.get(); }

 private:
  struct PendingStart;
  void resumeStart();
  void finishStart(PendingStart& p);
  void leave(const std::string& scene);
  void reapChildren();
  void spawnClients(int num);
  PlayerId hostPlayerId(int mode) const;
  friend class GameInstanceDriver;

  Globals& m_globals;
  engine::SceneTree& m_tree;
  engine::Ref<engine::Node> m_driver;
  std::unique_ptr<PendingStart> m_pending;
  engine::ConnectionId m_frameStartConn = 0;
  bool m_exitPending = false;
  std::vector<pid_t> m_pids;
  bool m_invitesConnected = false;
};

}  // namespace game
