#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding) for bytes in text files and packets.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// nullopt on a bad character, bad length or bad padding; whitespace and line breaks are ignored.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
