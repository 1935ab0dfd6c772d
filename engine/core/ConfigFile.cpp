#include "engine/core/ConfigFile.h"

#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

static std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ConfigFile::load(const std::string& path, std::vector<std::string>* problems) {
  auto text = files::readText(path);
  if (!text) {
    m_data = Json::object();
    Log::warn(path + ": cannot be read");
    if (problems) problems->push_back("cannot be read");
    return false;
  }
  std::vector<std::string> local;
  bool ok = parse(*text, &local);
  for (auto& p : local) {
    Log::warn(path + ": " + p);
    if (problems) problems->push_back(p);
  }
  return ok;
}

namespace {

// A key as messages show it; a hostile file's key may be a whole line long.
std::string keyShown(std::string_view key) {
  constexpr size_t kShown = 64;
  if (key.size() <= kShown) return "'" + std::string(key) + "'";
  return "'" + std::string(key.substr(0, kShown)) + "...'";
}

// Where a value that starts on line `first` ends. A list or dictionary may go on over the
// following lines until its brackets close. The scan stops at the first thing no JSON
// value can hold outside a string (a '=', a backslash) and at a line that ends inside a
// string (JSON strings never span lines). That is what keeps the whole parse linear: a
// line the scan went through can only start a value that fails within that same line,
// so no line is scanned twice however many broken values a file holds.
struct ValueScan {
  size_t lastLine = 0;
  bool ok = false;  // whether the text may be handed to the JSON parser
  std::string why;  // what was wrong, when it can be told
};

ValueScan scanValue(const std::vector<std::string_view>& lines, size_t first, std::string_view firstPart,
                    size_t& work) {
  ValueScan out;
  long depth = 0;
  bool inString = false, escaped = false;
  size_t length = 0;
  std::string_view part = firstPart;
  for (size_t j = first;; ++j) {
    for (char c : part) {
      ++work;
      if (inString) {
        if (escaped) escaped = false;
        else if (c == '\\') escaped = true;
        else if (c == '"') inString = false;
        continue;
      }
      if (c == '"') {
        inString = true;
      } else if (c == '[' || c == '{') {
        if (++depth > long(json::kMaxDepth)) {
          out.why = "nested deeper than " + std::to_string(json::kMaxDepth) + " levels";
          return out;
        }
      } else if (c == ']' || c == '}') {
        --depth;
      } else if (c == '=' || c == '\\') {
        if (j > first && c == '=') out.why = "not closed before line " + std::to_string(j + 1);
        return out;
      }
    }
    length += part.size() + 1;
    out.lastLine = j;
    if (inString) return out;
    if (length > ConfigFile::kMaxValueBytes) {
      out.why = "longer than " + std::to_string(ConfigFile::kMaxValueBytes) + " bytes";
      return out;
    }
    if (depth <= 0) {
      out.ok = true;
      return out;
    }
    if (j + 1 >= lines.size()) {
      out.why = "a list or dictionary that never closes";
      return out;
    }
    part = lines[j + 1];
  }
}

}  // namespace

