// The JSON layer: any bytes parse or are refused, never crash; what parses is nested no
// deeper than the limit, dumps as UTF-8 and reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "engine/core/Utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto j = engine::json::parse(text, &why);
  // The log escapes whatever a file holds.
  const std::string shown = engine::Log::printable(text);
  for (unsigned char c : shown) FUZZ_CHECK(c >= 0x20 || c == '\t');
  if (!j) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(engine::json::withinDepth(*j));
  const std::string out = engine::json::dump(*j);
  FUZZ_CHECK(engine::utf8::valid(out));
  auto back = engine::json::parse(out);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(engine::json::dump(*back) == out);
  return 0;
}
