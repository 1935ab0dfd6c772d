// The record loader: a package's record file read into a record class the way Collections
// does it (parsed, an object, fields with defaults for what is wrong, postLoad); what a
// record writes reads back as the same fields. Input: the class name on the first line
// ("BlockData"), then the file. fuzz/run seeds it with every built-in record file under
// its own class. A first line that names no class picks one from its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "game/content/ImageData.h"
#include "game/content/RecordFactories.h"
#include "game/content/SheetData.h"
#include "game/content/Utils.h"

namespace {
game::RecordFile recordFile(engine::Json data) {
  game::RecordFile f;
  f.name = "fuzz";
  f.pan = "fuzzpack:fuzz";
  f.package = "fuzzpack";
  f.external = true;
  f.data = std::move(data);
  return f;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> classes = game::recordClassNames();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  const std::string_view line = eol == std::string_view::npos ? std::string_view() : input.substr(0, eol);
  std::string cls;
  for (const auto& c : classes)
    if (line == c) cls = c;
  if (cls.empty()) {
    size_t h = line.size();
    for (unsigned char c : line) h = h * 31 + c;
    cls = classes[h % classes.size()];
  }
  if (eol != std::string_view::npos) input.remove_prefix(eol + 1);
  auto j = engine::json::parse(input);
  if (!j || !j->is_object()) return 0;
  const game::RecordFactory factory = game::findRecordFactory(cls);
  auto r = game::Utils::convertToObject(recordFile(*j), factory, "");
  FUZZ_CHECK(r != nullptr);
  const engine::Json out = r->writeFields();
  FUZZ_CHECK(engine::json::withinDepth(out));
  (void)engine::json::dump(out, 2);
  auto again = game::Utils::convertToObject(recordFile(out), factory, "");
  FUZZ_CHECK(again && again->writeFields() == out);
  // The conversions of picture numbers to pixels.
  if (auto* img = dynamic_cast<game::ImageData*>(r.get())) {
    (void)img->rectRegion();
    (void)img->frameRegions();
    (void)img->getPreviewRegion();
  }
  if (auto* sheet = dynamic_cast<game::SheetData*>(r.get())) (void)sheet->cellCounts();
  return 0;
}
