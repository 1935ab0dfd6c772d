#pragma once
// Dynamic values (records on disk, packets, saves, settings values) are ordered JSON.
// Read them only through these accessors: they never throw, take a default, and treat
// a value of the wrong type as missing. Peers and files are untrusted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

namespace json {

inline const Json* find(const Json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
inline bool has(const Json& j, std::string_view key) { return find(j, key) != nullptr; }

template <class T>
std::optional<T> as(const Json& v);

template <>
inline std::optional<bool> as<bool>(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}
template <>
inline std::optional<double> as<double>(const Json& v) {
  if (v.is_number()) return v.get<double>();
  return std::nullopt;
}
template <>
inline std::optional<float> as<float>(const Json& v) {
  if (v.is_number()) return float(v.get<double>());
  return std::nullopt;
}
// Integers accept whole-valued reals (3.0) within range; anything else is missing.
template <>
inline std::optional<int64_t> as<int64_t>(const Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) return int64_t(d);
  }
  return std::nullopt;
}
template <>
inline std::optional<int> as<int>(const Json& v) {
  auto i = as<int64_t>(v);
  if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return std::nullopt;
  return int(*i);
}
template <>
inline std::optional<std::string> as<std::string>(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

template <class T>
T get(const Json& j, std::string_view key, T def) {
  const Json* v = find(j, key);
  if (!v) return def;
  auto r = as<T>(*v);
  return r ? *r : def;
}
inline std::string get(const Json& j, std::string_view key, const char* def) {
  return get<std::string>(j, key, std::string(def));
}
// Element of an array, by index, with a default.
template <class T>
T at(const Json& j, size_t i, T def) {
  if (!j.is_array() || i >= j.size()) return def;
  auto r = as<T>(j[i]);
  return r ? *r : def;
}
inline const Json& object(const Json& j, std::string_view key) {
  static const Json empty = Json::object();
  const Json* v = find(j, key);
  return v && v->is_object() ? *v : empty;
}
inline const Json& array(const Json& j, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = find(j, key);
  return v && v->is_array() ? *v : empty;
}

// The deepest nesting of lists and dictionaries any value may have. Far above any real
// file, far below what the library's recursive copy, compare and dump can take on a
// worker thread's stack: a value nested 100,000 deep would crash the game at every start.
constexpr size_t kMaxDepth = 512;

// Parses text; nullopt (never an exception) for malformed input, for a value nested
// deeper than kMaxDepth (refused before anything is built) and for a number beyond the
// range of a double. `problem`, when given, receives what was wrong and where.
std::optional<Json> parse(std::string_view text, std::string* problem = nullptr);

// Whether no list or dictionary in `j` lies more than `limit` levels deep (a scalar is 0
// deep, [] is 1). Iterative, so it is safe on any value.
bool withinDepth(const Json& j, size_t limit = kMaxDepth);

// Compact (indent -1) or indented text. Text from outside (names of files and folders,
// peers' strings) may hold bytes that are not UTF-8; they become U+FFFD instead of an
// exception. Every dump of a value that holds outside text goes through here.
std::string dump(const Json& j, int indent = -1);

}  // namespace json
}  // namespace engine
