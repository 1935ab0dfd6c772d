#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Equipment" record; holds the shared record fields until its own fields are added.
struct EquipmentData : RecordT<EquipmentData> {
  static constexpr std::string_view kSystem = "Equipment";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
