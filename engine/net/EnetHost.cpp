/*
 * Turns ENet's events into NetEvents for one host, which is either a server with many peers or a
 * client whose single peer is SERVER_PEER. listenEnet and connectEnet build the ENet host and wrap
 * it in an EnetHost; the owner then calls poll() until it returns false. A server gives a new
 * client an id, kept both in the ENet peer's data pointer and in m_peers, and sends a welcome
 * packet; a client reports Connected only once that packet arrives. ENet has no thread of its own,
 * so queued packets wait for a poll() or flush().
 */
#include "engine/net/EnetHost.h"

#include <arpa/inet.h>
#include <cctype>
#include <enet/enet.h>

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

constexpr size_t kChannels = 2;  // 0 reliable, 1 unreliable

// Starts ENet once per process; a failure is remembered and not retried, so later calls return
// false too.
bool startEnet() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
    else Log::error("ENet could not start");
  });
  return ok;
}

class EnetHost : public NetHost {
 public:
  EnetHost(ENetHost* host, bool server, size_t maxClients) : m_host(host), m_server(server), m_maxClients(maxClients) {
    // Listening and connecting hosts are both built here, so the two ends compress alike; ENet
    // cannot read compressed packets without a matching coder.
    enet_host_compress_with_range_coder(m_host);
  }
  ~EnetHost() override {
    close();
    enet_host_destroy(m_host);
  }

  // Registered before the connection stands, so disconnect() can find the peer during an attempt;
  // send() refuses until ENet's state for it is connected.
  void setServerPeer(ENetPeer* p) { m_peers[SERVER_PEER] = p; p->data = nullptr; }

  bool isServer() const override { return m_server; }
  uint16_t port() const override { return m_server ? m_host->address.port : 0; }

  bool send(uint32_t peer, std::string_view bytes, Delivery d) override {
    if (m_closed) return false;
    auto it = m_peers.find(peer);
    if (it == m_peers.end() || it->second->state != ENET_PEER_STATE_CONNECTED) return false;
    const bool reliable = d == Delivery::Reliable;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (!packet) return false;
    // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
    // free.
    if (enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0) {
      enet_packet_destroy(packet);
      return false;
    }
    return true;
  }

  bool poll(NetEvent& out) override {
    if (m_closed) return false;
    ENetEvent ev;
    // Some ENet events yield no NetEvent, such as a client turned away, so the loop goes on to the
    // next one; returning false there would look like an empty queue.
    while (enet_host_service(m_host, &ev, 0) > 0) {
      if (translate(ev, out)) return true;
    }
    return false;
  }

  void flush() override {
    if (!m_closed) enet_host_flush(m_host);
  }

  void disconnect(uint32_t peer) override {
    auto it = m_peers.find(peer);
    if (it == m_peers.end()) return;
    // Packets already queued go out first, and the peer stays in m_peers until its disconnect
    // event is polled.
    enet_peer_disconnect_later(it->second, 0);
  }

