/*
 * Turns a JSON value into tagged bytes and back. encode() walks the value recursively and appends
 * to one string, so a container is its tag, its count and then its children in order. In the other
 * direction decodeValue() checks the input size and hands the bytes to a Decoder, whose value()
 * reads a tag and calls itself for the children, all sharing one read position, one value count
 * and the first problem found. putVarint() and getVarint() carry counts, lengths and the larger
 * integers.
 */
#include "engine/net/WireValue.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace engine::net {

namespace {

// These numbers are the wire format, so both ends must agree on them. SMALL takes the whole range
// from 0x80 up, which leaves a new tag only the numbers below it.
enum Tag : uint8_t {
  NUL = 0x00,
  FALSE = 0x01,
  TRUE = 0x02,
  INT = 0x03,      // zigzag varint
  UINT = 0x04,     // varint, above the int64 range
  REAL32 = 0x05,
  REAL64 = 0x06,
  TEXT = 0x07,     // varint length, bytes
  LIST = 0x08,     // varint count, values
  DICT = 0x09,     // varint count, (varint length, key bytes, value) pairs
  VEC32 = 0x0A,    // two float32
  VEC64 = 0x0B,    // two float64
  SMALL = 0x80,    // 0x80 + n for the integers 0..127
};

// Whether a float gives the double back unchanged: 0.5 does, 0.1 does not. NaN and infinity count
// as exact because the decoder makes them null at either width, so four bytes are enough.
bool floatExact(double d) { return std::isfinite(d) ? double(float(d)) == d : true; }

// Shifting the bits out low byte first makes the order independent of the machine: 1.0f is
// 0x3F800000 and goes out as 00 00 80 3F. Decoder::real() puts them together in the same order.
void putFloat(std::string& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}
void putDouble(std::string& out, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

void putText(std::string& out, const std::string& s) {
  putVarint(out, s.size());
  out += s;
}

void encode(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out.push_back(char(NUL));
      return;
    case Json::value_t::boolean:
      out.push_back(char(v.get<bool>() ? TRUE : FALSE));
      return;
    case Json::value_t::number_integer: {
      const int64_t i = v.get<int64_t>();
      if (i >= 0 && i < 128) {
        out.push_back(char(SMALL + i));
        return;
      }
      out.push_back(char(INT));
      // Zigzag moves the sign into the lowest bit so that small negatives stay short. For -3, i >>
      // 63 is all ones and the XOR gives 5, a single byte.
      putVarint(out, (uint64_t(i) << 1) ^ uint64_t(i >> 63));
      return;
    }
    case Json::value_t::number_unsigned: {
      const uint64_t u = v.get<uint64_t>();
      if (u < 128) {
        out.push_back(char(SMALL + u));
      } else if (u <= uint64_t(INT64_MAX)) {
        // Zigzag of a non-negative number is its double, so this gives the same bytes as the
        // signed case above. The bound just tested keeps the shift from losing the top bit.
        out.push_back(char(INT));
        putVarint(out, u << 1);
      } else {
        // Doubling would overflow here, so the value goes out plain under a tag of its own.
        out.push_back(char(UINT));
        putVarint(out, u);
      }
      return;
    }
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      if (floatExact(d)) {
        out.push_back(char(REAL32));
        putFloat(out, float(d));
      } else {
        out.push_back(char(REAL64));
        putDouble(out, d);
      }
      return;
    }
    case Json::value_t::string:
      out.push_back(char(TEXT));
      putText(out, v.get_ref<const std::string&>());
      return;
    case Json::value_t::binary:
      // Plain values only: bytes travel as text (Base64) in this game.
      out.push_back(char(NUL));
      return;
    case Json::value_t::array: {
      // Both elements must be stored as reals: [1, 2] holds integers and goes out as a list, which
      // keeps them integers. For [1.5, 2.5] the single tag gives 9 bytes instead of the 12 of a
      // list.
      if (v.size() == 2 && v[0].is_number_float() && v[1].is_number_float()) {
        const double x = v[0].get<double>(), y = v[1].get<double>();
        // One tag covers both numbers, so if either needs a double, both take eight bytes.
        if (floatExact(x) && floatExact(y)) {
          out.push_back(char(VEC32));
          putFloat(out, float(x));
          putFloat(out, float(y));
        } else {
          out.push_back(char(VEC64));
          putDouble(out, x);
          putDouble(out, y);
        }
        return;
      }
      out.push_back(char(LIST));
      putVarint(out, v.size());
      for (const Json& e : v) encode(e, out);
      return;
    }
    case Json::value_t::object:
      out.push_back(char(DICT));
      putVarint(out, v.size());
      for (const auto& [k, e] : v.items()) {
        putText(out, k);
        encode(e, out);
      }
      return;
  }
}

