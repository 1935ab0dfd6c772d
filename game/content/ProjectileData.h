#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Projectile" record; holds the shared record fields until its own fields are added.
struct ProjectileData : RecordT<ProjectileData> {
  static constexpr std::string_view kSystem = "Projectile";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
