#include "engine/core/ConfigFile.h"

#include <gtest/gtest.h>

#include <fstream>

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
  c.set("display", "vsync", false);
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
  c.set("", "top", 1);
  c.set("s", "k", 1);
  c.set("s", "j", 2);
  c.set("bad", "a=b", 1);  // would not read back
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
