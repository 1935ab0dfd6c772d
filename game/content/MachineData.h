#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Machine" record; holds the shared record fields until its own fields are added.
struct MachineData : RecordT<MachineData> {
  static constexpr std::string_view kSystem = "Machine";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
