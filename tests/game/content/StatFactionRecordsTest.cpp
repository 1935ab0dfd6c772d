// Stat and faction records: their stored fields, how their links resolve, the stat's
// display name and the factions' own palette-swap materials.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/RecordWorld.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "game/content/stateData.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"

namespace {

using engine::Json;
using game::Color;
using game::FactionData;
using game::stateData;
using game::Vec2;

// --- stored fields

TEST(StatRecord, KeepsEveryFieldThroughSaveAndLoad) {
  stateData a;
  // Pins the complete stored form of a fresh stat. A renamed key or a changed default fails here,
  // which matters because stored records that omit a key take the default.
  EXPECT_EQ(a.writeFields(), Json::parse(R"({"overrides_package": "", "type": "player", "max_stat": "", "default": 0,
      "always_replicate": false, "show_in_stats": true, "icon": [-1.0, -1.0], "icon_sheet": "icons",
      "large_icon_image": ""})"));
  // Every value differs from the default above, so a field that is skipped on reading can't pass
  // unnoticed.
  const Json stored = Json::parse(R"({"overrides_package": "base", "type": "player_large", "max_stat": "max_fuel",
      "default": 42, "always_replicate": true, "show_in_stats": false, "icon": [3.0, 2.0], "icon_sheet": "other",
      "large_icon_image": "card"})");
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(a.type, "player_large");
  EXPECT_EQ(a.max_stat.name, "max_fuel");
  EXPECT_EQ(a.default_value, 42);
  EXPECT_TRUE(a.always_replicate);
  EXPECT_FALSE(a.show_in_stats);
  EXPECT_EQ(a.icon, Vec2(3, 2));
  EXPECT_EQ(a.icon_sheet.name, "other");
  EXPECT_EQ(a.large_icon_image.name, "card");
  // A second record reads what the first one wrote, so an error in either direction shows in the
  // final comparison with the original JSON.
  stateData b;
  b.readFields(a.writeFields());
  EXPECT_EQ(b.writeFields(), stored);
}

TEST(FactionRecord, KeepsEveryFieldThroughSaveAndLoad) {
  FactionData a;
  EXPECT_EQ(a.writeFields(), Json::parse(R"({"overrides_package": "", "id": 0, "category": "", "image_building": "",
      "red_replacement_color": [1.0, 0.0, 0.0, 1.0], "green_replacement_color": [0.0, 1.0, 0.0, 1.0],
      "blue_replacement_color": [0.0, 0.0, 1.0, 1.0]})"));
  // The colour parts are all quarters, which a float holds exactly, so the comparison after the
  // round trip needs no tolerance.
  const Json stored = Json::parse(R"({"overrides_package": "base", "id": 7, "category": "port", "image_building": "logo",
      "red_replacement_color": [0.25, 0.5, 0.75, 1.0], "green_replacement_color": [0.5, 0.25, 0.0, 0.5],
      "blue_replacement_color": [0.0, 0.75, 0.25, 0.25]})");
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(a.id, 7);
  EXPECT_EQ(a.image_building.name, "logo");
  EXPECT_EQ(a.green_replacement_color, Color(0.5f, 0.25f, 0.f, 0.5f));
  FactionData b;
  b.readFields(a.writeFields());
  EXPECT_EQ(b.writeFields(), stored);
}

// A bad value costs only its own field: the default stays, the key is reported and the remaining
// fields are still read, as the cap's name shows. Conversion is strict, so the number 0 is no
// false, and a vector needs both of its parts.
TEST(StatRecord, AValueOfTheWrongTypeKeepsItsDefaultAndIsReported) {
  stateData s;
  std::vector<std::string> problems;
  s.readFields(Json::parse(R"({"default": "lots", "icon": [1], "show_in_stats": 0, "max_stat": "fuel"})"), &problems);
  // The report follows the record's field order, not the order of the keys in the JSON, where icon
  // comes before show_in_stats.
  EXPECT_EQ(problems, (std::vector<std::string>{"default", "show_in_stats", "icon"}));
  EXPECT_EQ(s.default_value, 0);
  EXPECT_EQ(s.icon, Vec2(-1, -1));
  EXPECT_TRUE(s.show_in_stats);
  EXPECT_EQ(s.max_stat.name, "fuel");
}

// --- display name

TEST(StatRecord, DisplayNameSplitsAtUnderscoresAndCaseChanges) {
  // Underscores and a step from lower to upper case both start a new word, and empty pieces
  // between underscores are dropped. A run of capitals stays one word with only its first letter
  // kept large, so MONEY becomes Money.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"max_tools", "Max Tools"},
      {"health", "Health"},
      {"blocksDestroyed", "Blocks Destroyed"},
      {"MONEY_earnt", "Money Earnt"},
      {"__temple__gates_", "Temple Gates"},
      {"rocketsSentToOrbit", "Rockets Sent To Orbit"},
      {"", ""},
      {"stat_2", "Stat 2"},
  };
  for (const auto& [name, shown] : cases) {
    stateData s;
    s.name = name;
    EXPECT_EQ(s.getDisplayName(), shown) << name;
  }
}

