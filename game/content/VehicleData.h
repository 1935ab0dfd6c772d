#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Vehicle" record; holds the shared record fields until its own fields are added.
struct VehicleData : RecordT<VehicleData> {
  static constexpr std::string_view kSystem = "Vehicle";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
