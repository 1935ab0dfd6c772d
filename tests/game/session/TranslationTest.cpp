// The translation service and the game's tables under res/translations/.
#include "engine/i18n/Translation.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/content/MediaCaptureData.h"
#include "game/content/SettingsData.h"
#include "game/menu/DialogLayer.h"
#include "game/session/Settings.h"

using engine::Json;
using engine::Translation;

namespace {
// Built from the source directory, so the result does not depend on where the test is run.
std::string tablePath(const std::string& code) {
  return std::string(KORVAN_SOURCE_DIR) + "/res/translations/" + code + ".json";
}
// A file that is missing or does not parse gives a null Json, which the callers notice through
// is_object() or contains().
Json table(const std::string& code) {
  return engine::json::parse(engine::files::readText(tablePath(code)).value_or("")).value_or(Json());
}
std::string upper(std::string s) {
  // The cast matters because toupper is undefined for a negative char other than EOF.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Covers each step of the lookup: the locale's own table, the base language, English, then the key
// itself. With pt_BR empty, BYE comes from pt as "Tchau" and not from English as "Bye".
TEST(Translation, FallsBackToEnglishThenToTheKey) {
  Translation t;
  t.addTable("en", {{"HELLO", "Hello"}, {"BYE", "Bye"}});
  t.addTable("de", {{"HELLO", "Hallo"}});
  t.addTable("pt", {{"BYE", "Tchau"}});
  t.addTable("pt_BR", {});
  t.setLocale("de");
  EXPECT_EQ(t.tr("HELLO"), "Hallo");
  EXPECT_EQ(t.tr("BYE"), "Bye");
  EXPECT_EQ(t.tr("MISSING_KEY"), "MISSING_KEY");
  t.setLocale("pt_BR");
  EXPECT_EQ(t.tr("BYE"), "Tchau");
  t.setLocale("xx");  // no table at all
  EXPECT_EQ(t.tr("HELLO"), "Hello");
}

// A new service already stands at "en", so setting it is no change. Moving to "ja" signals once
// although no table for it was added, and repeating it adds nothing.
TEST(Translation, LanguageChangeSignalsOnlyOnAChange) {
  Translation t;
  int n = 0;
  t.onLanguageChanged.connect([&] { ++n; });
  t.setLocale("en");
  EXPECT_EQ(n, 0);
  t.setLocale("ja");
  t.setLocale("ja");
  EXPECT_EQ(n, 1);
}

TEST(Translation, BrokenTablesAreSkippedWithALogLine) {
  Translation t;
  engine::LogCapture log;
  EXPECT_FALSE(t.loadTableText("de", "{ not json"));
  // Valid JSON, but an array, and a table has to be an object.
  EXPECT_FALSE(t.loadTableText("fr", "[1, 2]"));
  EXPECT_FALSE(t.loadTableFile("it", "/nonexistent/it.json"));
  // Entries that are not strings are dropped one by one, and the load still succeeds with the
  // rest.
  EXPECT_TRUE(t.loadTableText("sv_SE", R"({"OK": "Okej", "BAD": 5, "ALSO": null})"));
  // Four lines in all, one fewer than three failed loads plus two non-string values.
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_FALSE(t.hasTable("de"));
  EXPECT_TRUE(t.hasKey("sv_SE", "OK"));
  EXPECT_FALSE(t.hasKey("sv_SE", "BAD"));
}

// Languages a player can choose must have exactly the English keys, each with a text. The other
// tables may have gaps but no key that English lacks.
TEST(TranslationTables, AllTwelveLoadAndTheFiveChoosableAreComplete) {
  Translation t;
  engine::LogCapture log;
  for (const auto& code : game::Settings::translationCodes()) EXPECT_TRUE(t.loadTableFile(code, tablePath(code))) << code;
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(t.languages().size(), 12u);
  const Json en = table("en");
  ASSERT_TRUE(en.is_object());
  for (const auto& [label, code] : game::Settings::languages()) {
    const Json tbl = table(code);
    for (auto it = en.begin(); it != en.end(); ++it) {
      // The ASSERT ends the test before the next line indexes a key that is absent from the const
      // table.
      ASSERT_TRUE(tbl.contains(it.key())) << code << " lacks " << it.key();
      EXPECT_FALSE(tbl[it.key()].get<std::string>().empty()) << code << " " << it.key();
    }
    // All English keys were found above, so an equal size means the two key sets are the same.
    EXPECT_EQ(tbl.size(), en.size()) << code << " has keys English lacks";
  }
  for (const auto& code : game::Settings::translationCodes()) {
    const Json tbl = table(code);
    for (auto it = tbl.begin(); it != tbl.end(); ++it) EXPECT_TRUE(en.contains(it.key())) << code << " " << it.key();
  }
}

// Gathers the keys from the code's own descriptions, so a new setting, action or language without
// an English text fails here. A setting name is uppercased to form its key, as "fullscreen" gives
// "FULLSCREEN", while choice labels are used as they are.
TEST(TranslationTables, EverySettingChoiceActionLanguageAndDialogCaptionHasAnEnglishText) {
  const Json en = table("en");
  std::vector<std::string> keys;
  auto collect = [&](Json desc) {
    for (const auto& f : desc) {
      keys.push_back(upper(f["name"].get<std::string>()));
      if (f.contains("hint") && f["hint"].contains("labels"))
        for (const auto& l : f["hint"]["labels"]) keys.push_back(l.get<std::string>());
    }
  };
  game::SettingsData d;
  collect(d.describe());
  game::MediaCaptureData m;
  collect(m.describe());
  for (const auto& a : game::Settings::actions()) keys.push_back(a);
  for (const auto& [label, code] : game::Settings::languages()) keys.push_back(label);
  for (const char* k : {game::DialogLayer::kYes, game::DialogLayer::kNo, game::DialogLayer::kSubmit, game::DialogLayer::kCancel})
    keys.push_back(k);
  // EXPECT and not ASSERT, so a single run names every missing key.
  for (const auto& k : keys) EXPECT_TRUE(en.contains(k)) << k;
}
