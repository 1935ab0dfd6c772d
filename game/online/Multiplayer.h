#pragma once
// The multiplayer core: whether this game is single-player, a host or a client; the
// packets that cross the network (their senders and handlers); the 20 Hz player states,
// the buffered unreliable updates per recipient and the host's clock sync; joining (a
// client holds every packet back until the host's game state has started its game, then
// replays them in order) and leaving (the state of a player who left is kept for its
// return).
//
// Every packet is untrusted: the transport stamps who sent it (the host stamps relayed
// ones), world and player-table packets are taken only from the host, a player speaks
// only for itself, a build names only buildable systems near the builder, and a handler
// reads through the never-throwing accessors, so a value of the wrong type is skipped
// with a log line.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/net/NetHost.h"
#include "game/content/BlockData.h"
#include "game/content/TradeData.h"
#include "game/online/Transport.h"
#include "game/session/SessionNetwork.h"

namespace engine {
class Node;
}

namespace game {

class Debug;
class GameInstance;
class Globals;
class Player;
class TileMaps;

class Multiplayer : public SessionNetwork {
 public:
  enum PACKET_SEND_TYPE { UNRELIABLE = 0, UNRELIABLE_NO_DELAY = 1, RELIABLE = 2, RELIABLE_BUFFERING = 3 };
  enum PTYPE {
    buffer = 0,
    playerConnected = 1,
    playerDisconnected = 2,
    playerState = 3,
    playerStates = 4,
    gameState = 5,
    gameSync = 6,
    destroyTile = 7,
    debris = 8,
    build = 9,
    setBlocks = 10,
    createEntity = 11,
    updateEntity = 12,
    removeEntity = 13,
    changeData = 14,
  };
  static constexpr int PTYPE_COUNT = 15;
  static const char* typeName(int type);

  static constexpr int DEFAULT_PORT = 8910;
  static constexpr size_t MAX_CLIENTS = 4;
  static constexpr double TICK = 1.0 / 20;
  static constexpr double SYNC = 1.0;
  // Every this many player states, one is complete (the others carry changes only).
  static constexpr int STATES_PER_COMPLETE = 20;
  // A join that has not started its game by then gives up with a message.
  static constexpr double JOIN_TIMEOUT = 30.0;
  // Bounds on what one peer can make us hold or do.
  static constexpr size_t MAX_QUEUED_PACKETS = 20000;
  static constexpr size_t MAX_BUFFER_ITEMS = 4096;   // pairs in one buffer packet
  static constexpr size_t MAX_SET_BLOCKS = 4096;     // tiles in one setBlocks packet
  static constexpr float BUILD_REACH = 400;          // pixels from the builder
  // Tile destructions waiting for their chunks to be generated here, at most.
  static constexpr size_t MAX_PENDING_DESTROYS = 1024;

  explicit Multiplayer(Globals& globals);
  ~Multiplayer() override;
  Multiplayer(const Multiplayer&) = delete;
  Multiplayer& operator=(const Multiplayer&) = delete;
  // The session flow and the debug text (on-screen lines); set by the App after boot.
  void attach(GameInstance* gameInstance, Debug* debug);

  // --- SessionNetwork
  int mode() const override { return MultiplayerGameMode; }
  void hostGame(const std::string& gameName, int mode, const engine::Json& settings) override;
  // "HOST" or "HOST:PORT" (PORT 1 to 65535; without one `defaultPort`): false for anything else.
  static bool splitHostPort(const std::string& address, uint16_t defaultPort, std::string& host, uint16_t& port);
  void joinGame(const std::string& address, int mode) override;
  void reset() override;
  void onGameSceneLoaded() override;
  engine::Node* createPlayer(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state) override;
  void sendCreateEntity(int oid, Record& data, engine::Vec2 position, const engine::Json& dataDic) override;
  void sendRemoveEntity(int oid) override;

