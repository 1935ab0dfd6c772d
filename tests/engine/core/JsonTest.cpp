// The one JSON layer: what it refuses from outside and how it says so.
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "support/DeepJson.h"

using namespace engine;

namespace {
// Wraps the number 1 in depth levels, so nested(2) gives [[1]]; the number itself adds no level.
std::string nested(size_t depth, std::string_view open = "[", std::string_view close = "]") {
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += open;
  s += "1";
  for (size_t i = 0; i < depth; ++i) s += close;
  return s;
}
}  // namespace

TEST(JsonLayer, NestingBeyondTheLimitIsRefusedWithoutBuildingIt) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a list 100,000 deep", nested(100000)},
      {"objects 100,000 deep", nested(100000, "{\"a\":", "}")},
      // An insertion-ordered object copies its earlier members as it grows.
      {"a deep member with a sibling after it", "{\"a\": " + nested(100000) + ", \"b\": 1}"},
      {"one level too many", nested(json::kMaxDepth + 1)},
      {"deep and broken", std::string(100000, '[')},
  };
  // The last case never closes its brackets, yet the reason given is still depth, so the limit has
  // to be noticed while the text is being read, before its missing end is.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(json::parse(c.text, &why)) << c.what;
    EXPECT_NE(why.find("nested deeper than 512 levels"), std::string::npos) << c.what << ": " << why;
  }
  auto limit = json::parse(nested(json::kMaxDepth));
  ASSERT_TRUE(limit) << "the limit itself is allowed";
  EXPECT_TRUE(json::withinDepth(*limit));
  // Brackets inside strings are text, not nesting.
  auto text = json::parse("[\"" + std::string(100000, '[') + "\\\"{{\"]");
  // The escaped quote must not end the string, or the two braces after it would count as nesting.
  // The result is one list holding one string.
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)[0].get<std::string>(), std::string(100000, '[') + "\"{{");
}

TEST(JsonLayer, EachRefusalSaysWhatWasWrong) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"{\"a\": 1e400}", "a number out of range (1e400)"},
      {"[-1e400]", "a number out of range"},
      {"{\"a\": tru", "cut short"},
      {"   ", "empty"},
      {"{\"a\": 1,\n \"b\": x}", "not valid JSON at line 2, column 7"},
      {"[\"\xff\xfe\"]", "not valid UTF-8"},
  };
  // The reason is matched as a substring. Line and column count from 1: in the fifth case the x is
  // the seventh character of the second line. 1e400 is beyond a double's range, while the 1e300
  // below fits.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(json::parse(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.text << ": " << why;
  }
  EXPECT_EQ(json::parse("{\"a\": 1e300}").value_or(Json())["a"].get<double>(), 1e300);
}

TEST(JsonLayer, DumpTakesTextThatIsNotUtf8) {
  Json j = Json::object();
  j["caf\xe9"] = "\xff\xfe ok";  // a Latin-1 folder name, a peer's garbage
  std::string out;
  ASSERT_NO_THROW(out = json::dump(j));
  EXPECT_TRUE(utf8::valid(out));
  EXPECT_NE(out.find("\xef\xbf\xbd ok"), std::string::npos) << "bad bytes become U+FFFD";
  // Parsing it back shows that the key was repaired too and that the member was not lost.
  auto back = json::parse(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 1u);
}

TEST(JsonLayer, DeepValuesBuiltInMemoryAreCheckedWithoutRecursion) {
  // A value built in memory never went through parse(), so dump() has to check the depth itself:
  // it gives null and logs the reason instead of writing 200,000 levels.
  Json deep = testutil::deepJson(200000);
  EXPECT_FALSE(json::withinDepth(deep));
  EXPECT_TRUE(json::withinDepth(testutil::deepJson(json::kMaxDepth)));
  EXPECT_FALSE(json::withinDepth(testutil::deepJson(json::kMaxDepth + 1)));
  EXPECT_TRUE(json::withinDepth(Json(3)));
  LogCapture log;
  EXPECT_EQ(json::dump(deep), "null");
  EXPECT_TRUE(log.contains("nested deeper than 512 levels"));
}

// The refused texts include overlong forms, a surrogate, a value above U+10FFFF, a sequence cut
// short and a stray continuation byte.
TEST(Utf8, StrictValidation) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"plain", true},          {"caf\xc3\xa9", true},       {"\xe2\x82\xac", true},       {"\xf0\x9f\x98\x80", true},
      {"caf\xe9", false},       {"\xc0\xaf", false},          {"\xe0\x80\xaf", false},      {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false}, {"\xe2\x82", false},       {"\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::valid(c.text), c.valid) << c.text;
}
