#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Faction" record; holds the shared record fields until its own fields are added.
struct FactionData : RecordT<FactionData> {
  static constexpr std::string_view kSystem = "Faction";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
