#pragma once
// One record type ("system") of the record-type list "Data/system.json". It holds every
// loaded record of the system in `collection`.
#include <memory>
#include <string>
#include <string_view>

#include "game/content/OrderedRecords.h"
#include "game/content/Record.h"
#include "game/content/RecordFactories.h"

namespace game {

struct SystemData : RecordT<SystemData, false> {
  static constexpr std::string_view kSystem = "System";
  std::string category;
  std::string path_resource;
  std::string path_user;
  std::string path_script;

  OrderedRecords collection;
  RecordFactory loaded_script = nullptr;

  template <class V>
  void fields(V& v) {
    v.field("category", category, Hint::choice({"Files", "Objects", "Info", "Tiles"}));
    v.field("path_resource", path_resource);
    v.field("path_user", path_user);
    v.field("path_script", path_script);
  }

  void postLoad() override;
  std::string getDisplayName() override { return name; }
  // A new record of this system's class with every field at its default, or null when
  // the class is unknown.
  std::unique_ptr<Record> newRecord() const;
};

}  // namespace game