// Good for one run: position, value count and problem are never reset. It holds a view of the
// bytes and a reference to the limits, so both must outlive it.
class Decoder {
 public:
  Decoder(std::string_view b, const WireLimits& l) : m_b(b), m_l(l) {}

  std::optional<Json> run(std::string* problem) {
    std::optional<Json> v = value(0);
    if (v && m_pos != m_b.size()) fail("bytes after the value");
    // Each path that gives up records a problem first, so this test alone tells failure from
    // success. The position is where reading stopped: a lone byte 0x0C is reported as unknown tag
    // 12 at byte 1.
    if (!m_problem.empty()) {
      if (problem) *problem = m_problem + " (at byte " + std::to_string(m_pos) + ")";
      return std::nullopt;
    }
    return v;
  }

 private:
  bool fail(const std::string& why) {
    if (m_problem.empty()) m_problem = why;
    return false;
  }
  size_t left() const { return m_b.size() - m_pos; }
  // Counts over the whole tree, not per container. A dictionary with one entry costs three:
  // itself, the key and the value.
  bool count() {
    if (++m_values > m_l.maxValues) return fail("more than " + std::to_string(m_l.maxValues) + " values");
    return true;
  }
  std::optional<uint64_t> varint() {
    auto v = getVarint(m_b, m_pos);
    if (!v) fail("broken or truncated number");
    return v;
  }
  // False when the bytes end first. A non-finite number reads as NaN (JSON has no NaN or
  // infinity; the caller makes it null, never a value that poisons positions).
  bool real(int bytes, double& d) {
    if (left() < size_t(bytes)) return fail("truncated real");
    uint64_t u = 0;
    for (int i = 0; i < bytes; ++i) u |= uint64_t(uint8_t(m_b[m_pos + i])) << (8 * i);
    m_pos += size_t(bytes);
    if (bytes == 4) {
      float f;
      const uint32_t w = uint32_t(u);
      std::memcpy(&f, &w, 4);
      d = f;
    } else {
      std::memcpy(&d, &u, 8);
    }
    return true;
  }
  static Json number(double d) { return std::isfinite(d) ? Json(d) : Json(); }
  std::optional<std::string> text() {
    auto n = varint();
    if (!n) return std::nullopt;
    // Both checks compare the full 64-bit length before it is narrowed to size_t or used to copy
    // anything.
    if (*n > m_l.maxTextBytes) {
      fail("text of " + std::to_string(*n) + " bytes");
      return std::nullopt;
    }
    if (*n > left()) {
      fail("truncated text");
      return std::nullopt;
    }
    std::string s(m_b.substr(m_pos, size_t(*n)));
    m_pos += size_t(*n);
    return s;
  }
  // A container's element count: each element takes at least one byte (two for a
  // dictionary entry), so a count beyond the bytes left is a lie told before any reserve.
  std::optional<size_t> elements(size_t minBytesEach) {
    auto n = varint();
    if (!n) return std::nullopt;
    if (*n > m_l.maxLength) {
      fail("container of " + std::to_string(*n) + " elements");
      return std::nullopt;
    }
    // Dividing avoids the overflow that multiplying the count could cause. With 5 bytes left, a
    // dictionary may claim 2 entries but not 3.
    if (*n > left() / minBytesEach) {
      fail("container count beyond the bytes left");
      return std::nullopt;
    }
    return size_t(*n);
  }

