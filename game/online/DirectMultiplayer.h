#pragma once
// The direct transport: packets between a host and up to four clients over a NetHost
// (ENet on the network). Clients are connected to the host only; a packet a client
// addresses to another client goes to the host, which passes it on with the real
// sender stamped in its frame, so nobody can speak as someone else.
//
// Frame: 'K', version 1, varint receiver id, varint sender id, the packet as a wire value
// (engine/net/WireValue). The sender id a client writes is ignored; the host writes the
// connection's own id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/net/NetHost.h"
#include "engine/net/WireValue.h"
#include "game/online/Transport.h"

namespace game {

class Multiplayer;

class DirectMultiplayer : public Transport {
 public:
  static constexpr char MAGIC = 'K';
  static constexpr uint8_t VERSION = 1;

  explicit DirectMultiplayer(Multiplayer& core);
  ~DirectMultiplayer() override;

  // 0 on success; otherwise the game goes on as a host nobody reaches (logged).
  int host(int port);
  // 0 when the attempt started; -1 for an address that is no IP address or a network
  // that does not start (lastError says which).
  int join(const std::string& ip, int port);
  const std::string& lastError() const { return m_error; }
  uint16_t port() const { return m_net ? m_net->port() : 0; }
  std::vector<std::string> addresses() const;

  void sendPacket(int64_t playerId, const engine::Json& packet, int sendType) override;
  void reset() override;
  void poll() override;
  void flush() override;
  const char* name() const override { return "DirectMultiplayer"; }

  struct Frame {
    uint64_t to = 0, from = 0;
    std::string_view payload;
  };
  static std::string frame(uint64_t to, uint64_t from, std::string_view payload);
  static std::optional<Frame> parseFrame(std::string_view bytes);
  // What a received frame may hold (the game state of a large world is the biggest).
  static engine::net::WireLimits limits();

 private:
  void received(const engine::net::NetEvent& ev);
  // `size`: the whole frame's, for the figures.
  void deliver(std::string_view payload, int64_t sender, size_t size);

  Multiplayer& m_core;
  std::unique_ptr<engine::net::NetHost> m_net;
  bool m_server = false;
  std::string m_error;
  bool m_ending = false;
};

}  // namespace game
