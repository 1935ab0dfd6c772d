#pragma once
// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Names that
// come from the file system or a peer are bytes; JSON text and the log need UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

// Length (1 to 4) of the valid sequence that starts at s[i], with its code point in `cp`;
// 0 when the bytes there are not UTF-8.
inline size_t sequenceAt(std::string_view s, size_t i, uint32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond F4
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

inline bool valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    const size_t len = sequenceAt(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace engine::utf8
