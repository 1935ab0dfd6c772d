/*
 * Splits an http or https address and puts it back together, refusing what does not match.
 * parseHttpUrl() cuts the pieces off the front of the text: scheme, host, port, then the path,
 * which keeps a query string if there is one.
 */
#include "engine/net/HttpUrl.h"

#include <cctype>

namespace engine {

std::string HttpUrl::text() const {
  return scheme + "://" + host + ":" + std::to_string(port) + (path.empty() ? "/" : path);
}

std::optional<HttpUrl> parseHttpUrl(std::string_view url) {
  HttpUrl out;
  std::string_view rest = url;
  out.scheme = "http";
  if (rest.substr(0, 7) == "http://") {
    rest.remove_prefix(7);
  } else if (rest.substr(0, 8) == "https://") {
    out.scheme = "https";
    rest.remove_prefix(8);
  }
  if (rest.empty()) return std::nullopt;
  size_t hostEnd = 0;
  // Colons inside the brackets belong to the address, so "[::1]:80" gives host "[::1]" and port
  // 80.
  if (rest[0] == '[') {
    hostEnd = 1;
    while (hostEnd < rest.size() &&
           (std::isxdigit(static_cast<unsigned char>(rest[hostEnd])) || rest[hostEnd] == ':' || rest[hostEnd] == '.'))
      ++hostEnd;
    if (hostEnd == 1 || hostEnd >= rest.size() || rest[hostEnd] != ']') return std::nullopt;
    ++hostEnd;
  } else {
    while (hostEnd < rest.size() && rest[hostEnd] != ':' && rest[hostEnd] != '/') ++hostEnd;
    if (hostEnd == 0) return std::nullopt;
  }
  out.host = std::string(rest.substr(0, hostEnd));
  // A client would read controls or blanks in a host name as something else.
  for (char c : out.host)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '?' || c == '#' || c == '@') return std::nullopt;
  rest.remove_prefix(hostEnd);
  out.port = out.scheme == "http" ? 80 : 443;
  if (!rest.empty() && rest[0] == ':') {
    rest.remove_prefix(1);
    size_t n = 0;
    long port = 0;
    while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) {
      port = port * 10 + (rest[n] - '0');
      // Checked at each digit, so a long number cannot overflow.
      if (port > 65535) return std::nullopt;
      ++n;
    }
    if (n == 0 || port == 0) return std::nullopt;
    out.port = int(port);
    rest.remove_prefix(n);
  }
  // After host and port only a path may follow: "[::1]x" is refused.
  if (!rest.empty() && rest[0] != '/') return std::nullopt;
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  out.path = std::string(rest);
  return out;
}

}  // namespace engine
