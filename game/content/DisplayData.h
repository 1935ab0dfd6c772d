#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Display" record; holds the shared record fields until its own fields are added.
struct DisplayData : RecordT<DisplayData> {
  static constexpr std::string_view kSystem = "Display";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
