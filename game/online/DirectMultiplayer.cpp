/*
 * Carries the core's packets over a NetHost, as the host that clients connect to or as a client of
 * that host. sendPacket() encodes a packet and wraps it with frame(); poll() takes network events
 * and hands connection changes to the core and received bytes to received(), which unwraps them
 * and either delivers or relays. m_server, set by host() or join(), decides the route in both
 * directions. Once reset() has set m_ending, sending, polling and flushing do nothing, so an
 * object serves one session.
 */
#include "game/online/DirectMultiplayer.h"

#include "engine/core/Log.h"
#include "engine/net/LocalAddresses.h"
#include "game/online/Multiplayer.h"

namespace game {

using engine::Json;
using engine::net::Delivery;
using engine::net::NetEvent;
using engine::net::NetHost;

DirectMultiplayer::DirectMultiplayer(Multiplayer& core) : m_core(core) {}

DirectMultiplayer::~DirectMultiplayer() { reset(); }

int DirectMultiplayer::host(int port) {
  m_server = true;
  if (m_core.listenNet) m_net = m_core.listenNet(uint16_t(port), Multiplayer::MAX_CLIENTS, &m_error);
  // m_net stays null after a failure, and the sending, polling and flushing methods test for that,
  // so the caller can keep this object as a transport that reaches nobody.
  if (!m_net) {
    engine::Log::error("Hosting failed on port " + std::to_string(port) + ": " + m_error);
    return -1;
  }
  engine::Log::info("Hosting on port: " + std::to_string(m_net->port()));
  m_core.setHostId(0);
  return 0;
}

int DirectMultiplayer::join(const std::string& ip, int port) {
  m_server = false;
  if (m_core.connectNet) m_net = m_core.connectNet(ip, uint16_t(port), m_core.playerKey(), &m_error);
  if (!m_net) {
    engine::Log::error("Join error: " + m_error);
    return -1;
  }
  engine::Log::info("Joined on port: " + std::to_string(port));
  return 0;
}

std::vector<std::string> DirectMultiplayer::addresses() const { return engine::net::localAddresses(); }

std::string DirectMultiplayer::frame(uint64_t to, uint64_t from, std::string_view payload) {
  std::string out;
  // Magic and version take 2 bytes, and two ids of up to 32 bits take at most 5 bytes each as
  // varints: 12 in all.
  out.reserve(payload.size() + 12);
  out.push_back(MAGIC);
  out.push_back(char(VERSION));
  engine::net::putVarint(out, to);
  engine::net::putVarint(out, from);
  out.append(payload);
  return out;
}

std::optional<DirectMultiplayer::Frame> DirectMultiplayer::parseFrame(std::string_view bytes) {
  // Four bytes is the shortest header: magic, version and one byte for each id.
  if (bytes.size() < 4 || bytes[0] != MAGIC || uint8_t(bytes[1]) != VERSION) return std::nullopt;
  size_t pos = 2;
  auto to = engine::net::getVarint(bytes, pos);
  auto from = to ? engine::net::getVarint(bytes, pos) : std::nullopt;
  if (!to || !from || *to > UINT32_MAX || *from > UINT32_MAX) return std::nullopt;
  // The payload is a view into the caller's bytes and must not be kept longer than they are.
  return Frame{*to, *from, bytes.substr(pos)};
}

engine::net::WireLimits DirectMultiplayer::limits() {
  engine::net::WireLimits l;
  l.maxDepth = 48;
  l.maxInputBytes = 32u << 20;
  // A value costs far more in memory than its one byte on the wire: bound what one
  // packet can make us build (a large world's state holds well under 100,000).
  l.maxValues = 2u << 20;
  return l;
}

void DirectMultiplayer::sendPacket(int64_t playerId, const Json& packet, int sendType) {
  if (!m_net || m_ending) return;
  // Only the two kinds of this transport go out; the others are Steam's.
  Delivery d;
  if (sendType == Multiplayer::UNRELIABLE) d = Delivery::Unreliable;
  else if (sendType == Multiplayer::RELIABLE) d = Delivery::Reliable;
  else return;
  // The host has no connection to itself, so id 0 is dropped there. A client may address 0, which
  // is the host.
  if (playerId < 0 || playerId > int64_t(UINT32_MAX) || (m_server && playerId == 0)) return;
  // A client reaches everyone through the host.
  const uint32_t peer = m_server ? uint32_t(playerId) : NetHost::SERVER_PEER;
  const std::string bytes = frame(uint64_t(playerId), 0, engine::net::encodeValue(packet));
  // Counted after the network accepts the frame, so the figures leave out refused sends.
  if (!m_net->send(peer, bytes, d)) return;
  const int type = engine::json::get<int>(packet, "type", -1);
  m_core.countSent(Multiplayer::typeName(type), bytes.size());
}

void DirectMultiplayer::reset() {
  if (!m_net || m_ending) return;
  engine::Log::info("Ending the connection!");
  // Set before close() and never cleared. The NetHost itself is kept, because this can run inside
  // poll(), while m_net is still in use by the loop there.
  m_ending = true;
  m_net->close();
}

void DirectMultiplayer::flush() {
  if (m_net && !m_ending) m_net->flush();
}

void DirectMultiplayer::poll() {
  if (!m_net || m_ending) return;
  NetEvent ev;
  // The core may end the session while it handles an event: stop at once then.
  while (!m_ending && m_net->poll(ev)) {
    switch (ev.type) {
      case NetEvent::Type::Connected:
        if (m_server) {
          m_core.serverPlayerConnected(ev.peer, ev.hello);
        } else {
          engine::Log::info("Connected to the host");
          m_core.setHostId(0);
        }
        break;
      case NetEvent::Type::Disconnected:
        if (m_server) m_core.serverPlayerDisconnected(ev.peer);
        else m_core.hostLost();
        break;
      case NetEvent::Type::ConnectFailed:
        engine::Log::warn("connection failed: " + ev.data);
        m_core.joinFailed("Could not connect: " + ev.data);
        break;
      case NetEvent::Type::Received:
        received(ev);
        break;
      case NetEvent::Type::None:
        break;
    }
  }
}

void DirectMultiplayer::received(const NetEvent& ev) {
  const std::optional<Frame> f = parseFrame(ev.data);
  if (!f) {
    ++m_core.refusedPackets;
    m_core.countReceived("refused", ev.data.size());
    engine::Log::warn("Packet from peer " + std::to_string(ev.peer) + " refused: no frame of this game");
    return;
  }
  if (!m_server) {
    // The host stamped the sender: 0 for its own packets, the client's id for relayed ones.
    deliver(f->payload, int64_t(f->from), ev.data.size());
    return;
  }
  if (f->to == 0) {
    // On the host the sender is the connection's own id; the id written in the frame is not read.
    deliver(f->payload, int64_t(ev.peer), ev.data.size());
    return;
  }
  // Passed on to the client it names, with the real sender stamped.
  const std::string bytes = frame(f->to, ev.peer, f->payload);
  // A frame addressed back to its own sender is dropped. The payload is passed on undecoded and
  // with the delivery kind it arrived with.
  if (f->to != ev.peer && m_net->send(uint32_t(f->to), bytes, ev.delivery)) m_core.countSent("relay", bytes.size());
}

void DirectMultiplayer::deliver(std::string_view payload, int64_t sender, size_t size) {
  std::string problem;
  // Wrong payloads end here with a count and a warning, so the core receives decoded packets only.
  std::optional<Json> packet = engine::net::decodeValue(payload, limits(), &problem);
  if (!packet) {
    ++m_core.refusedPackets;
    engine::Log::warn("Packet from player " + std::to_string(sender) + " refused: " + problem);
    m_core.countReceived("refused", size);
    return;
  }
  const int type = engine::json::get<int>(*packet, "type", -1);
  m_core.countReceived(Multiplayer::typeName(type), size);
  m_core.receivePacket(*packet, sender);
}

}  // namespace game
