/*
 * Runs the network side of a game session: hosting, joining, sending changes to the other players
 * and applying the changes they send. A driver node calls physicsStep(), which sends states and
 * buffered updates, and frame(), which polls the transport; the transport calls back into
 * receivePacket() and the connection methods. A joining client queues packets until the host's
 * game state has started its game, then replays them in order. dispatch() checks who may send a
 * type before its handler reads the data. The mode, hostId, isConnected and the two joining flags
 * are the shared state that decides which of these paths is open, and reset() returns them to
 * single player.
 */
#include "game/online/Multiplayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/net/EnetHost.h"
#include "game/content/Record.h"
#include "game/content/TradeData.h"
#include "game/online/DirectMultiplayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Debug.h"
#include "game/session/Entity.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"
#include "game/world/chunkData.h"

namespace game {

using engine::Json;
namespace json = engine::json;

namespace {

// The core's frame: physics frames send player states and buffers, frames poll the transport.
class MultiplayerDriver : public engine::Node {
 public:
  explicit MultiplayerDriver(Multiplayer& mp) : engine::Node("Multiplayer"), m_mp(mp) {
    // The session must go on while the tree is paused, or the transport would no longer be polled.
    setProcessMode(engine::ProcessMode::Always);
  }
  void physicsProcess(double delta) override { m_mp.physicsStep(delta); }
  void process(double delta) override { m_mp.frame(delta); }

 private:
  Multiplayer& m_mp;
};

// Indexed by packet type in typeName(), so the order must match the type numbers; a new type needs
// its name at the same place.
const char* const kTypeNames[Multiplayer::PTYPE_COUNT] = {
    "buffer",  "playerConnected", "playerDisconnected", "playerState", "playerStates",
    "gameState", "gameSync",      "destroyTile",        "debris",      "build",
    "setBlocks", "createEntity",  "updateEntity",       "removeEntity", "changeData"};

// Types whose packets dispatch() refuses from anyone but the host. The types that fall to the
// default may come from any player, so their handlers have to check the content, and where it
// matters the sender, themselves.
bool hostOnly(int type) {
  switch (type) {
    case Multiplayer::playerConnected:
    case Multiplayer::playerDisconnected:
    case Multiplayer::playerStates:
    case Multiplayer::gameState:
    case Multiplayer::gameSync:
    case Multiplayer::destroyTile:
    case Multiplayer::debris:
    case Multiplayer::createEntity:
    case Multiplayer::removeEntity:
      return true;
    default:
      return false;
  }
}

// A world position [x, y] of finite numbers within the world's reach.
std::optional<engine::Vec2> position(const Json& v) {
  if (!v.is_array() || v.size() != 2) return std::nullopt;
  // A missing or non-numeric coordinate becomes NAN and fails the finite test below, so it needs
  // no check of its own.
  const double x = json::at<double>(v, 0, NAN), y = json::at<double>(v, 1, NAN);
  const double lim = double(chunkcoords::kMaxChunkCoord) * chunkcoords::CHUNKSIZE * chunkcoords::TILESIZE;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > lim || std::fabs(y) > lim) return std::nullopt;
  return engine::Vec2{float(x), float(y)};
}

// Accepts an integer or a string that is an integer from end to end, since ids used as JSON object
// keys arrive as strings: "12" gives 12, while "12a" and an empty string give nothing.
std::optional<int64_t> idOf(const Json& v) {
  if (auto i = json::as<int64_t>(v)) return i;
  if (auto s = json::as<std::string>(v)) {
    int64_t id = 0;
    auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), id);
    if (ec == std::errc() && p == s->data() + s->size() && !s->empty()) return id;
  }
  return std::nullopt;
}

const char* modeName(int mode) {
  switch (mode) {
    case SINGLEPLAYER: return "SINGLEPLAYER";
    case LOCALHOST: return "LOCALHOST";
    case LOCALCLIENT: return "LOCALCLIENT";
    case STEAMHOST: return "STEAMHOST";
    case STEAMCLIENT: return "STEAMCLIENT";
  }
  return "UNKNOWN";
}

}  // namespace

// Writes host and port even when it returns false, so the caller must test the result before using
// them. "HOST" keeps the default port and "HOST:7000" gives 7000; "HOST:", "HOST:0", "HOST:65536"
// and ":7000" are refused.
bool Multiplayer::splitHostPort(const std::string& address, uint16_t defaultPort, std::string& host, uint16_t& port) {
  host = address;
  port = defaultPort;
  const size_t colon = address.find(':');
  if (colon != std::string::npos) {
    // One colon: HOST:PORT. (An IPv6 address, with several, is not spoken here.)
    if (address.find(':', colon + 1) != std::string::npos) return false;
    const std::string digits = address.substr(colon + 1);
    // At most five digits and nothing else reach std::stoul, so it can neither throw nor overflow.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::stoul(digits);
    if (value == 0 || value > 65535) return false;
    host = address.substr(0, colon);
    port = uint16_t(value);
  }
  return !host.empty();
}

const char* Multiplayer::typeName(int type) {
  // A packet without a readable type is looked up as -1 by the transport and lands under "unknown"
  // in the figures.
  return type >= 0 && type < PTYPE_COUNT ? kTypeNames[type] : "unknown";
}

Multiplayer::Multiplayer(Globals& globals) : m_globals(globals) {
  m_driver = globals.tree().root()->addChild(std::make_unique<MultiplayerDriver>(*this));
  // The two ways to open a network are stored as replaceable functions; DirectMultiplayer calls
  // them through this object and treats an empty one as a failure.
  listenNet = [](uint16_t port, size_t maxClients, std::string* error) {
    return engine::net::listenEnet(port, maxClients, error);
  };
  connectNet = [](const std::string& ip, uint16_t port, uint32_t hello, std::string* error) {
    return engine::net::connectEnet(ip, port, error, 5000, hello);
  };
}

Multiplayer::~Multiplayer() {
  // The transport goes first, while the members it calls back into still exist. The driver goes
  // last; left in the tree, it would go on calling into a destroyed object.
  if (m_transport) m_transport->reset();
  m_transport.reset();
  m_retired.clear();
  if (engine::Node* d = m_driver.get())
    if (engine::Node* p = d->parent()) p->removeChild(d).reset();
}

void Multiplayer::attach(GameInstance* gameInstance, Debug* debug) {
  m_gameInstance = gameInstance;
  m_debug = debug;
  if (m_gameInstance)
    m_gameInstance->onGameStarted.connect(m_driver.get(), [this] {
      // The signal also comes for games that were not joined; the flag lets through only the start
      // that receiveGameState() asked for.
      if (m_awaitingStart) startedFromGameState();
    });
}