// --- links

using StatWorld = RecordWorld;

TEST(StatRecord, ResolvesItsCapSheetIconAndLargeCard) {
  StatWorld w;
  auto& cap = w.add<stateData>("max_fuel");
  auto& sheet = w.add<game::SheetData>("icons");
  // Four by two tiles on 64 by 32 pixels make 16 by 16 cells. Icon (3, 1) is the last one, at (48,
  // 16); a column of 4 or a row of 2 is already outside.
  sheet.tile_count = {4, 2};
  sheet.file_data = engine::Texture::make(engine::Image(64, 32));
  auto& blank = w.add<game::SheetData>("blank");  // no picture
  auto& card = w.add<game::ImageData>("card");
  // A link must look only in its own system; a search by bare name could return this faction as
  // the cap.
  w.add<FactionData>("max_fuel");  // same name, other system

  struct Case {
    // The sheet pointer and hasIcon are kept as separate expectations because the sheet can
    // resolve while the icon does not, either for lack of a picture or because the cell is outside
    // the grid.
    const char* what;
    std::string max_stat;
    Vec2 icon;
    std::string icon_sheet;
    std::string large;
    const stateData* cap;
    game::SheetData* sheet;
    bool hasIcon;
    engine::Rect2i region;
    game::ImageData* card;
  };
  const std::vector<Case> cases = {
      {"everything linked", "max_fuel", {3, 1}, "icons", "card", &cap, &sheet, true, {48, 16, 16, 16}, &card},
      {"empty cap: no cap", "", {0, 0}, "icons", "", nullptr, &sheet, true, {0, 0, 16, 16}, nullptr},
      {"missing cap and card", "nothing", {0, 0}, "icons", "nothing", nullptr, &sheet, true, {0, 0, 16, 16}, nullptr},
      {"no icon", "", {-1, -1}, "icons", "", nullptr, &sheet, false, {}, nullptr},
      {"x below 0 is no icon", "", {-1, 1}, "icons", "", nullptr, &sheet, false, {}, nullptr},
      {"missing sheet", "", {1, 1}, "nosheet", "", nullptr, nullptr, false, {}, nullptr},
      {"empty sheet name", "", {1, 1}, "", "", nullptr, nullptr, false, {}, nullptr},
      {"sheet without picture", "", {1, 1}, "blank", "", nullptr, &blank, false, {}, nullptr},
      {"cell right of the sheet", "", {4, 0}, "icons", "", nullptr, &sheet, false, {}, nullptr},
      {"cell below the sheet", "", {0, 2}, "icons", "", nullptr, &sheet, false, {}, nullptr},
      {"cell above the sheet", "", {0, -1}, "icons", "", nullptr, &sheet, false, {}, nullptr},
  };
  for (const auto& c : cases) {
    stateData s;
    s.name = s.pan = "fuel";
    s.max_stat.name = c.max_stat;
    s.icon = c.icon;
    s.icon_sheet.name = c.icon_sheet;
    s.large_icon_image.name = c.large;
    s.connect(w.lookup());
    EXPECT_EQ(s.max_stat.data, c.cap) << c.what;
    EXPECT_EQ(s.hasCap(), c.cap != nullptr) << c.what;
    EXPECT_EQ(s.icon_sheet.data, c.sheet) << c.what;
    EXPECT_EQ(s.hasIcon(), c.hasIcon) << c.what;
    // The region is compared only if there is an icon, since it has no meaning for the cases
    // without one.
    if (c.hasIcon) {
      EXPECT_EQ(s.icon_atlas.region, c.region) << c.what;
    }
    EXPECT_EQ(s.large_icon_image.data, c.card) << c.what;
  }
}

TEST(StatRecord, RelinkingDropsAnIconThatNoLongerResolves) {
  StatWorld w;
  auto& sheet = w.add<game::SheetData>("icons");
  sheet.file_data = engine::Texture::make(engine::Image(16, 16));
  // The sheet name isn't set because a new stat already points at "icons", the name the sheet was
  // added under.
  stateData s;
  s.icon = {0, 0};
  s.connect(w.lookup());
  ASSERT_TRUE(s.hasIcon());
  // The same record is connected twice, as happens when records are linked again. The second pass
  // must clear the atlas of the first, or the stat would go on showing an icon it no longer names.
  s.icon = {-1, -1};
  s.connect(w.lookup());
  EXPECT_FALSE(s.hasIcon());
}

