/*
 * Writes, parses and reloads settings text through ConfigFile, which keeps JSON values under a
 * section and a key. Reading is tolerant: parse() loads the lines it can, names the others in the
 * problems list and then returns false. Typed get() calls fall back to the caller's default
 * instead of failing. Further tests bound the work and the size of a value, and check that written
 * text reads back unchanged.
 */
#include "engine/core/ConfigFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/Files.h"
#include "engine/core/TempDir.h"

using namespace engine;

TEST(ConfigFile, RoundTripsEveryValueKindInOrder) {
  testutil::TempDir d;
  ConfigFile c;
  c.set("display", "fullscreen", true);
  c.set("display", "scale", 2);
  c.set("audio", "volume", 0.75);
  c.set("audio", "device", "Default \"out\" = [1]");
  c.set("keys", "jump", Json::array({"space", 32}));
  c.set("keys", "pad", Json{{"b", 1}, {"a", 0}});
  // The section display is named again after two others. The key must join the existing section,
  // which keeps its first place in the order.
  c.set("display", "vsync", false);
  // The folder "sub" does not exist yet; save() has to create it.
  ASSERT_TRUE(c.save(d / "sub/settings.cfg"));

  ConfigFile r;
  std::vector<std::string> problems;
  ASSERT_TRUE(r.load(d / "sub/settings.cfg", &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(r.sections(), (std::vector<std::string>{"display", "audio", "keys"}));
  EXPECT_EQ(r.keys("display"), (std::vector<std::string>{"fullscreen", "scale", "vsync"}));
  EXPECT_EQ(r.get("display", "fullscreen", false), true);
  EXPECT_EQ(r.get("display", "scale", 0), 2);
  EXPECT_DOUBLE_EQ(r.get("audio", "volume", 0.0), 0.75);
  EXPECT_EQ(r.get("audio", "device", ""), "Default \"out\" = [1]");
  EXPECT_EQ(*r.value("keys", "jump"), Json::array({"space", 32}));
  // The object was written with b before a; a JSON type that sorts its keys would give a first.
  EXPECT_EQ(r.value("keys", "pad")->begin().key(), "b");
  EXPECT_EQ(r.toText(), c.toText());
}

TEST(ConfigFile, HandBrokenFileLoadsTheGoodLinesAndNamesTheBadOnes) {
  ConfigFile c;
  std::vector<std::string> problems;
  const char* text =
      "; written by hand\n"
      "[display]\n"
      "scale = 3\n"
      "fullscreen = yes\n"          // not a JSON literal
      "just some words\n"           // no '='
      "pos = [1,\n  2]\n"           // a list over two lines
      "[broken\n"                   // bad header: its keys must not land in display
      "lost = 1\n"
      "[audio]\n"
      "volume = 0.5\n"
      "name = \"unterminated\n"
      "muted = false\r\n";
  EXPECT_FALSE(c.parse(text, &problems));
  // The four are the bare yes, the line without "=", the broken header and the unterminated
  // string. The key under the broken header is dropped without a report of its own, and the list
  // over two lines and the CR LF ending are accepted.
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_EQ(c.get("display", "scale", 0), 3);
  EXPECT_FALSE(c.hasKey("display", "fullscreen"));
  EXPECT_EQ(*c.value("display", "pos"), Json::array({1, 2}));
  EXPECT_FALSE(c.hasKey("display", "lost"));
  EXPECT_DOUBLE_EQ(c.get("audio", "volume", 0.0), 0.5);
  EXPECT_FALSE(c.hasKey("audio", "name"));
  EXPECT_EQ(c.get("audio", "muted", true), false);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("line 4"), std::string::npos);
}

TEST(ConfigFile, WrongTypeOrMissingGivesTheDefault) {
  ConfigFile c;
  // Nothing is converted on reading: the string "7" is no integer, 2.5 is not cut to 2, and 1 does
  // not pass for true.
  c.parse("[a]\nn = \"7\"\nr = 2.5\nb = 1\n");
  EXPECT_EQ(c.get("a", "n", 1), 1);
  EXPECT_EQ(c.get("a", "r", 4), 4);
  EXPECT_EQ(c.get("a", "b", false), false);
  EXPECT_EQ(c.get("a", "missing", 9), 9);
  EXPECT_EQ(c.get("nope", "n", std::string("d")), "d");
}

TEST(ConfigFile, MissingFileFailsAndEraseRemoves) {
  testutil::TempDir d;
  ConfigFile c;
  EXPECT_FALSE(c.load(d / "none.cfg"));
  // The empty section name holds keys that stand before the first header. They have to be written
  // first, or they would read back as part of another section.
  c.set("", "top", 1);
  c.set("s", "k", 1);
  c.set("s", "j", 2);
  c.set("bad", "a=b", 1);  // would not read back
  // The refused key must not leave an empty section behind either.
  EXPECT_FALSE(c.hasSection("bad"));
  c.eraseKey("s", "k");
  EXPECT_EQ(c.keys("s"), (std::vector<std::string>{"j"}));
  ConfigFile r;
  r.parse(c.toText());
  EXPECT_EQ(r.get("", "top", 0), 1);
  EXPECT_EQ(r.get("s", "j", 0), 2);
  c.eraseSection("s");
  EXPECT_FALSE(c.hasSection("s"));
}

TEST(ConfigFile, ReadingTakesLinearTimeHoweverTheLinesAreBroken) {
  // Each shape made old readers rescan the rest of the file for every line.
  auto repeat = [](const std::string& line, size_t n, const std::string& tail = "") {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += line;
    return s + tail;
  };
  const std::pair<const char*, std::function<std::string(size_t)>> shapes[] = {
      {"lists that never close", [&](size_t n) { return repeat("k = [\n", n); }},
      {"lists closed at the very end", [&](size_t n) { return repeat("k = [\n", n, std::string(n, ']') + "\n"); }},
      {"list items that look like keys", [&](size_t n) { return repeat("\"x=[\"a\", \"\\\"\", \n", n, "]\n"); }},
      {"one open list over many lines", [&](size_t n) { return "k = [\n" + repeat("1,\n", n); }},
  };
  for (const auto& [what, make] : shapes) {
    for (size_t n : {1000u, 8000u}) {
      const std::string text = "[s]\n" + make(n);
      ConfigFile c;
      std::vector<std::string> problems;
      c.parse(text, &problems);
      EXPECT_FALSE(problems.empty()) << what;
      // Counting work instead of time makes the result independent of the machine. From 1000 to
      // 8000 lines the text grows 8 times; a reader that rescans the rest for every line would do
      // about 64 times the work and break the bound.
      EXPECT_LE(c.lastParseWork(), 3 * text.size()) << what << ", " << n << " lines";
    }
  }
}

TEST(ConfigFile, BrokenValuesGiveTheirLinesBackAndOversizedOnesAreRefused) {
  // Each text gives a broken or oversized a and a good b. The long string has exactly
  // kMaxValueBytes letters, so its two quotes push it over the bound. 1e400 is valid JSON in form,
  // but a double ends near 1.8e308.
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  } cases[] = {
      {"an open list before a good key", "[s]\na = [1,\nb = 2\n", "malformed value for 'a'"},
      {"a list that never closes", "[s]\nb = 2\na = [\n1,\n[t]\n", "never closes"},
      {"nesting deeper than values may go", "[s]\na = " + std::string(100000, '[') + "\nb = 2\n",
       "nested deeper than 512 levels"},
      {"a value over the length bound", "[s]\na = \"" + std::string(ConfigFile::kMaxValueBytes, 'x') + "\"\nb = 2\n",
       "longer than 65536 bytes"},
      {"a list over the length bound", "[s]\na = [\n" + std::string(2000, ' ') + "\n" +
                                           [] {
                                             std::string s;
                                             // Each item takes 21 bytes, so 4000 of them make
                                             // 84000, beyond the bound of 65536, although no
                                             // single line is long.
                                             for (int i = 0; i < 4000; ++i) s += "1234567890123456789,\n";
                                             return s;
                                           }() + "]\nb = 2\n",
       "longer than 65536 bytes"},
      {"a number beyond a double", "[s]\na = 1e400\nb = 2\n", "a number out of range"},
  };
  for (const auto& c : cases) {
    ConfigFile cf;
    std::vector<std::string> problems;
    EXPECT_FALSE(cf.parse(c.text, &problems)) << c.what;
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << ": " << problems[0];
    // A refused value leaves no key behind, not even with a part of the list.
    EXPECT_FALSE(cf.hasKey("s", "a")) << c.what;
    // A missing b counts as 0, so the sum is 2 when b was loaded from either section.
    EXPECT_EQ(cf.get("s", "b", 0) + cf.get("t", "b", 0), 2) << c.what << ": the next key still loads";
  }
}

