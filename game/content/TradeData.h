#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Trade" record; holds the shared record fields until its own fields are added.
struct TradeData : RecordT<TradeData> {
  static constexpr std::string_view kSystem = "Trade";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
