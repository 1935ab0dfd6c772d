#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Enemy" record; holds the shared record fields until its own fields are added.
struct EnemyData : RecordT<EnemyData> {
  static constexpr std::string_view kSystem = "Enemy";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
