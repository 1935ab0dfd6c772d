/*
 * Implements the parts of record handling that don't depend on a record's concrete type. Linking
 * runs from connectData through a lookup that reports misses, while hints and edits by field name
 * rely on describeFields and readFields. pixelCoord sends its warnings through warnOnce, which
 * remembers them in the record; link misses are remembered by the lookup itself.
 */
#include "game/content/Record.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "game/content/Collections.h"
#include "game/packages/PackageManager.h"

namespace game {

namespace codec {

std::string keyOf(Vec2i k) { return std::to_string(k.x) + "," + std::to_string(k.y); }

// Both numbers must fill their side of the first comma: "3,-4" gives {3, -4}, while "3, 4" and
// "1,2,3" fail. `out` is written only on success.
bool keyFrom(const std::string& s, Vec2i& out) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  int x = 0, y = 0;
  const char* b = s.data();
  auto r1 = std::from_chars(b, b + comma, x);
  auto r2 = std::from_chars(b + comma + 1, b + s.size(), y);
  if (r1.ec != std::errc() || r1.ptr != b + comma || r2.ec != std::errc() || r2.ptr != b + s.size()) return false;
  out = {x, y};
  return true;
}

}  // namespace codec

RecordLookup lookupIn(Collections& c) {
  return [&c](std::string_view system, std::string_view name) -> Record* { return c.findData(system, name); };
}

RecordLookup lookupIn(Collections& c, const Record& linker) {
  // Shared, because copying a std::function copies its captures: all copies then report a name
  // once between them. `c` and `linker` are held by reference and must outlive the lookup.
  auto reported = std::make_shared<std::set<std::string, std::less<>>>();
  return [&c, &linker, reported](std::string_view system, std::string_view name) -> Record* {
    Record* r = c.findData(system, name);
    // "null" is how a few link fields say "none" in their defaults.
    if (r || name.empty() || name == "null") return r;
    std::string key = std::string(system) + '\n' + std::string(name);
    if (!reported->insert(std::move(key)).second) return r;
    const std::string who =
        linker.pan.empty()
            ? "A sub-record"
            : linker.system + " \"" + linker.pan + "\" (" +
                  c.packageManager().getItemDataPath(linker.system, linker.package, linker.external) + linker.name +
                  ".json)";
    engine::Log::warn(who + ": no " + std::string(system) + " \"" + std::string(name) + "\"; the link stays empty");
    return r;
  };
}

void Record::connectData(Collections& c) { connect(lookupIn(c, *this)); }

void Record::warnOnce(const std::string& text) const {
  // One lock for all records: warnings are rare, and generation tasks share records.
  static std::mutex mutex;
  {
    // The lock covers the search and the insert together, so two threads can't both log one text;
    // it is released before logging.
    std::lock_guard<std::mutex> lock(mutex);
    if (std::find(m_warned.begin(), m_warned.end(), text) != m_warned.end()) return;
    m_warned.push_back(text);
  }
  engine::Log::warn(text);
}

int Record::pixelCoord(double value, std::string_view field) const {
  const std::string what = system + " \"" + (pan.empty() ? name : pan) + "\": " + std::string(field);
  return engine::toInt(value, what, [this](const std::string& line) { warnOnce(line); }, -engine::kMaxPixelCoord,
                       engine::kMaxPixelCoord);
}

Json Record::fieldEditor(std::string_view field) {
  for (auto& d : describeFields())
    if (d.value("name", "") == field) return d.value("hint", Json::object());
  return Json::object();
}

bool Record::changeData(std::string_view field, const Json& value) {
  bool known = false;
  for (auto& d : describeFields())
    if (d.value("name", "") == field) known = true;
  // The reader skips names it doesn't have without noting a problem, so an unknown field would
  // otherwise count as success.
  if (!known) return false;
  std::string key(field);
  Json in = Json::object();
  in[key] = value;
  std::vector<std::string> problems;
  readFields(in, &problems, key.c_str());
  return problems.empty();
}

std::string displayNameOf(std::string_view name) {
  std::vector<std::string> words;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) words.push_back(std::move(cur));
    // A moved-from string has unspecified contents, so it is emptied before the next word.
    cur.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(name[i]);
    if (ch == '_') { flush(); continue; }
    // Splits only after a lower-case letter, so "maxTools" becomes "Max Tools" but "HTTPServer"
    // becomes "Httpserver".
    if (i > 0 && std::isupper(ch) && std::islower(static_cast<unsigned char>(name[i - 1]))) flush();
    cur.push_back(char(ch));
  }
  flush();
  std::string out;
  for (auto& w : words) {
    for (size_t k = 0; k < w.size(); ++k) {
      unsigned char ch = static_cast<unsigned char>(w[k]);
      w[k] = char(k == 0 ? std::toupper(ch) : std::tolower(ch));
    }
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace game