TEST(ConfigFile, WhatItWritesReadsBackAsTheSameSectionsAndKeys) {
  const char* texts[] = {
      "top = 1\n[a]\nk = 1\n",
      "[ ]\nlost = 1\n[a]\nk = 2\n",  // a header naming no section: its keys have no home
      "[]\n[a]\n",
      "[a]\nk = 1\n[b]\n[a]\nj = 2\nk = 3\n",  // a section named again, a key given again
      "[a]\nk = [1,\n 2]\n[b]\nv = {\"x\": [\"=\", \"]\"]}\n",
  };
  for (const char* text : texts) {
    ConfigFile c;
    c.parse(text);
    // The first parse may drop lines, so its result is the reference, not the source text. Reading
    // the written form must raise no problem, and writing it once more must give the same bytes.
    const std::string written = c.toText();
    ConfigFile again;
    std::vector<std::string> problems;
    EXPECT_TRUE(again.parse(written, &problems)) << text;
    EXPECT_EQ(again.sections(), c.sections()) << text;
    EXPECT_EQ(again.toText(), written) << text;
    for (const auto& s : c.sections()) EXPECT_EQ(*again.section(s), *c.section(s)) << text;
  }
  ConfigFile c;
  c.parse("[a]\nk = 1\n[b]\n[a]\nj = 2\nk = 3\n");
  // The second [a] continues the first: k = 3 replaces the value in its old place and j comes
  // after it.
  EXPECT_EQ(*c.section("a"), (Json{{"k", 3}, {"j", 2}}));
  EXPECT_FALSE(c.hasSection(""));
}
