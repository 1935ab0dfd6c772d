// Value packing (positions and velocities on the network): any JSON unpacks or is
// refused; a vector that unpacks packs and unpacks again to nearly itself; raw floats
// pack to whole numbers or to null.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "game/content/Utils.h"

using game::Utils;

namespace {
bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f + 1e-6f * std::fabs(a); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 9) {
    float x, y;
    std::memcpy(&x, data, 4);
    std::memcpy(&y, data + 4, 4);
    const double scale = double(data[8]) * 10.0 - 1000.0;
    for (const engine::Json& p : {Utils::packValue(engine::Vec2(x, y)), Utils::packVector2(engine::Vec2(x, y), scale)})
      FUZZ_CHECK(p.is_null() || (p.is_array() && p.size() == 2 && p[0].is_number_integer()));
  }
  auto j = engine::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!j) return 0;
  const engine::Json packed = Utils::packValue(Utils::PackableValue(*j));
  for (auto kind : {Utils::ValueKind::Any, Utils::ValueKind::Bool, Utils::ValueKind::Int, Utils::ValueKind::Real,
                    Utils::ValueKind::Text, Utils::ValueKind::Vector2}) {
    (void)Utils::unpackValue(*j, kind);
    (void)Utils::unpackValue(packed, kind);
  }
  for (double scale : {1000.0, 1.0, 0.0, -1e300}) (void)Utils::unpackVector2(*j, scale);
  if (auto v = Utils::unpackValue(*j, Utils::ValueKind::Vector2)) {
    const engine::Vec2 a = std::get<engine::Vec2>(*v);
    const engine::Json again = Utils::packValue(*v);
    if (!again.is_null()) {  // null: too large to pack exactly
      auto w = Utils::unpackValue(again, Utils::ValueKind::Vector2);
      FUZZ_CHECK(w.has_value());
      const engine::Vec2 b = std::get<engine::Vec2>(*w);
      FUZZ_CHECK(near(a.x, b.x) && near(a.y, b.y));
    }
  }
  return 0;
}
