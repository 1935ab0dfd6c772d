/*
 * Keeps one key-to-text map per language and answers tr() by trying the current locale, its part
 * before the underscore, English and finally the key. Files are read whole and passed to
 * loadTableText(), which ends in addTable(); setLocale() only switches the name and tells the
 * listeners.
 */
#include "engine/i18n/Translation.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

void Translation::addTable(const std::string& lang, std::unordered_map<std::string, std::string> table) {
  m_tables[lang] = std::move(table);
}

bool Translation::loadTableText(const std::string& lang, std::string_view jsonText, const std::string& origin) {
  const std::string where = origin.empty() ? "table " + lang : origin;
  auto j = json::parse(jsonText);
  if (!j || !j->is_object()) {
    Log::warn("Translation: " + where + " is not a JSON object; language " + lang + " skipped");
    return false;
  }
  // Filled apart from m_tables, so input rejected above leaves the language's earlier table as it
  // was.
  std::unordered_map<std::string, std::string> table;
  int skipped = 0;
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it.value().is_string()) table[it.key()] = it.value().get<std::string>();
    else ++skipped;
  }
  if (skipped) Log::warn("Translation: " + where + ": " + std::to_string(skipped) + " entries without a text skipped");
  addTable(lang, std::move(table));
  return true;
}

bool Translation::loadTableFile(const std::string& lang, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::warn("Translation: cannot read " + path + "; language " + lang + " skipped");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadTableText(lang, ss.str(), path);
}

bool Translation::hasTable(std::string_view lang) const { return m_tables.count(std::string(lang)) > 0; }

std::vector<std::string> Translation::languages() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : m_tables) out.push_back(k);
  // The map has no fixed order; sorting makes the list the same on each call.
  std::sort(out.begin(), out.end());
  return out;
}

void Translation::setLocale(const std::string& lang) {
  // Setting the same language again emits nothing. A language without a table is accepted, and its
  // lookups fall through to the next choice.
  if (lang == m_locale) return;
  m_locale = lang;
  onLanguageChanged.emit();
}

// The pointer leads into m_tables and must not be kept across a replacement of that language's
// table; tr() copies the text at once.
const std::string* Translation::lookup(std::string_view lang, std::string_view key) const {
  auto t = m_tables.find(std::string(lang));
  if (t == m_tables.end()) return nullptr;
  auto it = t->second.find(std::string(key));
  return it == t->second.end() ? nullptr : &it->second;
}

bool Translation::hasKey(std::string_view lang, std::string_view key) const { return lookup(lang, key) != nullptr; }

std::string Translation::tr(std::string_view key) const {
  // An empty text counts as found and is returned without falling back.
  if (const std::string* s = lookup(m_locale, key)) return *s;
  // "pt_BR" without its own text tries "pt" before English.
  if (auto us = m_locale.find('_'); us != std::string::npos)
    if (const std::string* s = lookup(std::string_view(m_locale).substr(0, us), key)) return *s;
  if (const std::string* s = lookup(kFallback, key)) return *s;
  return std::string(key);
}

}  // namespace engine