int Multiplayer::gamePort() const {
  const auto& args = m_globals.services.args;
  // Stops one short of the end so that a value always follows the option. A bad value is logged
  // and the search goes on; with no usable one the port member applies.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--port") continue;
    int p = 0;
    const std::string& v = args[i + 1];
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), p);
    if (ec == std::errc() && end == v.data() + v.size() && p > 0 && p < 65536) return p;
    engine::Log::warn("--port expects a number from 1 to 65535; got '" + v + "'");
  }
  return port;
}

void Multiplayer::showText(const std::string& text) {
  // Long enough to read out to a friend; after that it would sit over the build panel's tabs
  // (the log keeps it).
  if (m_debug) m_debug->DrawText(text, SHOW_TEXT_SECONDS);
}

// --- session

void Multiplayer::hostGame(const std::string& gameName, int mode, const Json&) {
  if (mode == LOCALHOST) {
    retireTransport();
    auto direct = std::make_unique<DirectMultiplayer>(*this);
    const int p = gamePort();
    // A failed attempt does not stop the game: the transport is kept without a network, and the
    // session below is marked connected all the same.
    if (direct->host(p) == 0) {
      listenAddresses.clear();
      for (const std::string& a : direct->addresses()) listenAddresses.push_back(a + ":" + std::to_string(direct->port()));
      std::string where;
      for (const std::string& a : listenAddresses) where += (where.empty() ? "" : ", ") + a;
      engine::Log::info("Game '" + gameName + "' open for players at " + where);
      showText("Hosting on port " + std::to_string(direct->port()) + ": players join at " + where);
    } else {
      showText("Cannot host on port " + std::to_string(p) + "; nobody can join this game");
    }
    m_transport = std::move(direct);
  } else if (mode == STEAMHOST) {
    engine::Log::warn("Steam lobbies are not available; the game is hosted for nobody");
  }
  MultiplayerGameMode = mode;
  isConnected = true;
}

void Multiplayer::joinGame(const std::string& address, int mode) {
  // The old transport and its queued packets go before any state of the new attempt is set, so
  // that nothing from an earlier host is replayed into this game.
  retireTransport();
  m_packetQueue.clear();
  MultiplayerGameMode = mode;
  isConnected = false;
  m_joining = true;
  m_awaitingStart = false;
  m_joinClock = 0;
  m_joinAddress = address;
  if (mode == LOCALCLIENT) {
    auto direct = std::make_unique<DirectMultiplayer>(*this);
    DirectMultiplayer* d = direct.get();
    // Handed over before join() is tried, because a failure runs joinFailed() and reset() at once,
    // and those retire whatever m_transport holds. The raw pointer stays usable here: a retired
    // transport is kept until the next frame().
    m_transport = std::move(direct);
    std::string host;
    uint16_t port = 0;
    if (!splitHostPort(address, gamePort(), host, port))
      joinFailed("Cannot join '" + address + "': not an address (HOST or HOST:PORT)");
    else if (d->join(host, port) != 0)
      joinFailed("Cannot join '" + address + "': " + d->lastError());
  } else {
    // Told on the next frame, once the caller has finished starting the join.
    m_failNextFrame = "Steam lobbies are not available in this build";
  }
}

// Closes the transport but does not destroy it, since this can be reached from inside its own
// poll(), for example when a received packet ends the session. frame() destroys the retired ones
// at its start, when no poll() is running.
void Multiplayer::retireTransport() {
  if (!m_transport) return;
  m_transport->reset();
  m_retired.push_back(std::move(m_transport));
}

void Multiplayer::reset() {
  // Has to come before the mode is set back, which is what the test looks at.
  if (isMultiplayerGame()) engine::Log::info("Multiplayer: leaving the network game");
  retireTransport();
  MultiplayerGameMode = SINGLEPLAYER;
  // With -1 there is no host, and fromHost() answers false for every sender.
  hostId = -1;
  isConnected = false;
  m_joining = false;
  m_awaitingStart = false;
  m_failNextFrame.clear();
  // Nothing of one game reaches the next: its queued packets, buffered updates and the
  // states of its absent players (already written into its save) go.
  m_packetQueue.clear();
  m_unreliableBuffer.clear();
  m_pendingDestroys.clear();
  m_keyIds.clear();
  m_waitingConnections.clear();
  notConnectedPlayerStates = Json::object();
  listenAddresses.clear();
  m_gameRoot = nullptr;
  m_tilemaps = nullptr;
}

// Has to run after each change to a game scene: sending the game state and admitting waiting
// players both depend on m_gameRoot. Without a scene both references become null.
void Multiplayer::onGameSceneLoaded() {
  engine::Node* root = m_globals.tree().currentScene();
  m_gameRoot = root;
  m_tilemaps = root ? root->findChild("Tilemaps") : nullptr;
}

engine::Node* Multiplayer::createPlayer(bool isLocal, std::optional<int64_t> playerId, const Json* state) {
  if (!playerFactory) return nullptr;
  engine::Node* body = playerFactory(isLocal, playerId, state);
  auto* p = dynamic_cast<Player*>(body);
  // A body that is not a Player is returned as it is, without id, name or user name.
  if (!p) return body;
  // The id is set before the name, which is built from it, and before the transport is asked for
  // the user name of that id.
  if (playerId) p->setId(*playerId);
  p->setName("Player@" + std::to_string(p->id));
  if (m_transport)
    if (auto name = m_transport->getUserName(p->id)) p->setUsername(*name);
  return body;
}

// Ends a running session in one of three ways: without a game instance the network state is reset
// at once, an empty message restarts the game at once, and any other message goes to the loading
// display first, with the restart two seconds later.
void Multiplayer::closeSession(const std::string& message) {
  engine::Log::info("Multiplayer: session closed" + (message.empty() ? std::string() : ": " + message));
  if (!m_gameInstance) {
    reset();
    return;
  }
  if (message.empty()) {
    m_gameInstance->restart();
    return;
  }
  m_gameInstance->onLoading.emit(message);
  GameInstance* gi = m_gameInstance;
  m_globals.timeout(m_driver.get(), [gi] { gi->restart(); }, 2.0);
}

// The single way out of a join that did not work. It clears the joining flags before it tells the
// listeners, then drops the network state and goes back to the menu, unless the menu is already
// showing or there is none.
void Multiplayer::joinFailed(const std::string& message) {
  engine::Log::error("Join failed: " + message);
  m_joining = false;
  m_awaitingStart = false;
  onConnectionFailed.emit(message);
  if (m_gameInstance) m_gameInstance->onLoading.emit(message);
  reset();
  engine::SceneTree& tree = m_globals.tree();
  if (tree.hasScene("menu") && tree.currentSceneName() != "menu") tree.changeScene("menu");
}

void Multiplayer::hostLost() {
  // Before the connection counts as made, losing the host means that the join failed, which leads
  // to the menu. Afterwards there is a running game to close.
  if (!isConnected) {
    joinFailed("Server disconnected!");
    return;
  }
  onConnectionFailed.emit("Server disconnected!");
  closeSession("Server disconnected!");
}

