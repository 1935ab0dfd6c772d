/*
 * Encodes known bytes to base64 and back, then feeds the decoder malformed text.
 */
#include "engine/core/Base64.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Base64, EncodesKnownVectorsAndDecodesThemBack) {
  struct Case {
    std::string raw, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (auto& c : cases) {
    EXPECT_EQ(base64Encode(c.raw), c.text);
    EXPECT_EQ(base64Decode(c.text), c.raw) << c.text;
  }
  EXPECT_EQ(base64Decode("Zm9v\nYmFy\n"), "foobar");
}

TEST(Base64, RefusesMalformedText) {
  // "Zh==" has the right length and padding, but "h" is 33, binary 100001, and its last four bits
  // belong to no byte, so they must be zero.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zh==", "Zm9=", "AB=C"})
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}
