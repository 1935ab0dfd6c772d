// Log lines quote what files and peers hold; nothing in them may act on a terminal.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Log, ControlCharactersAndBadBytesAreEscapedBeforeAnyLineIsWritten) {
  struct Case {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"plain text, tabs\tstay", "plain text, tabs\tstay"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {"two\nlines\r", "two\\nlines\\r"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b" "31m", "c1 \\u009b31m"},
      {"latin-1 caf\xe9", "latin-1 caf\\xe9"},
      {"utf-8 caf\xc3\xa9 \xe2\x82\xac", "utf-8 caf\xc3\xa9 \xe2\x82\xac"},
  };
  LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(Log::printable(c.raw), c.shown) << c.shown;
    // The first text goes through the same escaping as the message, so its escape byte must also
    // come out as readable characters.
    Log::write(LogLevel::Warning, "file\x1b", c.raw);
  }
  // One entry per write, even for the text with a newline in it: left raw, that newline could pass
  // for the start of another log line.
  ASSERT_EQ(log.lines().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(log.lines()[i], std::string("file\\x1b: ") + cases[i].shown) << "listeners see the escaped line";
}