// The type is compared exactly, with its case: "player" and "player_large" are held by players,
// "Player" is not.
TEST(StatRecord, TypeDecidesWhetherPlayersHoldIt) {
  for (const auto& [type, held] : std::vector<std::pair<std::string, bool>>{
           {"player", true}, {"player_large", true}, {"equipment", false}, {"", false}, {"Player", false}}) {
    stateData s;
    s.type = type;
    EXPECT_EQ(s.heldByPlayers(), held) << type;
  }
}

TEST(FactionRecord, ResolvesItsLogoOrNothing) {
  StatWorld w;
  auto& logo = w.add<game::ImageData>("logo");
  // This name exists, but as a stat. The logo link must stay null instead of pointing at a record
  // of another type.
  w.add<stateData>("other");
  for (const auto& [name, want] : std::vector<std::pair<std::string, game::ImageData*>>{
           {"logo", &logo}, {"", nullptr}, {"missing", nullptr}, {"other", nullptr}}) {
    FactionData f;
    f.image_building.name = name;
    f.connect(w.lookup());
    EXPECT_EQ(f.image_building.data, want) << name;
  }
}

// --- palette-swap material

TEST(FactionMaterial, DefaultColoursGivePureRedGreenAndBlueAndLeaveSpritesUnchanged) {
  // The material is made from the record's colours in postLoad(), so colours have to be set before
  // that call.
  FactionData f;
  f.postLoad();
  ASSERT_TRUE(f.faction_material);
  EXPECT_EQ(f.faction_material->getShaderParam("red"), Color(1, 0, 0, 1));
  EXPECT_EQ(f.faction_material->getShaderParam("green"), Color(0, 1, 0, 1));
  EXPECT_EQ(f.faction_material->getShaderParam("blue"), Color(0, 0, 1, 1));
  // An unknown parameter gives an empty optional, which is different from a colour that happens to
  // be black.
  EXPECT_EQ(f.faction_material->getShaderParam("alpha"), std::nullopt);
  // Every level of every channel, and mixtures, come through as they were.
  engine::Image img(256, 4);
  // The first three rows run through all 256 levels of one channel, with varying alpha for red and
  // blue. The last row holds mixtures, except at x = 0, where only blue is left and the pixel
  // counts as a blue shade of 30. The comparison is exact, so being off by one level anywhere
  // fails.
  for (int x = 0; x < 256; ++x) {
    const uint8_t v = uint8_t(x);
    img.setPixel(x, 0, engine::Rgba8{v, 0, 0, uint8_t(255 - v)});
    img.setPixel(x, 1, engine::Rgba8{0, v, 0, 255});
    img.setPixel(x, 2, engine::Rgba8{0, 0, v, v});
    img.setPixel(x, 3, engine::Rgba8{v, uint8_t(v / 2), 30, 200});
  }
  EXPECT_TRUE(f.faction_material->apply(img) == img);
}

TEST(FactionMaterial, ReplacesPureShadesAtTheirBrightnessAndNothingElse) {
  FactionData f;
  f.red_replacement_color = Color::rgba8(200, 100, 0);
  f.green_replacement_color = Color::rgba8(10, 20, 30, 128);
  f.blue_replacement_color = Color::rgba8(255, 255, 255);
  f.postLoad();
  using P = engine::Rgba8;
  // A pixel with exactly one channel above 0 is a shade, and its level scales the replacement
  // colour. Red at 128 is about half, so (200, 100, 0) becomes (100, 50, 0); blue at 51 is a
  // fifth, and white becomes 51 in each channel. Any second channel above 0, even at level 1,
  // leaves the pixel as it is.
  const std::vector<std::pair<P, P>> cases = {
      {{255, 0, 0, 255}, {200, 100, 0, 255}},
      {{128, 0, 0, 255}, {100, 50, 0, 255}},
      {{255, 0, 0, 0}, {200, 100, 0, 0}},         // transparent stays transparent
      {{0, 255, 0, 255}, {10, 20, 30, 128}},      // the parameter's alpha applies
      {{0, 0, 51, 255}, {51, 51, 51, 255}},
      {{0, 0, 0, 255}, {0, 0, 0, 255}},           // black is no shade of any channel
      {{255, 255, 255, 255}, {255, 255, 255, 255}},
      {{255, 1, 0, 255}, {255, 1, 0, 255}},       // not a pure shade
      {{90, 60, 30, 255}, {90, 60, 30, 255}},
  };
  for (const auto& [in, want] : cases) {
    P got = f.faction_material->apply(in);
    EXPECT_EQ(got, want) << int(in.r) << "," << int(in.g) << "," << int(in.b) << "," << int(in.a) << " -> " << int(got.r)
                         << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
  }
}

