#pragma once
#include <string_view>

#include "game/content/Record.h"

namespace game {

// "Task" record; holds the shared record fields until its own fields are added.
struct TaskData : RecordT<TaskData> {
  static constexpr std::string_view kSystem = "Task";
  template <class V>
  void fields(V&) {}
};

}  // namespace game
