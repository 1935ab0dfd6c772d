// The wire form of plain values: what goes in comes out, small values stay small, and a
// decoder fed lies (counts, lengths, nesting, tags) refuses them with a reason.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Json.h"
#include "engine/net/WireValue.h"

using engine::Json;
using engine::net::decodeValue;
using engine::net::encodeValue;
using engine::net::WireLimits;

namespace {

// Wraps the number 1 in `depth` lists: nested(2) is [[1]], and nested(9) goes one list past the
// maxDepth of 8 used further down.
Json nested(int depth) {
  Json v = 1;
  for (int i = 0; i < depth; ++i) v = Json::array({v});
  return v;
}

}  // namespace

TEST(WireValue, EveryKindOfPlainValueComesBackAsItWent) {
  const Json values[] = {
      Json(),
      Json(true),
      Json(false),
      Json(0),
      Json(127),
      Json(128),
      Json(-1),
      Json(int64_t(76561198000000000)),  // a Steam id needs the 64 bits
      Json(INT64_MIN),
      Json(UINT64_MAX),
      Json(0.5),
      Json(0.1),  // not a float: kept as a double
      Json(-1e300),
      Json(""),
      Json("Grüße, miner"),
      Json(std::string("nul\0inside", 10)),
      Json::array({1.5, -2.25}),  // a vector
      Json::array({0.1, 3.0}),
      Json::array({1, 2}),        // two integers are a list, not a vector
      Json::array({1.5, "x"}),
      Json::array(),
      Json::object(),
      Json{{"type", 3}, {"data", {{"playerId", 2}, {"playerState", {{"pos", {12.5, -3.0}}, {"b", {true, false}}}}}}},
      Json{{"z", 1}, {"a", 2}, {"m", Json::object()}},  // key order kept
  };
  for (const Json& v : values) {
    std::string problem;
    const auto back = decodeValue(encodeValue(v), {}, &problem);
    ASSERT_TRUE(back) << v.dump() << ": " << problem;
    EXPECT_EQ(*back, v) << v.dump();
    // Equality alone could let a number come back as another kind, an integer as a real for
    // instance, so the type is compared too.
    EXPECT_EQ(back->type(), v.type()) << v.dump();
    // The dumped text shows the order of the keys, so z, a, m coming back as a, m, z fails here.
    if (v.is_object()) EXPECT_EQ(back->dump(), v.dump()) << "order";
  }
}

TEST(WireValue, SmallValuesTakeFewBytes) {
  EXPECT_EQ(encodeValue(Json(5)).size(), 1u);
  EXPECT_EQ(encodeValue(Json(true)).size(), 1u);
  // A real that fits a float takes a tag and 4 bytes. A pair of them shares one tag, 1 + 2 * 4 = 9
  // bytes, where two separate reals would need 10.
  EXPECT_EQ(encodeValue(Json(1.5)).size(), 5u);
  EXPECT_EQ(encodeValue(Json::array({1.5, 2.5})).size(), 9u);
  const Json state{{"type", 3}, {"data", {{"playerId", 1}, {"playerState", {{"p", {100.5, -20.25}}}}}}};
  EXPECT_LT(encodeValue(state).size(), state.dump().size());
}

TEST(WireValue, NonFiniteRealsArriveAsNull) {
  std::string bytes = encodeValue(Json(1.5));  // REAL32 then 4 bytes
  // The tag in byte 0 stays. The other four are the float in little-endian order, 00 00 80 7F for
  // 0x7F800000. JSON cannot express infinity, hence the null.
  bytes[1] = 0, bytes[2] = 0, bytes[3] = char(0x80), bytes[4] = char(0x7F);  // +infinity
  auto v = decodeValue(bytes);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->is_null());
}

TEST(WireValue, LiesAndExcessAreRefusedWithAReason) {
  // The limits are low so that small inputs can cross them: 9 lists deep against 8, 101 elements
  // against 100, 5000 bytes against 4096, and 20 lists of 30 numbers, 600 in all, against 500
  // while each list stays under 100.
  WireLimits small;
  small.maxDepth = 8;
  small.maxLength = 100;
  small.maxTextBytes = 64;
  small.maxInputBytes = 4096;
  small.maxValues = 500;
  std::string huge_count = "\x08";  // a list claiming 2^40 elements, with none there
  engine::net::putVarint(huge_count, uint64_t(1) << 40);
  std::string long_text = "\x07";
  // All 1000 bytes are really there, so the refusal must come from the limit of 64 and not from a
  // truncated text.
  engine::net::putVarint(long_text, 1000);
  long_text += std::string(1000, 'a');
  std::string repeated = "\x09\x02";
  repeated += std::string("\x01k\x81", 3) + std::string("\x01k\x82", 3);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"nothing", "", "missing"},
      {"unknown tag", "\x42", "unknown tag"},
      {"truncated real", "\x06\x01\x02", "truncated"},
      {"truncated text", "\x07\x05" "ab", "truncated"},
      {"count beyond the bytes", huge_count, "container"},
      {"text over the limit", long_text, "text of"},
      {"too deep", encodeValue(nested(9)), "deeper"},
      {"too long", encodeValue(Json(std::vector<int>(101, 1))), "elements"},
      {"too many values", encodeValue(Json(std::vector<std::vector<int>>(20, std::vector<int>(30, 1)))), "values"},
      {"too large", std::string(5000, '\x81'), "bytes"},
      {"bytes after the value", "\x81\x81", "after"},
      {"repeated key", repeated, "repeated"},
      {"varint beyond 64 bits", "\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", "number"},
  };
  // Matching a fragment of the reason shows that the intended check refused the input. In the
  // varint case nine bytes carry 63 bits, so the tenth has room for one more and 7F overflows.
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(decodeValue(c.bytes, small, &problem)) << c.what;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
  }
}

TEST(WireValue, DeepNestingIsRefusedAtTheDefaultLimitsWithoutRecursingFar) {
  // 100,000 opening list tags with a count of one each.
  std::string bytes;
  // Each level costs two bytes, 200,001 with the innermost value. Recursing once a level without a
  // limit could exhaust the stack, so the depth check has to stop this early and be the reason
  // given.
  for (int i = 0; i < 100000; ++i) bytes += "\x08\x01";
  bytes += "\x81";
  std::string problem;
  EXPECT_FALSE(decodeValue(bytes, {}, &problem));
  EXPECT_NE(problem.find("deeper"), std::string::npos) << problem;
}
