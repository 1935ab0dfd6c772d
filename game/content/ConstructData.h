#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Construct" record; holds the shared record fields until its own fields are added.
struct ConstructData : RecordT<ConstructData> {
  static constexpr std::string_view kSystem = "Construct";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
