#pragma once
// An http(s) address split into scheme, host, port and path: "[http[s]://]host[:port][/path]",
// the host either a name (no ":" or "/") or a bracketed IPv6 address. Addresses come from
// the settings file, so anything that does not match gives nothing.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct HttpUrl {
  std::string scheme;  // "http" or "https"
  std::string host;    // brackets kept for IPv6
  int port = 80;
  std::string path;    // "" or "/..."

  // Back to one address for the client (the path "/" when empty).
  std::string text() const;
};

std::optional<HttpUrl> parseHttpUrl(std::string_view url);

}  // namespace engine
