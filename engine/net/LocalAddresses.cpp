/*
 * Collects the IPv4 addresses from getifaddrs() as text without duplicates, gathering loopback
 * apart so that it can be appended last.
 */
#include "engine/net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>

namespace engine::net {

std::vector<std::string> localAddresses() {
  std::vector<std::string> out, loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    std::string s(text);
    auto& dest = s.rfind("127.", 0) == 0 ? loopback : out;
    if (std::find(dest.begin(), dest.end(), s) == dest.end()) dest.push_back(s);
  }
  freeifaddrs(list);
  out.insert(out.end(), loopback.begin(), loopback.end());
  return out;
}

}  // namespace engine::net
