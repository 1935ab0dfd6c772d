#pragma once
// Settings-style files: "[section]" blocks of `key = value` lines, each value a JSON
// literal (a list or dictionary may go on over the following lines). A broken line is
// reported and skipped, the rest still loads; keys nobody knows are kept so that a save
// does not drop them. Reading takes time linear in the text, whatever it holds.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class ConfigFile {
 public:
  // A value longer than this (a list that never closes, say) is reported and skipped.
  static constexpr size_t kMaxValueBytes = 64 * 1024;

  // Reads and parses a file; logs each problem (with the path) and hands it back too.
  bool load(const std::string& path, std::vector<std::string>* problems = nullptr);
  // Replaces the contents. False when any line had to be skipped (the rest is loaded).
  bool parse(std::string_view text, std::vector<std::string>* problems = nullptr);
  std::string toText() const;
  bool save(const std::string& path) const;

  const Json* value(std::string_view section, std::string_view key) const;
  // A whole section as {key: value} in file order; null when there is none. Reading a
  // section key by key through value() takes time quadratic in its size.
  const Json* section(std::string_view section) const;
  template <class T>
  T get(std::string_view section, std::string_view key, T def) const {
    const Json* v = value(section, key);
    if (!v) return def;
    if constexpr (std::is_same_v<T, Json>) {
      return *v;
    } else {
      auto r = json::as<T>(*v);
      return r ? *r : def;
    }
  }
  std::string get(std::string_view section, std::string_view key, const char* def) const {
    return get<std::string>(section, key, std::string(def));
  }
  void set(std::string_view section, std::string_view key, Json value);

  bool hasSection(std::string_view section) const;
  bool hasKey(std::string_view section, std::string_view key) const;
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;
  void eraseKey(std::string_view section, std::string_view key);
  void eraseSection(std::string_view section);
  void clear() { m_data = Json::object(); }

  // Bytes the last parse looked at (scanning and parsing values): at most a small
  // multiple of the text's size, however broken the text is.
  size_t lastParseWork() const { return m_lastParseWork; }

 private:
  Json m_data = Json::object();  // section -> (key -> value), both in insertion order
  size_t m_lastParseWork = 0;
};

}  // namespace engine
