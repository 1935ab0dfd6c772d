/*
 * Packs three bytes into a 24-bit number and cuts it into four 6-bit alphabet indexes; decoding
 * reverses this with a table built from the same alphabet.
 */
#include "engine/core/Base64.h"

#include <array>
#include <cstdint>

namespace engine {

static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The step through uint8_t stops a negative char from spreading its sign over the higher bits.
    // "Man" gives 0x4D616E, cut into 19, 22, 5, 46, which is "TWFu".
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[uint8_t(kAlphabet[i])] = int8_t(i);
    return t;
  }();
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
  // Empty or all-whitespace text passes this test and decodes to an empty string, not nullopt.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    bool last = i + 4 == clean.size();
    int pad = 0;
    // Padding is counted in the last group only; a '=' anywhere else has -1 in the table and is
    // refused.
    if (last && clean[i + 3] == '=') pad = clean[i + 2] == '=' ? 2 : 1;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = clean[i + k];
      int d;
      if (k >= 4 - pad) {
        if (c != '=') return std::nullopt;
        d = 0;
      } else {
        d = table[uint8_t(c)];
        if (d < 0) return std::nullopt;
      }
      v = v << 6 | uint32_t(d);
    }
    // Unused low bits must be zero, so each text has one decoding.
    if (pad == 1 && (v & 0xFF) != 0) return std::nullopt;
    // "TQ==" gives 0x4D0000 and decodes to "M"; "TR==" gives 0x4D1000 and is refused.
    if (pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    out += char((v >> 16) & 0xFF);
    if (pad < 2) out += char((v >> 8) & 0xFF);
    if (pad < 1) out += char(v & 0xFF);
  }
  return out;
}

}  // namespace engine