  std::optional<Json> value(size_t depth) {
    if (!count()) return std::nullopt;
    if (left() < 1) {
      fail("value missing");
      return std::nullopt;
    }
    const uint8_t tag = uint8_t(m_b[m_pos++]);
    if (tag >= SMALL) return Json(int64_t(tag - SMALL));
    switch (tag) {
      case NUL:
        return Json();
      case FALSE:
        return Json(false);
      case TRUE:
        return Json(true);
      case INT: {
        auto z = varint();
        if (!z) return std::nullopt;
        // Undoes the zigzag: the mask is all ones for an odd z and zero for an even one. For z = 5
        // it is 2 ^ ~0, which is -3.
        return Json(int64_t((*z >> 1) ^ (~(*z & 1) + 1)));
      }
      case UINT: {
        auto u = varint();
        if (!u) return std::nullopt;
        return Json(*u);
      }
      case REAL32:
      case REAL64: {
        double d = 0;
        if (!real(tag == REAL32 ? 4 : 8, d)) return std::nullopt;
        return number(d);
      }
      case VEC32:
      case VEC64: {
        const int n = tag == VEC32 ? 4 : 8;
        double x = 0, y = 0;
        if (!real(n, x) || !real(n, y)) return std::nullopt;
        return Json::array({number(x), number(y)});
      }
      case TEXT: {
        auto s = text();
        if (!s) return std::nullopt;
        return Json(std::move(*s));
      }
      case LIST: {
        // The outermost value has depth 0, so a limit of 1 allows a list of scalars but no list
        // inside it. This also bounds the recursion of value().
        if (depth + 1 > m_l.maxDepth) {
          fail("nested deeper than " + std::to_string(m_l.maxDepth));
          return std::nullopt;
        }
        auto n = elements(1);
        if (!n) return std::nullopt;
        Json list = Json::array();
        auto& arr = list.get_ref<Json::array_t&>();
        arr.reserve(*n);
        for (size_t i = 0; i < *n; ++i) {
          auto e = value(depth + 1);
          if (!e) return std::nullopt;
          arr.push_back(std::move(*e));
        }
        return list;
      }
      case DICT: {
        if (depth + 1 > m_l.maxDepth) {
          fail("nested deeper than " + std::to_string(m_l.maxDepth));
          return std::nullopt;
        }
        auto n = elements(2);
        if (!n) return std::nullopt;
        Json dict = Json::object();
        auto& obj = dict.get_ref<Json::object_t&>();
        // Keys are appended (a lookup in an ordered dictionary is linear); a repeated
        // key is refused, through a set once the dictionary is large.
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < *n; ++i) {
          // The key is counted here; its value is counted by the value() call below.
          if (!count()) return std::nullopt;
          auto k = text();
          if (!k) return std::nullopt;
          bool repeated = false;
          // Up to 16 entries, a scan of the keys read so far does without the set and its key
          // copies.
          if (*n > 16) {
            repeated = !seen.insert(*k).second;
          } else {
            for (const auto& kv : obj)
              if (kv.first == *k) repeated = true;
          }
          if (repeated) {
            fail("repeated key");
            return std::nullopt;
          }
          auto e = value(depth + 1);
          if (!e) return std::nullopt;
          obj.emplace_back(std::move(*k), std::move(*e));
        }
        return dict;
      }
      default:
        fail("unknown tag " + std::to_string(tag));
        return std::nullopt;
    }
  }

  std::string_view m_b;
  const WireLimits& m_l;
  size_t m_pos = 0;
  size_t m_values = 0;
  std::string m_problem;
};

}  // namespace

void putVarint(std::string& out, uint64_t v) {
  // Seven bits a byte, lowest first, with the top bit meaning that more follow: 300 becomes AC 02.
  // Zero skips the loop and still writes one byte.
  while (v >= 0x80) {
    out.push_back(char((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(char(v));
}

// On failure `pos` stays where reading stopped, not where the number began.
std::optional<uint64_t> getVarint(std::string_view bytes, size_t& pos) {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= bytes.size()) return std::nullopt;
    const uint8_t b = uint8_t(bytes[pos++]);
    // The tenth byte has room for bit 63 alone. A continuation bit on it passes this test, but the
    // loop then ends and the number is refused below.
    if (shift == 63 && (b & 0x7E)) return std::nullopt;  // beyond 64 bits
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  return std::nullopt;
}

void encodeValue(const Json& value, std::string& out) { encode(value, out); }

std::string encodeValue(const Json& value) {
  std::string out;
  encode(value, out);
  return out;
}

std::optional<Json> decodeValue(std::string_view bytes, const WireLimits& limits, std::string* problem) {
  if (bytes.size() > limits.maxInputBytes) {
    if (problem) *problem = "value of " + std::to_string(bytes.size()) + " bytes";
    return std::nullopt;
  }
  try {
    return Decoder(bytes, limits).run(problem);
  } catch (const std::exception& e) {
    // Allocation failure is the only throw left; report it as a refusal.
    if (problem) *problem = std::string("cannot decode: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine::net
