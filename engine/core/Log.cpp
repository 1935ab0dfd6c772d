/*
 * Escapes each message into a single line, writes it under one process-wide mutex, then hands it
 * to the listeners once that mutex is released. The output settings, the open file and the
 * listener table share one state object behind that mutex. LogCapture is built on top as an
 * ordinary listener that stores what it receives under a mutex of its own.
 */
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/core/Utf8.h"

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  bool toStderr = true;
  LogLevel minLevel = LogLevel::Debug;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};
// Built on first use, so code that logs during static initialisation in another source file still
// finds a constructed mutex and map.
LogState& state() {
  static LogState s;
  return s;
}
const char* levelTag(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

namespace {
// Lets the common line skip the escaping loop. Tab is the one control character that passes.
bool plainAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) {
      if (c != '\t') return false;
    }
  return true;
}

// Writes exactly `digits` hex digits, highest first: value 0x1b with 2 digits gives "1b", and 0x9b
// with 4 gives "009b".
void appendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  static const char* hex = "0123456789abcdef";
  out += prefix;
  for (int d = digits - 1; d >= 0; --d) out += hex[(value >> (4 * d)) & 0xF];
}

}  // namespace

std::string Log::printable(std::string_view text) {
  if (plainAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
      out += char(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\r') {
      out += "\\r";
      ++i;
    } else if (c < 0x80) {
      appendEscape(out, "\\x", c, 2);
      ++i;
    } else {
      uint32_t cp = 0;
      const size_t len = utf8::sequenceAt(text, i, cp);
      // Not a valid sequence here: escape this one byte and retry at the next, so valid text after
      // a stray byte survives.
      if (len == 0) {
        appendEscape(out, "\\x", c, 2);
        ++i;
      } else if (cp < 0xA0) {
        appendEscape(out, "\\u", cp, 4);  // C1 controls: some terminals take 0x9B as an escape
        i += len;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
    }
  }
  return out;
}

void Log::write(LogLevel level, std::string_view channel, std::string_view rawText) {
  const std::string text = printable(rawText);
  const std::string ch = printable(channel);
  auto& s = state();
  std::map<int, Listener> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level >= s.minLevel) {
      std::string line;
      line.reserve(text.size() + ch.size() + 16);
      if (level != LogLevel::Info) line.append("[").append(levelTag(level)).append("] ");
      if (!ch.empty()) line.append(ch).append(": ");
      line.append(text).append("\n");
      if (s.toStderr) fwrite(line.data(), 1, line.size(), stderr);
      if (s.file) {
        fwrite(line.data(), 1, line.size(), s.file);
        fflush(s.file);
      }
    }
    // Copied under the lock and called after it, because the mutex is not recursive: a listener
    // that logs, or adds or removes listeners, would otherwise deadlock. The copy is outside the
    // level test, so listeners also get lines below minLevel.
    listeners = s.listeners;
  }
  for (auto& [id, fn] : listeners) fn(level, ch, text);
}

bool Log::openFile(const std::string& path) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The earlier file is closed before the new one is tried, so a failed open leaves no log file at
  // all.
  if (s.file) fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::setStderr(bool on) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().toStderr = on;
}

void Log::setMinLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().minLevel = level;
}

int Log::addListener(Listener fn) {
  std::lock_guard<std::mutex> lock(state().mutex);
  int id = state().nextId++;
  state().listeners[id] = std::move(fn);
  return id;
}

void Log::removeListener(int id) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().listeners.erase(id);
}

LogCapture::LogCapture() {
  m_id = Log::addListener([this](LogLevel, std::string_view ch, std::string_view text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The level is dropped; a line is stored as "channel: text", or as the bare text when the
    // channel is empty.
    m_lines.emplace_back(ch.empty() ? std::string(text) : std::string(ch) + ": " + std::string(text));
  });
}
LogCapture::~LogCapture() { Log::removeListener(m_id); }

// Takes no lock itself, since count locks the same non-recursive mutex.
bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
}

size_t LogCapture::count(std::string_view needle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t n = 0;
  for (auto& l : m_lines)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
