#pragma once
// Process-wide log: every line goes to stderr, to the log file when one is open, and to
// any listeners (tests capture lines this way). Safe from any thread. Lines often quote
// what files and peers hold, so every line is made printable first (see `printable`).
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  static void write(LogLevel level, std::string_view channel, std::string_view text);
  static void info(std::string_view text) { write(LogLevel::Info, "", text); }
  static void warn(std::string_view text) { write(LogLevel::Warning, "", text); }
  static void error(std::string_view text) { write(LogLevel::Error, "", text); }

  // Opens (appends to) a log file; an empty path closes it.
  static bool openFile(const std::string& path);
  static void setStderr(bool on);
  static void setMinLevel(LogLevel level);

  // The text with what a terminal would act on escaped: control characters (terminal
  // escapes, line breaks, C1 controls) as \n, \r, \xNN or \uNNNN, and bytes that are not
  // UTF-8 as \xNN. Printable text, tabs and valid UTF-8 pass unchanged.
  static std::string printable(std::string_view text);

  using Listener = std::function<void(LogLevel, std::string_view channel, std::string_view text)>;
  static int addListener(Listener fn);
  static void removeListener(int id);
};

// Collects log lines while alive (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines() const;
  bool contains(std::string_view needle) const;
  size_t count(std::string_view needle) const;
  void clear();

 private:
  int m_id;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

}  // namespace engine
