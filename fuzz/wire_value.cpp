// The network's wire values and frames: any bytes decode or are refused (never a crash, a
// hang or a huge allocation), and what decodes encodes to bytes that decode to the same
// value. The first byte picks tight or default limits, so both paths are reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "engine/net/WireValue.h"
#include "game/online/DirectMultiplayer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  engine::net::WireLimits limits;
  if (data[0] & 1) {
    limits.maxDepth = 6;
    limits.maxLength = 64;
    limits.maxTextBytes = 256;
    limits.maxValues = 1000;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string problem;
  if (auto v = engine::net::decodeValue(bytes, limits, &problem)) {
    FUZZ_CHECK(engine::json::withinDepth(*v, limits.maxDepth));
    const std::string again = engine::net::encodeValue(*v);
    auto w = engine::net::decodeValue(again, limits);
    FUZZ_CHECK(w.has_value());
    FUZZ_CHECK(*w == *v);
  } else {
    FUZZ_CHECK(!problem.empty());
  }
  if (auto f = game::DirectMultiplayer::parseFrame(bytes)) {
    FUZZ_CHECK(f->to <= UINT32_MAX && f->from <= UINT32_MAX);
    (void)engine::net::decodeValue(f->payload, game::DirectMultiplayer::limits());
  }
  return 0;
}
