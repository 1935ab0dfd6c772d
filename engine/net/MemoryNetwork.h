#pragma once
// NetHost ends inside one process, for tests: servers listen on made-up ports of one
// MemoryNetwork, clients connect to them, and packets wait in queues until polled. The
// same rules as on the network: a server takes at most its clients and turns the next
// away as full, ids are never given twice, closing tells the other end. Unreliable
// packets arrive unless `dropUnreliable` is set.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/net/NetHost.h"

namespace engine::net {

class MemoryNetwork : public std::enable_shared_from_this<MemoryNetwork> {
 public:
  static std::shared_ptr<MemoryNetwork> make() { return std::shared_ptr<MemoryNetwork>(new MemoryNetwork()); }

  // Null when the port is taken; port 0 picks a free one.
  std::unique_ptr<NetHost> listen(uint16_t port, size_t maxClients);
  // The attempt fails (a ConnectFailed event) when nobody listens there or it is full.
  std::unique_ptr<NetHost> connect(uint16_t port, uint32_t hello = 0);

  bool dropUnreliable = false;
  // Bytes and packets that went through, for benchmarks and tests.
  uint64_t bytesCarried = 0;
  uint64_t packetsCarried = 0;

 private:
  MemoryNetwork() = default;
  friend class MemoryHost;
  struct Endpoint;
  struct Link {
    std::shared_ptr<Endpoint> a, b;  // a: server side, b: client side
  };
  struct Endpoint {
    bool server = false;
    bool open = true;
    uint16_t port = 0;
    size_t maxClients = 0;
    uint32_t nextId = 1;
    std::deque<NetEvent> inbox;
    // Server: client id -> that client's endpoint; client: SERVER_PEER -> server.
    std::map<uint32_t, std::weak_ptr<Endpoint>> peers;
    // Client: its id at the server.
    uint32_t idAtServer = 0;
  };
  std::map<uint16_t, std::weak_ptr<Endpoint>> m_servers;
  uint16_t m_nextPort = 40000;
};

}  // namespace engine::net
