/*
 * Connects hosts inside one process without sockets: a send puts the bytes straight into the other
 * endpoint's inbox, and poll() takes them from the host's own. listen() and connect() make the
 * endpoints; a MemoryHost keeps its endpoint alive, while the network and the peers hold only weak
 * references. Connection, refusal and disconnection are events in the same inbox, so they keep
 * their order with the data. Nothing is locked, so the hosts belong on one thread.
 */
#include "engine/net/MemoryNetwork.h"

namespace engine::net {

class MemoryHost : public NetHost {
 public:
  MemoryHost(std::shared_ptr<MemoryNetwork> net, std::shared_ptr<MemoryNetwork::Endpoint> self)
      : m_net(std::move(net)), m_self(std::move(self)) {}
  ~MemoryHost() override { close(); }

  bool isServer() const override { return m_self->server; }
  uint16_t port() const override { return m_self->server ? m_self->port : 0; }

  bool send(uint32_t peer, std::string_view bytes, Delivery d) override {
    if (!m_self->open) return false;
    auto it = m_self->peers.find(peer);
    if (it == m_self->peers.end()) return false;
    // Empty once the other host has been destroyed.
    auto other = it->second.lock();
    if (!other || !other->open) return false;
    // A dropped packet counts as sent, since a real unreliable send cannot tell either, but it is
    // not added to the carried totals.
    if (d == Delivery::Unreliable && m_net->dropUnreliable) return true;
    const uint32_t from = m_self->server ? NetHost::SERVER_PEER : m_self->idAtServer;
    // A client's packets reach the server under the id the server gave it.
    other->inbox.push_back({NetEvent::Type::Received, m_self->server ? SERVER_PEER : from, std::string(bytes), d});
    m_net->bytesCarried += bytes.size();
    m_net->packetsCarried += 1;
    return true;
  }

  bool poll(NetEvent& out) override {
    // There is no check of open here: events that arrived before a close can still be read.
    if (m_self->inbox.empty()) return false;
    out = std::move(m_self->inbox.front());
    m_self->inbox.pop_front();
    if (out.type == NetEvent::Type::Disconnected || out.type == NetEvent::Type::ConnectFailed) {
      m_self->peers.erase(out.peer);
    }
    return true;
  }

  void flush() override {}

  // Unlinks both ends at once, but only the other one gets a Disconnected event, behind the
  // packets still in its inbox.
  void disconnect(uint32_t peer) override {
    auto it = m_self->peers.find(peer);
    if (it == m_self->peers.end()) return;
    if (auto other = it->second.lock()) {
      if (m_self->server) {
        other->inbox.push_back({NetEvent::Type::Disconnected, SERVER_PEER, {}});
        other->peers.clear();
      } else {
        other->inbox.push_back({NetEvent::Type::Disconnected, m_self->idAtServer, {}});
        other->peers.erase(m_self->idAtServer);
      }
    }
    m_self->peers.erase(it);
  }

  void close() override {
    if (!m_self->open) return;
    while (!m_self->peers.empty()) disconnect(m_self->peers.begin()->first);
    // With this cleared, listen() accepts the same port again even while this host object exists.
    m_self->open = false;
  }

  size_t peerCount() const override {
    size_t n = 0;
    for (const auto& [id, w] : m_self->peers)
      if (auto o = w.lock(); o && o->open) ++n;
    return n;
  }

 private:
  std::shared_ptr<MemoryNetwork> m_net;
  std::shared_ptr<MemoryNetwork::Endpoint> m_self;
};

std::unique_ptr<NetHost> MemoryNetwork::listen(uint16_t port, size_t maxClients) {
  if (port == 0) {
    while (m_servers.count(m_nextPort) && !m_servers[m_nextPort].expired()) ++m_nextPort;
    port = m_nextPort++;
  }
  if (auto it = m_servers.find(port); it != m_servers.end())
    if (auto e = it->second.lock(); e && e->open) return nullptr;
  auto e = std::make_shared<Endpoint>();
  e->server = true;
  e->port = port;
  e->maxClients = maxClients;
  m_servers[port] = e;
  // shared_from_this() needs the network to be held by a shared_ptr.
  return std::make_unique<MemoryHost>(shared_from_this(), e);
}

std::unique_ptr<NetHost> MemoryNetwork::connect(uint16_t port, uint32_t hello) {
  auto c = std::make_shared<Endpoint>();
  auto it = m_servers.find(port);
  std::shared_ptr<Endpoint> s = it == m_servers.end() ? nullptr : it->second.lock();
  if (!s || !s->open) {
    // Failure is an event, not a null result, so the caller learns of it by polling.
    c->inbox.push_back({NetEvent::Type::ConnectFailed, NetHost::SERVER_PEER, "no answer"});
  } else {
    size_t connected = 0;
    for (const auto& [id, w] : s->peers)
      if (auto o = w.lock(); o && o->open) ++connected;
    // With maxClients 2 and two open clients, 2 >= 2 refuses the third.
    if (connected >= s->maxClients) {
      c->inbox.push_back({NetEvent::Type::ConnectFailed, NetHost::SERVER_PEER, "the game is full"});
    } else {
      const uint32_t id = s->nextId++;
      c->idAtServer = id;
      c->peers[NetHost::SERVER_PEER] = s;
      s->peers[id] = c;
      NetEvent ev{NetEvent::Type::Connected, id, {}};
      ev.hello = hello;
      s->inbox.push_back(std::move(ev));
      // Both ends are linked before either polls, so the client may send at once.
      c->inbox.push_back({NetEvent::Type::Connected, NetHost::SERVER_PEER, {}});
    }
  }
  return std::make_unique<MemoryHost>(shared_from_this(), c);
}

}  // namespace engine::net