  void close() override {
    if (m_closed) return;
    m_closed = true;
    // Walks ENet's own slots instead of m_peers, to reach turned-away clients that have no id as
    // well. enet_peer_disconnect_now raises no local event, so the owner gets no Disconnected for
    // its own close.
    for (size_t i = 0; i < m_host->peerCount; ++i) {
      ENetPeer* p = &m_host->peers[i];
      if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, 0);
    }
    enet_host_flush(m_host);
    m_peers.clear();
  }

  size_t peerCount() const override {
    size_t n = 0;
    for (const auto& [id, p] : m_peers)
      if (p->state == ENET_PEER_STATE_CONNECTED) ++n;
    return n;
  }

 private:
  // 0 stands for a peer without an id, which is why m_nextId starts at 1.
  static uint32_t idOf(const ENetPeer* p) { return uint32_t(reinterpret_cast<uintptr_t>(p->data)); }

  bool translate(ENetEvent& ev, NetEvent& out) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (!m_server) {
          // Connected for ENet; for us only once the server's welcome says it took us.
          enet_peer_timeout(ev.peer, 0, 0, 0);
          return false;
        }
        // The newcomer is not in m_peers yet: with m_maxClients 4 and four connected, 4 >= 4 turns
        // the fifth away.
        if (peerCount() >= m_maxClients) {
          // The extra slot exists only to say so: the client hears "full" at once
          // instead of waiting for a timeout.
          enet_peer_disconnect(ev.peer, uint32_t(RefuseReason::Full));
          ev.peer->data = reinterpret_cast<void*>(uintptr_t(0));
          return false;
        }
        const uint32_t id = m_nextId++;
        ev.peer->data = reinterpret_cast<void*>(uintptr_t(id));
        m_peers[id] = ev.peer;
        // The welcome: the first reliable packet, which tells the client it was taken.
        if (ENetPacket* welcome = enet_packet_create("W", 1, ENET_PACKET_FLAG_RELIABLE))
          if (enet_peer_send(ev.peer, 0, welcome) < 0) enet_packet_destroy(welcome);
        out = {NetEvent::Type::Connected, id, {}};
        out.hello = ev.data;
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        if (!m_server) {
          const bool was = m_connected;
          m_connected = false;
          m_peers.clear();
          if (was) {
            out = {NetEvent::Type::Disconnected, SERVER_PEER, {}};
          } else {
            out = {NetEvent::Type::ConnectFailed, SERVER_PEER,
                   ev.data == uint32_t(RefuseReason::Full) ? "the game is full" : "no answer"};
          }
          return true;
        }
        // Read before data is cleared, because ENet reuses the peer slot for a later client.
        const uint32_t id = idOf(ev.peer);
        ev.peer->data = nullptr;
        if (id == 0 || !m_peers.erase(id)) return false;  // one turned away, or unknown
        out = {NetEvent::Type::Disconnected, id, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        // A client takes the first packet as the welcome without looking at its content, so the
        // server must queue nothing ahead of it.
        if (!m_server && !m_connected) {
          enet_packet_destroy(ev.packet);
          m_connected = true;
          out = {NetEvent::Type::Connected, SERVER_PEER, {}};
          return true;
        }
        const uint32_t id = m_server ? idOf(ev.peer) : SERVER_PEER;
        const bool known = !m_server || id != 0;
        // The bytes are copied out here, since the packet is destroyed below whether the sender is
        // known or not.
        if (known)
          out = {NetEvent::Type::Received, id,
                 std::string(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength),
                 ev.channelID == 0 ? Delivery::Reliable : Delivery::Unreliable};
        enet_packet_destroy(ev.packet);
        return known;
      }
      case ENET_EVENT_TYPE_NONE:
        return false;
    }
    return false;
  }

  ENetHost* m_host;
  bool m_server;
  size_t m_maxClients;
  bool m_closed = false;
  bool m_connected = false;
  uint32_t m_nextId = 1;
  std::map<uint32_t, ENetPeer*> m_peers;
};

}  // namespace

namespace {

// Letters, digits, '-' and '.', as a host name is written; anything else is never looked up.
bool isHostName(const std::string& text) {
  if (text.empty() || text.size() > 253 || text.front() == '.' || text.front() == '-') return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return true;
}

}  // namespace

bool isIpAddress(const std::string& text) {
  in_addr a{};
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

std::unique_ptr<NetHost> listenEnet(uint16_t port, size_t maxClients, std::string* error) {
  if (!startEnet()) {
    if (error) *error = "ENet could not start";
    return nullptr;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  // One slot over the limit lets translate() answer a surplus client: 8 clients give 9 slots. The
  // two zeros leave the bandwidth unlimited.
  ENetHost* h = enet_host_create(&address, maxClients + 1, kChannels, 0, 0);
  if (!h) {
    if (error) *error = "cannot listen on port " + std::to_string(port);
    return nullptr;
  }
  return std::make_unique<EnetHost>(h, true, maxClients);
}

std::unique_ptr<NetHost> connectEnet(const std::string& ip, uint16_t port, std::string* error, uint32_t timeoutMs,
                                     uint32_t hello) {
  if (!startEnet()) {
    if (error) *error = "ENet could not start";
    return nullptr;
  }
  // An IPv4 address, or a name looked up once here (a LAN machine's name).
  ENetAddress address{};
  // A numeric address skips the name lookup, which blocks the caller while it runs.
  const bool ok = isIpAddress(ip)   ? enet_address_set_host_ip(&address, ip.c_str()) == 0
                  : isHostName(ip) ? enet_address_set_host(&address, ip.c_str()) == 0
                                   : false;
  if (!ok) {
    if (error) *error = "'" + ip + "' is neither an IPv4 address nor a known host name";
    return nullptr;
  }
  address.port = port;
  ENetHost* h = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!h) {
    if (error) *error = "cannot open a socket";
    return nullptr;
  }
  // From here the EnetHost owns h, so the early return below destroys it.
  auto host = std::make_unique<EnetHost>(h, false, 1);
  ENetPeer* peer = enet_host_connect(h, &address, kChannels, hello);
  if (!peer) {
    if (error) *error = "cannot start the connection";
    return nullptr;
  }
  // The attempt gives up after timeoutMs; once connected ENet's own timeouts apply (up to
  // 30 s of silence, so a host busy building a large game state keeps its clients).
  enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
  host->setServerPeer(peer);
  // Sends the connect request now instead of at the first poll().
  enet_host_flush(h);
  return host;
}

}  // namespace engine::net
