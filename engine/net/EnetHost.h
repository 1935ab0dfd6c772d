#pragma once
// NetHost over ENet (UDP), with ENet's range coder on both ends. The only file that
// includes enet.h.
#include <memory>
#include <string>

#include "engine/net/NetHost.h"

namespace engine::net {

// A server on every address at `port` (0: the system picks one, see port()) taking at
// most `maxClients` clients: one more is accepted only to be told "full" at once. Null,
// with `error` set, when the port cannot be bound.
std::unique_ptr<NetHost> listenEnet(uint16_t port, size_t maxClients, std::string* error = nullptr);
// A client connecting to `ip` (a numeric IPv4 address) at `port`; null, with `error` set,
// when the address is no IP address or ENet cannot start. The attempt gives up after
// `timeoutMs` (a ConnectFailed event).
// `hello` reaches the server with the connection (NetEvent::hello).
std::unique_ptr<NetHost> connectEnet(const std::string& ip, uint16_t port, std::string* error = nullptr,
                                     uint32_t timeoutMs = 5000, uint32_t hello = 0);
// Whether `text` is a numeric IPv4 address.
bool isIpAddress(const std::string& text);

}  // namespace engine::net
