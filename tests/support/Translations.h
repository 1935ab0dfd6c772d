#pragma once
// The translation tables of the languages a player can choose, read from res/translations,
// and the check that each of them carries every key a test collected.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/session/Settings.h"

namespace testsupport {

// (language code, table) for every selectable language; a table that does not read as a
// JSON object fails the test and stands as an empty one.
inline std::vector<std::pair<std::string, engine::Json>> selectableTranslationTables() {
  std::vector<std::pair<std::string, engine::Json>> out;
  for (const auto& [label, code] : game::Settings::languages()) {
    const auto table = engine::json::parse(
        engine::files::readText(std::string(KORVAN_SOURCE_DIR) + "/res/translations/" + code + ".json").value_or(""));
    EXPECT_TRUE(table && table->is_object()) << code << ".json does not read as a table";
    out.emplace_back(code, table && table->is_object() ? *table : engine::Json::object());
  }
  return out;
}

// Every key in every selectable language; `what` names where the keys came from.
template <typename Keys>
void expectTranslatedInEveryLanguage(const Keys& keys, const std::string& what = "") {
  for (const auto& [code, table] : selectableTranslationTables())
    for (const auto& key : keys)
      EXPECT_TRUE(table.contains(std::string(key))) << code << " lacks \"" << key << "\"" << what;
}

}  // namespace testsupport