  // --- state
  int MultiplayerGameMode = SINGLEPLAYER;
  int64_t hostId = -1;
  bool isConnected = false;
  bool connected() const { return isConnected; }
  // Saved states of players who are not connected, by id as text, for when they connect;
  // written into every save.
  engine::Json notConnectedPlayerStates = engine::Json::object();
  engine::Signal<int64_t> serverPlayerConnectedSignal;
  Transport* transport() const { return m_transport.get(); }
  size_t queuedPackets() const { return m_packetQueue.size(); }
  size_t bufferedItems(int64_t playerId) const;
  // Tile destructions and debris landings waiting for their chunks.
  size_t pendingDestroys() const { return m_pendingDestroys.size(); }
  double cumulativeTime = 0, nextTickTime = 0, nextSyncTime = 0.02;
  // The port `hostGame` listens on and `joinGame` connects to: "--port N" of the game's
  // command line, else this.
  int port = DEFAULT_PORT;
  int gamePort() const;
  // Where a host can be reached ("ADDRESS:PORT"), once hosting.
  std::vector<std::string> listenAddresses;

  // Builds the player bodies (the App sets it); unset, no player is made.
  std::function<engine::Node*(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state)> playerFactory;
  // The network the direct transport opens (ENet unless a test gives its own).
  std::function<std::unique_ptr<engine::net::NetHost>(uint16_t port, size_t maxClients, std::string* error)> listenNet;
  // `hello`: this machine's player key (playerKey), which the host hears on connection.
  std::function<std::unique_ptr<engine::net::NetHost>(const std::string& ip, uint16_t port, uint32_t hello,
                                                      std::string* error)>
      connectNet;

  // --- addressing
  void sendPacket(int64_t playerId, int type, const engine::Json& data, int sendType);
  void sendPacketToHost(int type, const engine::Json& data, int sendType);
  void sendPacketMulticast(int type, const engine::Json& data, int sendType, const std::vector<int64_t>& exceptIds = {});
  void bufferPacketMulticast(int type, const engine::Json& data);

  // --- senders
  void sendPlayerState();
  void sendGameState(int64_t playerId);
  void sendDestroyTiles(engine::Vec2i tilepos, int radius, int strength) override;
  void sendDebrisCollision(const engine::Json& debrisArray);
  void sendBuild(const Record& entityData, engine::Vec2 buildingPosition);
  void sendSetBlocks(const TileBlocks& blocks);
  void sendUpdateEntity(int oid, const engine::Json& content, bool reliable = false) override;
  void sendChangeData(const std::string& dataType, const std::string& pan, const std::string& field,
                      const engine::Json& value);
  // What a trade's lock change hands on (TradeData::setLocked and setTradesLock take it):
  // a changeData to the other players, in a network game only.
  TradeChangeSender tradeChangeSender();

  // --- from the transport
  // A packet that `sender` sent (the transport's stamp, never the packet's claim).
  void receivePacket(const engine::Json& packet, int64_t sender);
  // `key`: the player key the client connected with (0: none). A key that belonged to a
  // player who left this game brings that player's kept state to the new id.
  void serverPlayerConnected(int64_t playerId, uint32_t key = 0);
  // This machine's player key: made once at random and kept in "network_key" of the user
  // data folder, so the host of a game knows a player who comes back.
  uint32_t playerKey();
  // Host: the key the player of that id connected with.
  std::optional<uint32_t> playerKeyOf(int64_t playerId) const;
  // Host, for a save: each connected player's key goes into its saved state (as
  // "network_key", which the states of absent players carry already), so a host that loads
  // the save knows its players again when they come back under new ids.
  void addPlayerKeys(engine::Json& savedStates) const;
  // Where a kept state that belongs to another machine than the newcomer's is moved
  // (direct-transport ids stay below it).
  static constexpr int64_t PARKED_IDS = int64_t(1) << 32;
  void serverPlayerDisconnected(int64_t playerId);
  void setHostId(int64_t value) { hostId = value; }
  void closeSession(const std::string& message);
  // The client's connection attempt failed or timed out, or the host refused it.
  void joinFailed(const std::string& message);
  // The host went away.
  void hostLost();

  // --- the loop (a driver node calls these; tests may call them directly)
  void physicsStep(double delta);
  void frame(double delta);

