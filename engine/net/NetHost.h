#pragma once
// One end of a game connection: a server that clients connect to, or a client connected
// to one server. Two channels: reliable (arrives once, in order) and unreliable (may be
// lost, never late-reordered into the reliable stream). ENet does it on the network
// (EnetHost); MemoryNetwork does it inside one process for tests.
//
// Peer ids: on a server, our own numbers from 1 upward, never given twice by one server
// (a client that leaves and comes back gets a new one); on a client, the server is 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::net {

enum class Delivery { Reliable, Unreliable };

struct NetEvent {
  enum class Type {
    None,
    Connected,      // server: a client came in; client: the server accepted us
    Disconnected,   // server: a client left; client: the server went away
    ConnectFailed,  // client: the attempt timed out or was refused (`data`: why)
    Received,
  };
  Type type = Type::None;
  uint32_t peer = 0;
  std::string data;
  Delivery delivery = Delivery::Reliable;  // how a received packet came
  uint32_t hello = 0;  // server, Connected: the number the client connected with
};

// Why a server turned a client away (ENet's disconnect data).
enum class RefuseReason : uint32_t { None = 0, Full = 1 };

class NetHost {
 public:
  static constexpr uint32_t SERVER_PEER = 0;

  virtual ~NetHost() = default;
  virtual bool isServer() const = 0;
  // The port a server listens on (the one the system gave for port 0); 0 for a client.
  virtual uint16_t port() const = 0;
  // False when the peer is unknown or the packet could not be queued.
  virtual bool send(uint32_t peer, std::string_view bytes, Delivery delivery) = 0;
  // The next event without waiting; false when there is none. Also sends what is queued.
  virtual bool poll(NetEvent& out) = 0;
  // Sends what is queued now.
  virtual void flush() = 0;
  virtual void disconnect(uint32_t peer) = 0;
  // Tells every peer goodbye at once; the host sends and receives nothing after it.
  virtual void close() = 0;
  // Connected peers (a client: 1 once the server accepted it).
  virtual size_t peerCount() const = 0;
};

}  // namespace engine::net