// --- the loop

void Multiplayer::physicsStep(double delta) {
  cumulativeTime += delta;
  // A step does one of two things: when a tick is due it sends the player's state, otherwise it
  // sends the updates buffered since. The buffers therefore leave in the steps between ticks.
  if (nextTickTime < cumulativeTime) {
    // Adding TICK, not taking the current time, keeps the average rate. If TICK were 0.05, a tick
    // due at 0.10 and sent at 0.11 would still be followed by one due at 0.15.
    nextTickTime += TICK;
    if (isMultiplayerGame() && isConnected && m_globals.hasPlayers()) sendPlayerState();
  } else {
    for (auto& [id, list] : m_unreliableBuffer) {
      if (!list.is_array() || list.empty()) continue;
      // The list is moved out and replaced by an empty array, so later updates start a new buffer
      // for the same player.
      Json out = std::move(list);
      list = Json::array();
      sendPacket(id, buffer, out, UNRELIABLE);
    }
  }
  if (isHost() && nextSyncTime < cumulativeTime && isMultiplayerGame() && isConnected && m_globals.hasPlayers()) {
    // The clock goes unreliably because a lost value is replaced by the next one.
    nextSyncTime += SYNC;
    sendPacketMulticast(gameSync, Json::array({m_globals.timeSinceStart}), UNRELIABLE);
  }
  if (m_transport) m_transport->flush();
}

void Multiplayer::frame(double delta) {
  // Here no retired transport is inside its poll(), so this is the place where they can be
  // destroyed.
  m_retired.clear();
  if (!m_waitingConnections.empty() && dynamic_cast<GameRoot*>(m_gameRoot.get()) &&
      !(m_gameInstance && m_gameInstance->isStarting())) {
    // Emptied before the calls, because serverPlayerConnected() may put a client back on this same
    // list if the game is still not ready.
    auto waiting = std::move(m_waitingConnections);
    m_waitingConnections.clear();
    for (const auto& [id, key] : waiting) serverPlayerConnected(id, key);
  }
  // Tile changes that waited are tried before new packets are polled, so the older changes get the
  // first chance to land.
  if (isConnected) applyPendingDestroys();
  if (!m_failNextFrame.empty()) {
    // A copy is needed: joinFailed() ends in reset(), which clears m_failNextFrame while the text
    // is still in use.
    const std::string why = std::move(m_failNextFrame);
    m_failNextFrame.clear();
    if (m_joining) joinFailed(why);
  }
  if (m_transport) m_transport->poll();
  // Tested after the poll, which may just have brought the answer. The time limit covers the wait
  // for the game state; once the start is under way, the join fails only if the game instance
  // stops starting without having connected.
  if (m_joining && !isConnected) {
    m_joinClock += delta;
    if (m_joinClock > JOIN_TIMEOUT && !m_awaitingStart)
      joinFailed("The host at " + m_joinAddress + " did not answer in time");
    // The start from the host's state gave up (it said why on the loading overlay).
    else if (m_awaitingStart && m_gameInstance && !m_gameInstance->isStarting())
      joinFailed("The host's game could not start here");
  }
  // Tested again, because a failed join above leaves no transport.
  if (m_transport) m_transport->flush();
}

// --- addressing

void Multiplayer::sendPacket(int64_t playerId, int type, const Json& data, int sendType) {
  // Without a transport, as in single player, a send does nothing, so callers need not ask first.
  if (!m_transport) return;
  m_transport->sendPacket(playerId, Json{{"type", type}, {"data", data}}, sendType);
}

void Multiplayer::sendPacketToHost(int type, const Json& data, int sendType) { sendPacket(hostId, type, data, sendType); }

// Sends one packet to each known player except the local one and the listed ids. On a client this
// includes the other clients, whose packets the direct transport passes through the host.
void Multiplayer::sendPacketMulticast(int type, const Json& data, int sendType, const std::vector<int64_t>& exceptIds) {
  const engine::Node* local = m_globals.localPlayer.get();
  for (const auto& [id, ref] : m_globals.players) {
    // The second half matters when there is no local player: an entry whose node is gone would
    // otherwise equal the null pointer and be skipped.
    if (ref.get() == local && local) continue;
    if (std::find(exceptIds.begin(), exceptIds.end(), id) != exceptIds.end()) continue;
    sendPacket(id, type, data, sendType);
  }
}

// Keeps small updates for the next flush in physicsStep() instead of sending them one by one. Each
// receiver has a flat list of type, data, type, data, which receiveBuffer() reads back in pairs.
void Multiplayer::bufferPacketMulticast(int type, const Json& data) {
  const engine::Node* local = m_globals.localPlayer.get();
  for (const auto& [id, ref] : m_globals.players) {
    if (ref.get() == local && local) continue;
    Json& list = m_unreliableBuffer[id];
    if (!list.is_array()) list = Json::array();
    list.push_back(type);
    list.push_back(data);
  }
}

size_t Multiplayer::bufferedItems(int64_t playerId) const {
  auto it = m_unreliableBuffer.find(playerId);
  // Two list entries make one update, so a list of six entries counts as three.
  return it == m_unreliableBuffer.end() || !it->second.is_array() ? 0 : it->second.size() / 2;
}

// --- senders

void Multiplayer::sendPlayerState() {
  Player* local = localPlayer();
  if (!local) return;
  // Player states go unreliably and carry only what changed, so a lost one would leave a
  // change unseen until the next; once a second the state is complete, which mends that.
  const bool complete = ++m_statesSinceComplete >= STATES_PER_COMPLETE;
  if (complete) m_statesSinceComplete = 0;
  Json state = local->state().getState(complete);
  sendPacketMulticast(playerState, Json{{"playerId", local->id}, {"playerState", std::move(state)}}, UNRELIABLE);
}

void Multiplayer::sendGameState(int64_t playerId) {
  auto* root = dynamic_cast<GameRoot*>(m_gameRoot.get());
  if (!root) {
    engine::Log::warn("No game to send to player " + std::to_string(playerId));
    return;
  }
  Json state = root->getCurrentGameState();
  // Tells the client which id it has: receiveGameState() starts the game with this value and fails
  // the join without it.
  state["playerid"] = playerId;
  if (m_debug) m_debug->printmp("MP Send game state to: " + std::to_string(playerId));
  sendPacket(playerId, gameState, state, RELIABLE);
}

void Multiplayer::sendDestroyTiles(engine::Vec2i tilepos, int radius, int strength) {
  sendPacketMulticast(destroyTile, Json{{"tilepos", {tilepos.x, tilepos.y}}, {"radius", radius}, {"strength", strength}},
                      RELIABLE);
}