  // --- figures for the run report
  struct Count {
    uint64_t packets = 0, bytes = 0;
  };
  std::map<std::string, Count> sent, received;
  void countSent(const std::string& type, size_t bytes);
  void countReceived(const std::string& type, size_t bytes);
  uint64_t refusedPackets = 0;
  // {"mode", "local_id", "host_id", "connected", "player_ids", "sent", "received", "refused"}.
  engine::Json report() const;

 private:
  struct Queued {
    engine::Json packet;
    int64_t sender;
  };
  void dispatch(int type, const engine::Json& data, int64_t sender, bool inBuffer);
  void refuse(int type, int64_t sender, const std::string& why);
  bool fromHost(int64_t sender) const;
  void receiveGameState(const engine::Json& state, int64_t sender);
  void startedFromGameState();
  void receiveBuffer(const engine::Json& data, int64_t sender);
  void receivePlayerConnected(const engine::Json& data);
  void receivePlayerDisconnected(const engine::Json& data);
  void receivePlayerState(const engine::Json& data, int64_t sender);
  void receivePlayerStates(const engine::Json& data);
  void receiveGameSync(const engine::Json& data);
  void receiveBuild(const engine::Json& data, int64_t sender);
  void receiveSetBlocks(const engine::Json& data);
  void receiveCreateEntity(const engine::Json& data);
  void receiveUpdateEntity(const engine::Json& data, int64_t sender);
  void receiveRemoveEntity(const engine::Json& data);
  void receiveChangeData(const engine::Json& data);
  Player* playerById(int64_t id) const;
  Player* localPlayer() const;
  TileMaps* tileMaps() const;
  void retireTransport();
  // The host's tile destruction, now when this world has every chunk it touches, else
  // once it has (a destruction on tiles not generated yet would be lost). Later ones that
  // overlap a waiting one wait behind it, so the order on each tile stays the host's.
  void receiveDestroyTile(const engine::Json& data);
  // Debris landings likewise, each landing on its own.
  void receiveDebris(const engine::Json& data);
  bool waitsBehindPending(engine::Vec2i tile, int radius) const;
  void keepPending(engine::Vec2i tile, int radius, bool debris, engine::Json data);
  void applyPendingDestroys();
  static constexpr double SHOW_TEXT_SECONDS = 60;
  void showText(const std::string& text);
  // The id (as text) of the kept state saved with that key, for a player not playing now.
  std::optional<std::string> keptStateWithKey(uint32_t key) const;
  // Moves the kept state under `id` aside when it carries another key than `key`.
  void parkForeignState(const std::string& id, uint32_t key);

  Globals& m_globals;
  GameInstance* m_gameInstance = nullptr;
  Debug* m_debug = nullptr;
  engine::Ref<engine::Node> m_driver;
  engine::Ref<engine::Node> m_gameRoot;
  engine::Ref<engine::Node> m_tilemaps;
  std::unique_ptr<Transport> m_transport;
  // Transports left while they were delivering: freed at the next frame.
  std::vector<std::unique_ptr<Transport>> m_retired;
  std::deque<Queued> m_packetQueue;
  std::map<int64_t, engine::Json> m_unreliableBuffer;
  struct PendingDestroy {
    engine::Vec2i tile;
    int radius;
    bool debris;        // a list of landings for receiveDebrisCollision, else a destruction
    engine::Json data;
  };
  std::deque<PendingDestroy> m_pendingDestroys;
  bool m_joining = false;
  bool m_awaitingStart = false;
  double m_joinClock = 0;
  std::string m_joinAddress;
  int64_t m_sender = -1;  // of the packet being handled, for log lines
  std::map<uint32_t, int64_t> m_keyIds;  // host: player key -> the id it had last
  uint32_t m_playerKey = 0;
  std::vector<std::pair<int64_t, uint32_t>> m_waitingConnections;  // host: (id, key) before its game is up
  std::string m_failNextFrame;
  int m_statesSinceComplete = 0;
};

}  // namespace game
