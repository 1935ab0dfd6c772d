#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Module" record; holds the shared record fields until its own fields are added.
struct ModuleData : RecordT<ModuleData> {
  static constexpr std::string_view kSystem = "Module";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
