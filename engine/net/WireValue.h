#pragma once
// The binary form of plain values on the network: null, booleans, 64-bit integers, reals,
// texts, 2D vectors (a list of two reals), lists and dictionaries, each behind a one-byte
// tag. Small non-negative integers take one byte, other integers a zigzag varint, reals
// four bytes when a float holds them exactly, else eight; lengths are varints. Decoding
// gives the same JSON value back (a vector comes back as its list of two reals).
//
// The decoder reads bytes from peers: it never trusts a length, a count or a nesting it
// reads. A count is checked against the bytes left before anything is reserved, and the
// limits bound nesting, each text and container, the input and the number of values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace engine::net {

struct WireLimits {
  size_t maxDepth = 64;               // lists and dictionaries inside each other
  size_t maxLength = 1u << 20;        // elements of one list or dictionary
  size_t maxTextBytes = 16u << 20;    // bytes of one text or key
  size_t maxInputBytes = 48u << 20;   // the whole encoded value
  size_t maxValues = 8u << 20;        // values in total (each element, key and scalar)
};

// Appends the encoding of `value` to `out`. Values nested deeper than `maxDepth` of the
// default limits still encode (the decoder refuses them); json::withinDepth guards callers.
void encodeValue(const Json& value, std::string& out);
std::string encodeValue(const Json& value);

// The value, or nullopt (never an exception) for bytes that are malformed, truncated,
// followed by more bytes, or beyond the limits; `problem` receives why.
std::optional<Json> decodeValue(std::string_view bytes, const WireLimits& limits = {}, std::string* problem = nullptr);

// Varints for framing: appends, and reads at `pos` (advancing it); nullopt when the bytes
// end first or the value needs more than 64 bits.
void putVarint(std::string& out, uint64_t v);
std::optional<uint64_t> getVarint(std::string_view bytes, size_t& pos);

}  // namespace engine::net