void Multiplayer::sendDebrisCollision(const Json& debrisArray) { sendPacketMulticast(debris, debrisArray, RELIABLE); }

// Asks the host to build and creates nothing here. receiveBuild() on the host checks the kind of
// thing and its distance from the sender before it creates the entity.
void Multiplayer::sendBuild(const Record& entityData, engine::Vec2 pos) {
  sendPacketToHost(build, Json{{"systemName", entityData.system}, {"dataName", entityData.pan}, {"position", {pos.x, pos.y}}},
                   RELIABLE);
}

void Multiplayer::sendSetBlocks(const TileBlocks& blocks) {
  // A flat list in which each tile is followed by its block's name. Clearing tile (4, 7) is sent
  // as [4, 7] and then an empty name, which the receiver turns into a null block.
  Json list = Json::array();
  for (const auto& [tile, block] : blocks) {
    list.push_back(Json::array({tile.x, tile.y}));
    list.push_back(block ? block->pan : std::string());
  }
  sendPacketMulticast(setBlocks, Json{{"blocks", std::move(list)}}, RELIABLE);
}

void Multiplayer::sendCreateEntity(int oid, Record& data, engine::Vec2 pos, const Json& dataDic) {
  sendPacketMulticast(createEntity,
                      Json{{"oid", oid}, {"systemName", data.system}, {"dataName", data.pan}, {"position", {pos.x, pos.y}},
                           {"dataDic", dataDic.is_object() ? dataDic : Json::object()}},
                      RELIABLE);
}

// Reliable updates leave at once and one by one. The others wait in the buffers and go out
// together unreliably, so they suit values that a later update replaces.
void Multiplayer::sendUpdateEntity(int oid, const Json& content, bool reliable) {
  Json data{{"oid", oid}, {"c", content}};
  if (reliable) sendPacketMulticast(updateEntity, data, RELIABLE);
  else bufferPacketMulticast(updateEntity, data);
}

void Multiplayer::sendRemoveEntity(int oid) { sendPacketMulticast(removeEntity, Json{{"oid", oid}}, RELIABLE); }

void Multiplayer::sendChangeData(const std::string& dataType, const std::string& pan, const std::string& field,
                                 const Json& value) {
  sendPacketMulticast(changeData, Json{{"type", dataType}, {"pan", pan}, {"field", field}, {"val", value}}, RELIABLE);
}

TradeChangeSender Multiplayer::tradeChangeSender() {
  // The mode is tested when a trade changes, not when the callback is made, so one callback serves
  // single player and network games. It holds this object and must not be called after its
  // destruction.
  return [this](const TradeData& trade, std::string_view field, const Json& value) {
    if (isMultiplayerGame()) sendChangeData("Trade", trade.pan, std::string(field), value);
  };
}

// --- joining and leaving (host)

uint32_t Multiplayer::playerKey() {
  // Zero stands for no key, here and on the host. The key is looked for in memory, then in the
  // file, and made anew if neither has one.
  if (m_playerKey) return m_playerKey;
  const std::string& dir = m_globals.services.userDataDir;
  const std::string path = dir.empty() ? std::string() : engine::files::join(dir, "network_key");
  if (!path.empty())
    if (auto text = engine::files::readText(path)) {
      uint32_t k = 0;
      // Parsing stops at the first character that is no digit, so the line end written below does
      // no harm. The end pointer is not checked for that reason.
      auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), k);
      if (ec == std::errc() && k != 0) m_playerKey = k;
    }
  if (!m_playerKey) {
    std::random_device rd;
    // Zero is drawn again, since the host would take it for a client without a key.
    do m_playerKey = uint32_t(rd());
    while (m_playerKey == 0);
    // A failed write costs only the memory between runs: the key still holds until the program
    // ends, but the host will not know this player after the next start.
    if (!path.empty() && !engine::files::writeAtomic(path, std::to_string(m_playerKey) + "\n"))
      engine::Log::warn("The player key is not kept: " + path + " cannot be written");
  }
  return m_playerKey;
}

void Multiplayer::serverPlayerConnected(int64_t newPlayerId, uint32_t key) {
  // A client that comes while the host's own game is still starting waits for it: its
  // player needs the game scene, and it needs the game state.
  if (!dynamic_cast<GameRoot*>(m_gameRoot.get()) || (m_gameInstance && m_gameInstance->isStarting())) {
    engine::Log::info("Player " + std::to_string(newPlayerId) + " waits until the game has started");
    m_waitingConnections.emplace_back(newPlayerId, key);
    return;
  }
  engine::Log::info("New player connected: " + std::to_string(newPlayerId));
  // The code below indexes this value by string, which needs an object.
  if (!notConnectedPlayerStates.is_object()) notConnectedPlayerStates = Json::object();
  const std::string now = std::to_string(newPlayerId);
  if (key != 0) {
    // A returning player: its kept state moves to its new id (never while the old id
    // still plays, so a copied key takes nothing from anyone). The key is known from this
    // run, or from the state a loaded save kept with it.
    auto it = m_keyIds.find(key);
    std::optional<std::string> was;
    if (it != m_keyIds.end() && it->second != newPlayerId && !playerById(it->second) &&
        notConnectedPlayerStates.contains(std::to_string(it->second)))
      was = std::to_string(it->second);
    if (!was) was = keptStateWithKey(key);
    if (was && *was != now) {
      // The state already kept under the new id may belong to another key. It has to move away
      // first, or the assignment below would overwrite it. Example: key 77 played as player 1 and
      // returns as player 3; a state "3" marked with key 9 is parked, then "1" becomes "3".
      parkForeignState(now, key);
      Json state = std::move(notConnectedPlayerStates[*was]);
      notConnectedPlayerStates.erase(*was);
      notConnectedPlayerStates[now] = std::move(state);
      engine::Log::info("Player " + now + " comes back (was player " + *was + ")");
    }
    // While another connected player holds this key, the entry stays with that player, and the
    // newcomer is not recorded under it.
    if (it == m_keyIds.end() || !playerById(it->second)) m_keyIds[key] = newPlayerId;
  }
  // A state kept under this id that another machine's key marks is not the newcomer's.
  parkForeignState(now, key);
  // Listeners hear of the newcomer before its player exists in the game.
  serverPlayerConnectedSignal.emit(newPlayerId);
  const Json* saved = json::find(notConnectedPlayerStates, std::to_string(newPlayerId));
  if (saved && !saved->is_object()) saved = nullptr;
  // A copy, so that the state given to createPlayer() does not depend on notConnectedPlayerStates
  // staying unchanged during the call.
  const Json keep = saved ? *saved : Json();
  engine::Node* body = createPlayer(false, newPlayerId, saved ? &keep : nullptr);
  auto* p = dynamic_cast<Player*>(body);
  if (p) {
    // The others get the complete state because they have nothing yet that a partial one could
    // build on. The newcomer is left out; it gets the whole game state below.
    sendPacketMulticast(playerConnected, Json{{"playerId", newPlayerId}, {"playerState", p->state().getState(true)}},
                        RELIABLE, {newPlayerId});
  }
  sendGameState(newPlayerId);
}