TEST(FactionMaterial, EveryFactionOwnsItsOwnCopy) {
  FactionData a, b;
  // Only the first faction changes its red, so a shared material would show this colour in the
  // second one too.
  a.red_replacement_color = Color(0, 0, 0, 1);
  a.postLoad();
  b.postLoad();
  ASSERT_TRUE(a.faction_material && b.faction_material);
  EXPECT_NE(a.faction_material, b.faction_material);
  EXPECT_EQ(b.faction_material->red, Color(1, 0, 0, 1));
  // Setting a parameter reports whether the name is known. The change must reach neither the other
  // faction nor the shared player material.
  EXPECT_TRUE(a.faction_material->setShaderParam("green", Color(0.5f, 0.5f, 0.5f, 1)));
  EXPECT_EQ(b.faction_material->green, Color(0, 1, 0, 1));
  EXPECT_EQ(FactionData::PlayerMaterial().green, Color(0, 1, 0, 1)) << "the shared material stays as it was";
  EXPECT_FALSE(a.faction_material->setShaderParam("purple", Color(1, 1, 1, 1)));
}

// --- the built-in package

struct BuiltinLoad {
  // Loads the content in the source tree's res folder through the real package manager. Members
  // are declared in order of dependence: collections uses both the packages and the online
  // service, so it comes last and is destroyed first.
  std::string tmp;
  game::SteamService steam;
  std::unique_ptr<game::PackageManager> packages;
  std::unique_ptr<game::Collections> collections;
  BuiltinLoad() {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run side by side out of each other's folder. A
    // leftover folder from an earlier process with the same id is deleted before use.
    tmp = (fs::temp_directory_path() / ("korvan-statfaction-" + std::to_string(::getpid()))).string();
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const std::string res = std::string(KORVAN_SOURCE_DIR) + "/res";
    // The user and mod folders lie in the new temporary folder, which is empty, so the player's
    // own files and packages can't influence the result.
    packages = std::make_unique<game::PackageManager>(game::ContentPaths{res, tmp + "/user", tmp + "/mods"});
    collections = std::make_unique<game::Collections>(*packages, &steam);
    // Has to be set before loading, so that the run does not write a dependency file.
    collections->writeDependencyFile = false;
    collections->loadCollections(false);
    collections->flushFrameEnd();
  }
  ~BuiltinLoad() {
    // Collections was built on a reference to the packages, so it goes first, and the folder is
    // deleted only after both are gone.
    collections.reset();
    packages.reset();
    std::filesystem::remove_all(tmp);
  }
};

TEST(BuiltinStatsAndFactions, HoldEveryStatTheGameLooksUpWithCapsPlayersHold) {
  BuiltinLoad l;
  auto& c = *l.collections;
  for (const char* n : {"health", "fuel", "resist", "max_resist", "max_tools", "money_earnt", "blocks_destroyed",
                        "aliens_eliminated", "machines_repaired", "booths_repaired", "temple_gates_repaired",
                        "buildings_built", "rockets_sent", "signal", "arrow_green"}) {
    auto* s = c.find<stateData>(n);
    // Stops the test at a missing stat, which also makes the unchecked lookups of health, fuel,
    // resist and max_tools further down valid.
    ASSERT_NE(s, nullptr) << n;
    EXPECT_TRUE(s->hasIcon()) << n;
  }
  for (auto* s : c.all<stateData>()) {
    // A stat without a cap is fine, but a cap that is named has to exist and be a stat that
    // players hold.
    if (s->max_stat.name.empty()) continue;
    ASSERT_NE(s->max_stat.data, nullptr) << s->pan;
    EXPECT_TRUE(s->max_stat.data->heldByPlayers()) << s->pan << " is capped by a stat no player holds";
  }
  for (const char* capped : {"health", "fuel", "resist"}) EXPECT_TRUE(c.find<stateData>(capped)->hasCap()) << capped;
  EXPECT_GE(c.find<stateData>("max_tools")->default_value, 1);

  auto factions = c.all<FactionData>();
  // At least three factions are required, which also covers the access to the first two at the
  // end.
  ASSERT_GE(factions.size(), 3u);
  std::map<int, std::string> ids;
  for (auto* f : factions) {
    // emplace() returns false if the id is already present, so two factions with one id fail here
    // with the later one named.
    EXPECT_TRUE(ids.emplace(f->id, f->pan).second) << f->pan << " shares id " << f->id;
    ASSERT_TRUE(f->faction_material) << f->pan;
    EXPECT_EQ(f->faction_material->red, f->red_replacement_color) << f->pan;
    // A faction may go without a logo, but a name that is given must resolve.
    if (!f->image_building.name.empty()) {
      EXPECT_NE(f->image_building.data, nullptr) << f->pan;
    }
  }
  EXPECT_NE(factions[0]->faction_material, factions[1]->faction_material);
}

}  // namespace
