#pragma once
// Record classes by name. A system's `path_script` (from the built-in record-type list
// only) picks its class here; package content never brings code of its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/Record.h"

namespace game {

using RecordFactory = std::unique_ptr<Record> (*)();

// Null for a class name we do not know.
RecordFactory findRecordFactory(std::string_view className);
std::vector<std::string> recordClassNames();

}  // namespace game
