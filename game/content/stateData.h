#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Stat" record; holds the shared record fields until its own fields are added.
struct stateData : RecordT<stateData> {
  static constexpr std::string_view kSystem = "Stat";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
