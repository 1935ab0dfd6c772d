// The words a machine writes over itself and the texts of the built-in signs are
// translation keys: each must be in every language the player can choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/machines/Machine.h"
#include "game/session/Settings.h"
#include "support/Translations.h"

namespace {

using game::Machine;

const std::string kPackage = std::string(KORVAN_SOURCE_DIR) + "/res/packages/korvanshade/";

// Texts given as keys: capitals, digits, underscores and spaces ("<- 20m" is shown as it stands).
bool looksLikeKey(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
  });
}

engine::Json record(const std::string& folder, const std::string& name) {
  const auto j = engine::json::parse(engine::files::readText(kPackage + folder + "/" + name + ".json").value_or(""));
  return j && j->is_object() ? *j : engine::Json::object();
}

std::set<std::string> signAndJobKeys() {
  std::set<std::string> keys{Machine::JOB_ACCEPTED, Machine::JOB_FINISHED};
  for (const auto& f : std::filesystem::directory_iterator(kPackage + "displays"))
    for (const auto& e : record("displays", f.path().stem().string()).value("display_elements", engine::Json::array()))
      if (e.is_object() && e.value("text", "") != "" && looksLikeKey(e.value("text", ""))) keys.insert(e["text"]);
  // A machine's jobs: their titles go on the task card once accepted, and their signs' texts.
  for (const auto& f : std::filesystem::directory_iterator(kPackage + "machines")) {
    const engine::Json m = record("machines", f.path().stem().string());
    for (const auto& t : m.value("tasks", engine::Json::array())) {
      if (!t.is_string()) continue;
      const engine::Json task = record("tasks", t.get<std::string>());
      EXPECT_TRUE(task.contains("title")) << "the job " << t << " of " << f.path().filename();
      if (task.value("title", "") != "") keys.insert(task["title"]);
    }
    for (const auto& r : m.value("stat_requirements", engine::Json::array()))
      if (r.is_object() && looksLikeKey(r.value("text", ""))) keys.insert(r["text"]);
  }
  return keys;
}

}  // namespace

TEST(MachineTexts, EveryWordOnAMachineOrABuiltInSignIsTranslatedInEveryLanguage) {
  const std::set<std::string> keys = signAndJobKeys();
  ASSERT_TRUE(keys.count("JOB_OFFER")) << "the job boards' signs are read";
  ASSERT_TRUE(keys.count("QUEST_COAL")) << "the job boards' jobs are read";
  testsupport::expectTranslatedInEveryLanguage(keys);
}
