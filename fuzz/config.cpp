// The config reader: any text loads what it can in time linear in its size, and what it
// wrote reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/core/ConfigFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ConfigFile cf;
  std::vector<std::string> problems;
  cf.parse(text, &problems);
  FUZZ_CHECK(cf.lastParseWork() <= 3 * size + 16);
  // Settings and key bindings read their values through the accessors.
  for (const auto& s : cf.sections())
    for (const auto& k : cf.keys(s)) {
      (void)cf.get(s, k, 0);
      (void)cf.get(s, k, 0.0);
      (void)cf.get(s, k, std::string());
    }
  const std::string written = cf.toText();
  engine::ConfigFile again;
  std::vector<std::string> againProblems;
  again.parse(written, &againProblems);
  // A value may grow when written (1E1 becomes 10.0) and pass the length bound; nothing else fails.
  for (const auto& p : againProblems) FUZZ_CHECK(p.find("longer than") != std::string::npos);
  if (againProblems.empty()) {
    FUZZ_CHECK(again.sections() == cf.sections());
    FUZZ_CHECK(again.toText() == written);
  }
  return 0;
}