// Searches the map by its value, since m_keyIds leads from key to player id. Nothing is returned
// for a player who came without a key.
std::optional<uint32_t> Multiplayer::playerKeyOf(int64_t playerId) const {
  for (const auto& [key, id] : m_keyIds)
    if (id == playerId) return key;
  return std::nullopt;
}

// Marks the states of players who are present with their keys, so that after loading such a save
// keptStateWithKey() can find them although m_keyIds starts empty. Entries that are missing or no
// objects are left alone.
void Multiplayer::addPlayerKeys(Json& savedStates) const {
  if (!savedStates.is_object()) return;
  for (const auto& [key, id] : m_keyIds) {
    if (!playerById(id)) continue;  // an absent player's state carries its key already
    const std::string at = std::to_string(id);
    if (savedStates.contains(at) && savedStates[at].is_object()) savedStates[at]["network_key"] = key;
  }
}

// Finds the kept state marked with this key. The key must not be zero, because an unmarked state
// also reads as zero here. States whose id is in play are passed over, as a player's entry is not
// removed when the player joins.
std::optional<std::string> Multiplayer::keptStateWithKey(uint32_t key) const {
  if (!notConnectedPlayerStates.is_object()) return std::nullopt;
  for (const auto& [id, state] : notConnectedPlayerStates.items()) {
    const std::optional<int64_t> pid = idOf(Json(id));
    if (json::get<int64_t>(state, "network_key", 0) == int64_t(key) && !(pid && playerById(*pid))) return id;
  }
  return std::nullopt;
}

void Multiplayer::parkForeignState(const std::string& id, uint32_t key) {
  if (!notConnectedPlayerStates.is_object() || !notConnectedPlayerStates.contains(id)) return;
  const int64_t owner = json::get<int64_t>(notConnectedPlayerStates[id], "network_key", 0);
  // A state without a mark, or with the newcomer's own key, stays where it is.
  if (owner == 0 || owner == int64_t(key)) return;
  // Takes the first id from PARKED_IDS upward that neither a kept state nor a player uses. The
  // state keeps its network_key, by which serverPlayerConnected() finds it again when its owner
  // returns.
  int64_t spare = PARKED_IDS;
  while (notConnectedPlayerStates.contains(std::to_string(spare)) || playerById(spare)) ++spare;
  Json state = std::move(notConnectedPlayerStates[id]);
  notConnectedPlayerStates.erase(id);
  notConnectedPlayerStates[std::to_string(spare)] = std::move(state);
  engine::Log::info("The kept state of player " + id + " belongs to another machine; kept as player " +
                    std::to_string(spare) + " until it comes back");
}

void Multiplayer::serverPlayerDisconnected(int64_t playerId) {
  // A client may leave while it still waits for the host's game; left on the list, it would get a
  // player later without being there.
  std::erase_if(m_waitingConnections, [&](const auto& w) { return w.first == playerId; });
  Player* p = playerById(playerId);
  engine::Log::info("Player disconnected: " + std::to_string(playerId));
  m_unreliableBuffer.erase(playerId);
  // A client that never got a player has nothing to keep or to announce.
  if (!p || p == localPlayer()) return;
  // The state has to be read before remove() takes the player out of the game. The key goes in
  // with it, so that the owner can claim it under another id.
  Json kept = p->state().getSaveState();
  if (std::optional<uint32_t> key = playerKeyOf(playerId)) kept["network_key"] = *key;
  notConnectedPlayerStates[std::to_string(playerId)] = std::move(kept);
  p->remove();
  sendPacketMulticast(playerDisconnected, Json{{"playerId", playerId}}, RELIABLE, {playerId});
}

// --- receiving

bool Multiplayer::fromHost(int64_t sender) const { return !isHost() && hostId >= 0 && sender == hostId; }

void Multiplayer::refuse(int type, int64_t sender, const std::string& why) {
  ++refusedPackets;
  // Handlers that are not given the sender pass -1, and the one noted by dispatch() is named in
  // the log instead.
  if (sender < 0) sender = m_sender;
  engine::Log::warn(std::string("Packet ") + typeName(type) + " from player " + std::to_string(sender) +
                    " refused: " + why);
}

void Multiplayer::receivePacket(const Json& packet, int64_t sender) {
  const Json* t = json::find(packet, "type");
  const std::optional<int> type = t ? json::as<int>(*t) : std::nullopt;
  // The range is checked before the type is used anywhere, so the code below can rely on a valid
  // number.
  if (!type || *type < 0 || *type >= PTYPE_COUNT) {
    refuse(-1, sender, "no packet type");
    return;
  }
  static const Json none;
  const Json* dp = json::find(packet, "data");
  const Json& data = dp ? *dp : none;
  if (!isConnected) {
    // While joining, the game state is acted on at once and everything else waits, because the
    // world those packets change does not exist yet. The sender is queued too, so that the replay
    // runs the same checks as a direct arrival.
    if (*type == gameState) {
      receiveGameState(data, sender);
      return;
    }
    if (m_packetQueue.size() >= MAX_QUEUED_PACKETS) {
      refuse(*type, sender, "the queue before the game state is full");
      return;
    }
    m_packetQueue.push_back({packet, sender});
    return;
  }
  dispatch(*type, data, sender, false);
}

void Multiplayer::dispatch(int type, const Json& data, int64_t sender, bool inBuffer) {
  // Updates from a buffer come through here as well, so packing a host-only packet into a buffer
  // does not get it past this test.
  if (hostOnly(type) && !fromHost(sender)) {
    refuse(type, sender, "only the host sends it");
    return;
  }
  m_sender = sender;
  try {
    switch (type) {
      case buffer:
        // Refusing this limits the recursion between dispatch() and receiveBuffer() to one level.
        if (inBuffer) refuse(type, sender, "a buffer inside a buffer");
        else receiveBuffer(data, sender);
        return;
      case playerConnected: receivePlayerConnected(data); return;
      case playerDisconnected: receivePlayerDisconnected(data); return;
      case playerState: receivePlayerState(data, sender); return;
      case playerStates: receivePlayerStates(data); return;
      case gameState: return;  // a connected game is not started again
      case gameSync: receiveGameSync(data); return;
      case destroyTile: receiveDestroyTile(data); return;
      case debris: receiveDebris(data); return;
      case build: receiveBuild(data, sender); return;
      case setBlocks: receiveSetBlocks(data); return;
      case createEntity: receiveCreateEntity(data); return;
      case updateEntity: receiveUpdateEntity(data, sender); return;
      case removeEntity: receiveRemoveEntity(data); return;
      case changeData: receiveChangeData(data); return;
    }
  } catch (const std::exception& e) {
    // The handlers read through accessors that do not throw; this only keeps a mistake
    // from ending the game.
    refuse(type, sender, std::string("handler failed: ") + e.what());
  }
}

