#pragma once
// The IPv4 addresses of this machine's network interfaces, for telling players where a
// hosted game can be reached. Loopback comes last; empty when the system says nothing.
#include <string>
#include <vector>

namespace engine::net {

std::vector<std::string> localAddresses();

}  // namespace engine::net
