#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Achievement" record; holds the shared record fields until its own fields are added.
struct AchievementData : RecordT<AchievementData> {
  static constexpr std::string_view kSystem = "Achievement";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