void Multiplayer::receiveGameState(const Json& state, int64_t sender) {
  // A second game state that arrives while the first is starting is ignored without being counted
  // as refused.
  if (!m_joining || m_awaitingStart) return;
  // Checked here because this packet arrives before the game is connected and so does not pass
  // through dispatch().
  if (sender != hostId || hostId < 0) {
    refuse(gameState, sender, "only the host sends it");
    return;
  }
  const Json& world = json::object(state, "world");
  const std::string gameName = json::get(world, "gameName", "");
  const std::string scenarioName = json::get(world, "scenario", "");
  const int64_t seed = json::get<int64_t>(world, "seed", 0);
  const std::optional<int64_t> playerid = [&]() -> std::optional<int64_t> {
    const Json* v = json::find(state, "playerid");
    return v ? idOf(*v) : std::nullopt;
  }();
  if (!state.is_object() || !playerid || *playerid < 0) {
    joinFailed("The host sent a broken game state");
    return;
  }
  Record* scenario = m_gameInstance ? m_gameInstance->findScenario(scenarioName) : nullptr;
  if (!scenario) {
    joinFailed("The host's scenario '" + scenarioName.substr(0, 60) + "' is not loaded here");
    return;
  }
  engine::Log::info("Game state received: game '" + gameName.substr(0, 60) + "', player id " + std::to_string(*playerid));
  // Set before startGame(), since the started signal may come during that call, and its handler
  // acts only while this flag is set.
  m_awaitingStart = true;
  if (!m_gameInstance->startGame(*playerid, false, gameName, scenario, seed, state)) {
    joinFailed("The host's game cannot start here");
  }
}

void Multiplayer::startedFromGameState() {
  m_awaitingStart = false;
  m_joining = false;
  // Has to be set before the replay; otherwise receivePacket() would put each packet back into the
  // queue.
  isConnected = true;
  engine::Log::info("Multiplayer: joined the game; replaying " + std::to_string(m_packetQueue.size()) +
                    " queued packet(s)");
  std::deque<Queued> queue;
  // The loop runs over a local queue, because a replayed packet may end the session, and reset()
  // clears the member.
  queue.swap(m_packetQueue);
  for (const Queued& q : queue) receivePacket(q.packet, q.sender);
}

namespace {

bool areaGenerated(TileMaps& maps, engine::Vec2i tile, int radius) {
  TileMapChunks* chunks = maps.tilemapchunks();
  // Without a chunk layer there is nothing to wait for, so the area counts as ready.
  if (!chunks) return true;
  // Checks the chunks from corner to corner of the square around the tile: radius 3 at tile (10,
  // 10) covers tiles 7 to 13 on both axes, and one missing or unfinished chunk among them makes
  // the answer false.
  const engine::Vec2i lo = chunkcoords::chunkOfTile(tile - engine::Vec2i{radius, radius});
  const engine::Vec2i hi = chunkcoords::chunkOfTile(tile + engine::Vec2i{radius, radius});
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y) {
      const chunkData* c = chunks->findChunk({x, y});
      if (!c || c->state != ChunkState::GENERATED) return false;
    }
  return true;
}

bool overlaps(engine::Vec2i a, int ra, engine::Vec2i b, int rb) {
  // With radii 2 and 1 the reach is 5: centres five tiles apart on an axis still overlap, six
  // apart do not. The sums are done in 64 bits so that far tiles cannot overflow.
  const int64_t reach = int64_t(ra) + rb + 2;  // the growth above a blasted column too
  return std::llabs(int64_t(a.x) - b.x) <= reach && std::llabs(int64_t(a.y) - b.y) <= reach;
}

}  // namespace

// True if an earlier change near this place is still waiting. The new one must then wait too, even
// if its own chunks are ready, or the two would be applied in the wrong order.
bool Multiplayer::waitsBehindPending(engine::Vec2i tile, int radius) const {
  for (const PendingDestroy& p : m_pendingDestroys)
    if (overlaps(p.tile, p.radius, tile, radius)) return true;
  return false;
}

void Multiplayer::keepPending(engine::Vec2i tile, int radius, bool isDebris, Json data) {
  // The limit bounds the memory that changes to chunks never generated here can take; the price is
  // that the oldest change is lost.
  if (m_pendingDestroys.size() >= MAX_PENDING_DESTROYS) {
    engine::Log::warn("Too many tile changes wait for their chunks; the oldest is dropped");
    m_pendingDestroys.pop_front();
  }
  m_pendingDestroys.push_back({tile, radius, isDebris, std::move(data)});
}

void Multiplayer::receiveDestroyTile(const Json& data) {
  TileMaps* maps = tileMaps();
  if (!maps) return;
  const Json& pos = json::array(data, "tilepos");
  const int64_t x = json::at<int64_t>(pos, 0, INT64_MIN), y = json::at<int64_t>(pos, 1, INT64_MIN);
  const int64_t radius = json::get<int64_t>(data, "radius", -1);
  const int64_t limit = int64_t(chunkcoords::kMaxChunkCoord) * chunkcoords::CHUNKSIZE;
  // The two comparisons with INT64_MIN have to come first: it marks a missing coordinate, and
  // std::llabs is undefined for it. After this test the values are cast to int.
  if (x == INT64_MIN || y == INT64_MIN || std::llabs(x) > limit || std::llabs(y) > limit || radius < 0 ||
      radius > TileHits::MAX_BLAST_RADIUS) {
    maps->receiveDestroyTiles(data, true);  // refuses it, with its reason
    return;
  }
  const engine::Vec2i tile{int(x), int(y)};
  if (!waitsBehindPending(tile, int(radius)) && areaGenerated(*maps, tile, int(radius))) {
    maps->receiveDestroyTiles(data, true);
    return;
  }
  keepPending(tile, int(radius), false, data);
}

