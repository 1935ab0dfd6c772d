// The address reader of the report form: any text gives nothing or an address whose
// parts hold no blank or control byte, and whose written form reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/net/HttpUrl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto url = engine::parseHttpUrl(text);
  if (!url) return 0;
  FUZZ_CHECK(url->scheme == "http" || url->scheme == "https");
  FUZZ_CHECK(!url->host.empty() && url->port > 0 && url->port <= 65535);
  for (char c : url->host + url->path) FUZZ_CHECK(static_cast<unsigned char>(c) > ' ' && c != 0x7f);
  auto again = engine::parseHttpUrl(url->text());
  FUZZ_CHECK(again && again->host == url->host && again->port == url->port && again->scheme == url->scheme);
  FUZZ_CHECK(again->path == (url->path.empty() ? "/" : url->path));
  return 0;
}
