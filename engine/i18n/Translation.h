#pragma once
// Texts by key in the current language. A key missing from the current language's table
// falls back to English, then to the key itself, so an unfinished table never shows
// blanks. Tables are one JSON object per language, key -> text.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

class Translation {
 public:
  static constexpr std::string_view kFallback = "en";

  // Replaces the language's table.
  void addTable(const std::string& lang, std::unordered_map<std::string, std::string> table);
  // Parses a table; bad input is logged and skipped (false). Non-text values are skipped
  // one by one.
  bool loadTableText(const std::string& lang, std::string_view jsonText, const std::string& origin = "");
  bool loadTableFile(const std::string& lang, const std::string& path);
  bool hasTable(std::string_view lang) const;
  // Registered languages, sorted.
  std::vector<std::string> languages() const;

  // Emits onLanguageChanged when the language changes.
  void setLocale(const std::string& lang);
  const std::string& locale() const { return m_locale; }

  std::string tr(std::string_view key) const;
  // Whether the key has a text in `lang` itself (no fall-back).
  bool hasKey(std::string_view lang, std::string_view key) const;

  Signal<> onLanguageChanged;

 private:
  const std::string* lookup(std::string_view lang, std::string_view key) const;
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_tables;
  std::string m_locale = std::string(kFallback);
};

}  // namespace engine