void Multiplayer::receiveDebris(const Json& data) {
  TileMaps* maps = tileMaps();
  if (!maps) return;  // before the tile layers exist, as the host meant: nothing lands
  if (!data.is_array() || data.size() > TileHits::MAX_DEBRIS_PER_MESSAGE) {
    maps->receiveDebrisCollision(data, true);  // refuses or cuts it, with its reason
    return;
  }
  // One message may hit ready and unready places. Ready entries are collected and applied in one
  // call, while the others are kept one by one and wait for their own chunks.
  Json now = Json::array();
  for (const Json& e : data) {
    static const Json none;
    const std::optional<engine::Vec2> pos = position(e.is_array() && !e.empty() ? e[0] : none);
    if (!pos) {
      now.push_back(e);  // skipped there, with the count of broken entries
      continue;
    }
    const engine::Vec2i tile = chunkcoords::tileOf(*pos);
    // An entry kept earlier in this loop already counts as pending, so a later one near it waits
    // behind it. The kept entry is wrapped in an array, the form receiveDebrisCollision() is given
    // elsewhere.
    if (!waitsBehindPending(tile, 1) && areaGenerated(*maps, tile, 1)) now.push_back(e);
    else keepPending(tile, 1, true, Json::array({e}));
  }
  if (!now.empty()) maps->receiveDebrisCollision(now, true);
}

void Multiplayer::applyPendingDestroys() {
  TileMaps* maps = tileMaps();
  if (!maps || m_pendingDestroys.empty()) return;
  std::deque<PendingDestroy> waiting;
  // Goes through the changes from oldest to newest. If A still waits for a chunk, B that overlaps
  // A waits as well, while C elsewhere is applied now. The rest keeps its order for the next
  // frame.
  for (PendingDestroy& p : m_pendingDestroys) {
    bool behind = false;
    for (const PendingDestroy& w : waiting) behind = behind || overlaps(w.tile, w.radius, p.tile, p.radius);
    if (behind || !areaGenerated(*maps, p.tile, p.radius)) {
      waiting.push_back(std::move(p));
    } else if (p.debris) {
      maps->receiveDebrisCollision(p.data, true);
    } else {
      maps->receiveDestroyTiles(p.data, true);
    }
  }
  m_pendingDestroys.swap(waiting);
}

void Multiplayer::receiveBuffer(const Json& data, int64_t sender) {
  // A wrong shape or too many items refuse the whole buffer, as its pairs cannot be relied on; an
  // item with a bad type is refused alone, and the rest still runs.
  if (!data.is_array() || data.size() % 2 != 0) {
    refuse(buffer, sender, "not a list of type and data pairs");
    return;
  }
  if (data.size() / 2 > MAX_BUFFER_ITEMS) {
    refuse(buffer, sender, std::to_string(data.size() / 2) + " updates in one buffer");
    return;
  }
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const std::optional<int> type = json::as<int>(data[i]);
    if (!type || *type < 0 || *type >= PTYPE_COUNT) {
      refuse(buffer, sender, "an update without a packet type");
      continue;
    }
    dispatch(*type, data[i + 1], sender, true);
  }
}

void Multiplayer::receivePlayerConnected(const Json& data) {
  const Json* idv = json::find(data, "playerId");
  const std::optional<int64_t> id = idv ? idOf(*idv) : std::nullopt;
  if (!id) {
    refuse(playerConnected, hostId, "no player id");
    return;
  }
  Player* local = localPlayer();
  // An announcement for the local player or for one already present changes nothing, so a repeated
  // packet does not create a second player.
  if ((local && local->id == *id) || playerById(*id)) return;
  const Json* st = json::find(data, "playerState");
  createPlayer(false, *id, st && st->is_object() ? st : nullptr);
  m_globals.tree().setPaused(false);
}

void Multiplayer::receivePlayerDisconnected(const Json& data) {
  const Json* idv = json::find(data, "playerId");
  const std::optional<int64_t> id = idv ? idOf(*idv) : std::nullopt;
  Player* p = id ? playerById(*id) : nullptr;
  if (p && p != localPlayer()) p->remove();
  // Done even if no such player is found, so that no updates go on collecting for an id that has
  // left.
  if (id) m_unreliableBuffer.erase(*id);
}

void Multiplayer::receivePlayerState(const Json& data, int64_t sender) {
  const Json* idv = json::find(data, "playerId");
  const std::optional<int64_t> id = idv ? idOf(*idv) : std::nullopt;
  // The sender comes from the transport and not from the packet, so a player can change no state
  // but their own.
  if (!id || *id != sender) {
    refuse(playerState, sender, "it speaks for another player");
    return;
  }
  Player* p = playerById(*id);
  const Json* st = json::find(data, "playerState");
  // A state may arrive before its player is created or after it has left; it is dropped without a
  // warning.
  if (!p || p == localPlayer() || !st || !st->is_object()) return;
  p->state().setState(*st, false);
}

// Takes the states of several players at once, keyed by id. There is no comparison with the sender
// because dispatch() lets this type through from the host alone. The local player is left out, so
// its own state is not set back.
void Multiplayer::receivePlayerStates(const Json& data) {
  const Json& states = json::object(data, "playerStates");
  for (const auto& [key, st] : states.items()) {
    const std::optional<int64_t> id = idOf(Json(key));
    Player* p = id ? playerById(*id) : nullptr;
    if (p && p != localPlayer() && st.is_object()) p->state().setState(st, false);
  }
}

void Multiplayer::receiveGameSync(const Json& data) {
  const double t = json::at<double>(data, 0, NAN);
  // A NAN or negative clock is refused, since the value replaces the game's time directly.
  if (!std::isfinite(t) || t < 0) {
    refuse(gameSync, hostId, "no clock value");
    return;
  }
  m_globals.timeSinceStart = t;
}

void Multiplayer::receiveBuild(const Json& data, int64_t sender) {
  // A client ignores build requests; it learns of entities through createEntity.
  if (!isHost()) return;
  const std::string system = json::get(data, "systemName", "");
  const std::string name = json::get(data, "dataName", "");
  static const Json none;
  const Json* pv = json::find(data, "position");
  const std::optional<engine::Vec2> pos = position(pv ? *pv : none);
  if (system != "Machine" && system != "Construct" && system != "Vehicle") {
    refuse(build, sender, "'" + system.substr(0, 40) + "' is nothing a player builds");
    return;
  }
  Player* builder = playerById(sender);
  // The distance is measured from where the host has the sender's player, and nothing in the
  // packet can change whose position is used.
  if (!pos || !builder || builder->globalPosition().distanceTo(*pos) > BUILD_REACH) {
    refuse(build, sender, "the place is not near the builder");
    return;
  }
  Record* rec = m_globals.services.findData ? m_globals.services.findData(system, name) : nullptr;
  if (!rec) {
    engine::Log::warn("Build of '" + name.substr(0, 60) + "' skipped: no such " + system);
    return;
  }
  // The id is -1 here, while receiveCreateEntity() passes on the id that the host has chosen.
  m_globals.createEntity(rec, *pos, Json{{"build", true}}, -1);
}