bool ConfigFile::parse(std::string_view text, std::vector<std::string>* problems) {
  m_data = Json::object();
  m_lastParseWork = 0;
  bool ok = true;
  auto problem = [&](size_t line, const std::string& what) {
    ok = false;
    if (problems) problems->push_back("line " + std::to_string(line) + ": " + what);
  };
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The library's objects find a key by walking their members, so a file of many keys would
  // take time quadratic in its size: lookups go through hash indexes, new members go to the
  // end of the object's own list.
  using Members = Json::object_t::Container;
  Members& sections = m_data.get_ref<Json::object_t&>();
  std::unordered_map<std::string, size_t> sectionAt;
  std::vector<std::unordered_map<std::string, size_t>> keyAt;  // per section
  auto sectionIndex = [&](const std::string& name) {
    auto [it, added] = sectionAt.try_emplace(name, sections.size());
    if (added) {
      sections.emplace_back(name, Json::object());
      keyAt.emplace_back();
    }
    return it->second;
  };
  std::string section;
  bool sectionOk = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t lineNo = i + 1;
    std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // "[ ]" names no section: the keys before the first header are the unnamed one.
      if (line.back() != ']' || trim(line.substr(1, line.size() - 2)).empty()) {
        problem(lineNo, "malformed section header");
        // Keys under a broken header would land in the wrong section.
        sectionOk = false;
        continue;
      }
      section = std::string(trim(line.substr(1, line.size() - 2)));
      sectionOk = true;
      sectionIndex(section);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem(lineNo, "expected key = value");
      continue;
    }
    std::string key(trim(line.substr(0, eq)));
    std::string_view valueText = trim(line.substr(eq + 1));
    if (key.empty()) {
      problem(lineNo, "empty key");
      continue;
    }
    ValueScan scan = scanValue(lines, i, valueText, m_lastParseWork);
    if (!scan.ok) {
      // The lines the value would have spanned are read again as lines of their own.
      problem(lineNo, "malformed value for " + keyShown(key) + (scan.why.empty() ? "" : ": " + scan.why));
      continue;
    }
    // The value's text as it stands in the file, line breaks and all.
    const size_t from = size_t(valueText.data() - text.data());
    const std::string_view last = lines[scan.lastLine];
    const size_t to = scan.lastLine == i ? from + valueText.size() : size_t(last.data() - text.data()) + last.size();
    const std::string_view value = text.substr(from, to - from);
    m_lastParseWork += value.size();
    std::string why;
    auto parsed = json::parse(value, &why);
    if (!parsed) {
      problem(lineNo, "malformed value for " + keyShown(key) + ": " + why);
      continue;
    }
    i = scan.lastLine;
    if (!sectionOk) continue;
    const size_t at = sectionIndex(section);
    Members& keys = sections[at].second.get_ref<Json::object_t&>();
    auto [it, added] = keyAt[at].try_emplace(key, keys.size());
    if (added) keys.emplace_back(key, std::move(*parsed));
    else keys[it->second].second = std::move(*parsed);  // a later line of the same key wins
  }
  return ok;
}

std::string ConfigFile::toText() const {
  std::string out;
  auto writeKeys = [&](const Json& keys) {
    for (auto& [key, v] : keys.items()) {
      out += key;
      out += " = ";
      out += json::dump(v);
      out += '\n';
    }
  };
  // Keys outside any section must come before the first header to read back the same.
  if (const Json* top = json::find(m_data, "")) writeKeys(*top);
  for (auto& [section, keys] : m_data.items()) {
    if (section.empty()) continue;
    if (!out.empty()) out += '\n';
    out += "[" + section + "]\n";
    writeKeys(keys);
  }
  return out;
}

bool ConfigFile::save(const std::string& path) const {
  std::string parent = files::parentDir(path);
  if (!parent.empty()) files::makeDirs(parent);
  return files::writeAtomic(path, toText());
}

const Json* ConfigFile::section(std::string_view section) const { return json::find(m_data, section); }

const Json* ConfigFile::value(std::string_view section, std::string_view key) const {
  const Json* s = json::find(m_data, section);
  return s ? json::find(*s, key) : nullptr;
}

void ConfigFile::set(std::string_view section, std::string_view key, Json value) {
  // Such names would not read back as the same section and key.
  auto bad = [](std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; };
  if (key.empty() || bad(key, "=\n\r") || key.front() == '[' || key.front() == ';' || key.front() == '#' ||
      trim(key) != key || bad(section, "]\n\r") || trim(section) != section) {
    Log::warn("Config: refused key '" + std::string(key) + "' in section '" + std::string(section) + "'");
    return;
  }
  std::string s(section);
  if (!m_data.contains(s)) m_data[s] = Json::object();
  m_data[s][std::string(key)] = std::move(value);
}

bool ConfigFile::hasSection(std::string_view section) const { return json::find(m_data, section) != nullptr; }

bool ConfigFile::hasKey(std::string_view section, std::string_view key) const { return value(section, key) != nullptr; }

std::vector<std::string> ConfigFile::sections() const {
  std::vector<std::string> out;
  for (auto& [s, _] : m_data.items()) out.push_back(s);
  return out;
}

std::vector<std::string> ConfigFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  const Json* s = json::find(m_data, section);
  if (s)
    for (auto& [k, _] : s->items()) out.push_back(k);
  return out;
}

void ConfigFile::eraseKey(std::string_view section, std::string_view key) {
  std::string s(section);
  if (m_data.contains(s)) m_data[s].erase(std::string(key));
}

void ConfigFile::eraseSection(std::string_view section) { m_data.erase(std::string(section)); }

}  // namespace engine
