#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Beam" record; holds the shared record fields until its own fields are added.
struct BeamData : RecordT<BeamData> {
  static constexpr std::string_view kSystem = "Beam";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
