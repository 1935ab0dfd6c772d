#pragma once
// What the multiplayer core asks of a transport: carry a packet to one player, leave the
// game, and deliver what arrived when polled (calling the core back). The direct
// transport (DirectMultiplayer) is one; a Steam one would be another.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace game {

class Transport {
 public:
  virtual ~Transport() = default;
  // `sendType` is a Multiplayer::PACKET_SEND_TYPE.
  virtual void sendPacket(int64_t playerId, const engine::Json& packet, int sendType) = 0;
  // Leaves the network game; the core frees the transport after it.
  virtual void reset() = 0;
  // Once a frame: hands what arrived to the core.
  virtual void poll() = 0;
  // Sends what is queued (end of a physics frame).
  virtual void flush() {}
  // A display name for a player, where the transport knows one.
  virtual std::optional<std::string> getUserName(int64_t) const { return std::nullopt; }
  virtual const char* name() const = 0;
};

}  // namespace game
