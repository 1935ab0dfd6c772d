#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Explosion" record; holds the shared record fields until its own fields are added.
struct ExplosionData : RecordT<ExplosionData> {
  static constexpr std::string_view kSystem = "Explosion";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