void Multiplayer::receiveSetBlocks(const Json& data) {
  const Json& list = json::array(data, "blocks");
  // A list of odd length or above the limit is refused whole, whereas a single tile out of range
  // is skipped and counted below.
  if (list.size() % 2 != 0 || list.size() / 2 > MAX_SET_BLOCKS) {
    refuse(setBlocks, -1, "not a bounded list of tile and block pairs");
    return;
  }
  TileMaps* maps = tileMaps();
  if (!maps) return;
  const int64_t limit = int64_t(chunkcoords::kMaxChunkCoord) * chunkcoords::CHUNKSIZE;
  TileBlocks blocks;
  size_t skipped = 0;
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    const int64_t x = json::at<int64_t>(list[i], 0, INT64_MIN), y = json::at<int64_t>(list[i], 1, INT64_MIN);
    if (x == INT64_MIN || y == INT64_MIN || std::llabs(x) > limit || std::llabs(y) > limit) {
      ++skipped;
      continue;
    }
    const std::string name = json::as<std::string>(list[i + 1]).value_or("");
    Record* rec = name.empty() || !m_globals.services.findData ? nullptr : m_globals.services.findData("Block", name);
    // The cast gives null for an empty name, an unknown name or a record that is no block, and the
    // tile is then passed on with a null block. If a tile occurs twice, the later pair wins.
    blocks[{int(x), int(y)}] = dynamic_cast<const BlockData*>(rec);
  }
  if (skipped) engine::Log::warn("setBlocks: " + std::to_string(skipped) + " tile position(s) out of range skipped");
  maps->setBlocks(blocks, {}, {}, false);
}

void Multiplayer::receiveCreateEntity(const Json& data) {
  const int64_t oid = json::get<int64_t>(data, "oid", -1);
  static const Json none;
  const Json* pv = json::find(data, "position");
  const std::optional<engine::Vec2> pos = position(pv ? *pv : none);
  // The upper bound is checked before the id is cast to int and used as a slot number.
  if (oid < 0 || oid >= int64_t(Globals::MAX_ENTITY_SLOTS) || !pos) {
    refuse(createEntity, hostId, "bad object id or position");
    return;
  }
  const std::string system = json::get(data, "systemName", "");
  const std::string name = json::get(data, "dataName", "");
  Record* rec = m_globals.services.findData && !system.empty() ? m_globals.services.findData(system, name) : nullptr;
  if (!rec) {
    engine::Log::warn("Entity '" + name.substr(0, 60) + "' of '" + system.substr(0, 40) + "' is not loaded; not created");
    return;
  }
  // Comes up when a queued packet names an entity that the game state has already brought, or when
  // a packet is repeated.
  if (m_globals.getEntity(int(oid))) return;  // already there
  m_globals.createEntity(rec, *pos, json::object(data, "dataDic"), int(oid));
}

void Multiplayer::receiveUpdateEntity(const Json& data, int64_t sender) {
  const int64_t oid = json::get<int64_t>(data, "oid", -1);
  // Updates may arrive before their entity exists here or after it is gone, so an unknown id is no
  // reason for a refusal.
  if (oid < 0 || oid >= int64_t(m_globals.entities.size())) return;
  engine::Node* e = m_globals.entities[size_t(oid)].get();
  auto* st = e ? findOperation<StatefulEntity>(e) : nullptr;
  const Json* c = json::find(data, "c");
  if (!c) return;
  // A state that names its player (the port's) is checked against the sender by the entity.
  if (auto* ps = e ? findOperation<PeerStatefulEntity>(e) : nullptr) {
    ps->setPeerState(*c, sender);
    return;
  }
  if (!st) return;
  // A creature (any state the host alone decides) is checked here, before the entity sees it.
  if (st->hostOwnedState() && !fromHost(sender)) {
    refuse(updateEntity, sender, "entity " + std::to_string(oid) + " is the host's to update");
    return;
  }
  st->setState(*c);
}

void Multiplayer::receiveRemoveEntity(const Json& data) {
  const int64_t oid = json::get<int64_t>(data, "oid", -1);
  if (oid < 0 || oid >= int64_t(m_globals.entities.size())) return;
  // An empty slot is ignored, so removing an entity twice does nothing the second time.
  if (engine::Node* e = m_globals.entities[size_t(oid)].get()) m_globals.removeEntity(e);
}

void Multiplayer::receiveChangeData(const Json& data) {
  const std::string type = json::get(data, "type", "");
  const std::string pan = json::get(data, "pan", "");
  const std::string field = json::get(data, "field", "");
  // Only a trade's lock is shared; any other field would let a peer rewrite content.
  if (type != "Trade" || field != "locked") {
    refuse(changeData, -1, "only a trade's lock may change");
    return;
  }
  Record* rec = m_globals.services.findData ? m_globals.services.findData(type, pan) : nullptr;
  const Json* val = json::find(data, "val");
  // An unknown trade or a packet without a value changes nothing and is not counted as refused.
  if (rec && val) rec->changeData(field, *val);
}

// --- lookups

Player* Multiplayer::playerById(int64_t id) const { return dynamic_cast<Player*>(m_globals.getPlayer(id)); }

Player* Multiplayer::localPlayer() const { return dynamic_cast<Player*>(m_globals.localPlayer.get()); }

TileMaps* Multiplayer::tileMaps() const {
  // The node of the loaded scene is preferred. The one registered in the globals serves when the
  // scene had none, and null means that no tile layers exist yet.
  if (auto* t = dynamic_cast<TileMaps*>(m_tilemaps.get())) return t;
  return dynamic_cast<TileMaps*>(m_globals.tilemaps.get());
}

// --- figures

void Multiplayer::countSent(const std::string& type, size_t bytes) {
  // The first packet of a type creates its entry with zero counts.
  Count& c = sent[type];
  c.packets += 1;
  c.bytes += bytes;
}

void Multiplayer::countReceived(const std::string& type, size_t bytes) {
  Count& c = received[type];
  c.packets += 1;
  c.bytes += bytes;
}

// Builds the figures as JSON, with a total over all types in each direction. Without a local
// player local_id is null, so a reader must expect that before the game has started.
Json Multiplayer::report() const {
  auto counts = [](const std::map<std::string, Count>& m) {
    Json out = Json::object();
    uint64_t packets = 0, bytes = 0;
    for (const auto& [type, c] : m) {
      out[type] = Json{{"packets", c.packets}, {"bytes", c.bytes}};
      packets += c.packets;
      bytes += c.bytes;
    }
    out["total"] = Json{{"packets", packets}, {"bytes", bytes}};
    return out;
  };
  Json ids = Json::array();
  for (const auto& [id, ref] : m_globals.players) ids.push_back(id);
  const Player* local = localPlayer();
  return Json{{"mode", modeName(MultiplayerGameMode)},
              {"local_id", local ? Json(local->id) : Json()},
              {"host_id", hostId},
              {"connected", isConnected},
              {"player_ids", ids},
              {"listen", listenAddresses},
              {"sent", counts(sent)},
              {"received", counts(received)},
              {"refused", refusedPackets}};
}

}  // namespace game
