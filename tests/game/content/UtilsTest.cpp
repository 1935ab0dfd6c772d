/*
 * Exercises the content helpers on names, paths, record files, packed vectors, config files and
 * display texts. The plain tests build their own Utils or call its static functions, and those
 * that need a disk make a temporary folder and remove it at the end. The ContentTest cases work on
 * a loaded content tree instead: they take the collections from loaded(), then the Utils that
 * belongs to packages, and check both the records in memory and the files below root.
 */
#include <cmath>

#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/Utils.h"

using namespace contenttest;
using game::Utils;

TEST(Utils, PackageAwareNamesFollowTheFixedRules) {
  // The list is handed over by pointer, so it is declared before the Utils and outlives it.
  std::vector<std::string> builtin = {"base"};
  Utils u({});
  u.setBuiltinPackageNames(&builtin);
  struct Case {
    const char* name;
    const char* package;
    const char* overrides;
    const char* pan;
  } cases[] = {
      {"rock", "base", "", "rock"},           // built-in: plain name
      {"rock", "alpha", "", "alpha:rock"},    // user packages keep apart
      {"rock", "beta", "", "beta:rock"},
      {"rock", "alpha", "base", "rock"},      // overriding takes the overridden record's key
      {"rock", "beta", "alpha", "alpha:rock"},
      {"mine", "default", "", "default:mine"},
      {"loose", "", "", "loose"},
  };
  for (const auto& c : cases) EXPECT_EQ(u.getPackageAwareName(c.name, c.package, c.overrides), c.pan) << c.pan;
}

TEST(Utils, PathsNeverLeaveTheirRoots) {
  // The resource calls below resolve under the first root and the package calls under the third;
  // none of the expected paths lies under /r/user.
  Utils u({"/r/res", "/r/user", "/r/mods"});
  EXPECT_EQ(u.getUserPath("packages", "alpha", "blocks"), "/r/mods/packages/alpha/blocks/");
  EXPECT_EQ(u.getUserPath("packages", "alpha"), "/r/mods/packages/alpha/");
  // With an outside folder given, the root and the package name drop out: only "blocks" is
  // appended to "/dl/7/".
  EXPECT_EQ(u.getUserPath("packages", "x", "blocks", true, "/dl/7/"), "/dl/7/blocks/");
  EXPECT_EQ(u.getResourcePath("packages/base/blocks"), "/r/res/packages/base/blocks/");
  // The empty string is the refusal. A package name must be a single plain path part, so "a/b" is
  // refused although it would stay below the root.
  for (const char* bad : {"..", "../x", "a/b", "/abs", "."})
    EXPECT_EQ(u.getUserPath("packages", bad, "blocks"), "") << bad;
  // Each part is checked by itself: here the first one climbs out, in the next line the last one.
  EXPECT_EQ(u.getUserPath("../..", "alpha"), "");
  EXPECT_EQ(u.getUserPath("packages", "alpha", "../../../etc"), "");
  // A resource path may hold several parts, as above, but may neither climb nor be absolute.
  EXPECT_EQ(u.getResourcePath("../secret"), "");
  EXPECT_EQ(u.getResourcePath("/etc"), "");
}

TEST_F(ContentTest, UtilsSavesRecordIntoItsPackageAndFindsItAgain) {
  auto& c = loaded();
  auto& utils = packages->utils();
  auto* blocks = c.getSystem("Block");
  auto rec = blocks->newRecord();
  rec->name = "granite";
  rec->package = "alpha";
  rec->external = true;
  // Ownership of the record moves into the call; from here on it is reached only through the
  // returned pointer.
  auto* stored = utils.saveSystemData(*blocks, *packages->packageSystemData, std::move(rec));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pan, "alpha:granite");
  EXPECT_EQ(c.findData("Block", "alpha:granite"), stored);
  EXPECT_TRUE(std::filesystem::exists(root + "/mods/packages/alpha/blocks/granite.json"));
  // Loading again shows that the file alone brings the record back. The system and the record are
  // looked up anew afterwards, and the earlier pointers are not used again.
  c.loadCollections();
  EXPECT_NE(c.findData("Block", "alpha:granite"), nullptr);
  EXPECT_TRUE(utils.deleteObjectFiles(*c.getSystem("Block"), *packages->packageSystemData,
                                      *c.findData("Block", "alpha:granite")));
  EXPECT_FALSE(std::filesystem::exists(root + "/mods/packages/alpha/blocks/granite.json"));
}

TEST_F(ContentTest, UtilsRefusesToSaveBuiltinRecordsOrUnsafeNames) {
  auto& c = loaded();
  auto& utils = packages->utils();
  auto* blocks = c.getSystem("Block");
  // The first two rows have an unusable name and the third an unusable package. The last is well
  // formed and is refused for being a record of base that is not external.
  struct Case {
    const char* name;
    const char* package;
    bool external;
  } cases[] = {{"../../escape", "alpha", true}, {"a/b", "alpha", true}, {"ok", "../..", true}, {"ok", "base", false}};
  for (const auto& k : cases) {
    // A fresh capture for each row, so the logged line must come from that row's own refusal.
    engine::LogCapture log;
    auto rec = blocks->newRecord();
    rec->name = k.name;
    rec->package = k.package;
    rec->external = k.external;
    EXPECT_EQ(utils.saveSystemData(*blocks, *packages->packageSystemData, std::move(rec)), nullptr) << k.name;
    EXPECT_FALSE(log.lines().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/mods/escape.json"));
  // The name climbs one level out of the given folder. A false result alone would not show that
  // nothing was deleted, so the enabled file is looked for as well.
  EXPECT_FALSE(Utils::deleteFile(root + "/mods/packages", "../packages_enabled.json"));
  EXPECT_TRUE(std::filesystem::exists(enabledFile()));
}

TEST_F(ContentTest, UtilsGeneratesNamesNoRecordHas) {
  auto& c = loaded();
  auto& u = packages->utils();
  // Names are compared within one package: "rock" is taken in alpha and gets a suffix, while gamma
  // may still use it plain.
  EXPECT_EQ(u.generateUniqueName("rock", *c.blocks, "alpha", ""), "rock_2");
  EXPECT_EQ(u.generateUniqueName("granite", *c.blocks, "alpha", ""), "granite");
  EXPECT_EQ(u.generateUniqueName("rock", *c.blocks, "gamma", ""), "rock");
  // The suffix depends on the hashed text alone: the same input gives the same name and "42"
  // another. It is 8 characters long, so the whole name has 13.
  std::string a = Utils::generateUniqueNameWithHash("pack", "1234567890", c.collection("Package"));
  EXPECT_EQ(a, Utils::generateUniqueNameWithHash("pack", "1234567890", c.collection("Package")));
  EXPECT_NE(a, Utils::generateUniqueNameWithHash("pack", "42", c.collection("Package")));
  EXPECT_EQ(a.rfind("pack_", 0), 0u);
  EXPECT_EQ(a.size(), std::string("pack_").size() + 8);
}

TEST(Utils, PackedVectorsComeBackWithinPrecision) {
  struct Case {
    std::optional<game::Vec2> v;
  } cases[] = {{game::Vec2(1.2345f, -7.5f)}, {game::Vec2(-0.0004f, 3)}, {game::Vec2(100000, 0.001f)}, {std::nullopt}};
  for (const auto& k : cases) {
    // A precision of 1000 keeps thousandths, so -0.0004 lies below one step and may come back as 0
    // within the tolerance.
    engine::Json p = Utils::packVector2(k.v, 1000);
    // Going through text checks what a receiver would read, not just the value in memory.
    engine::Json wire = *engine::json::parse(p.dump());
    auto back = Utils::unpackVector2(wire, 1000);
    if (!k.v) {
      EXPECT_FALSE(back);
      continue;
    }
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, k.v->x, 1e-3);
    EXPECT_NEAR(back->y, k.v->y, 1e-3);
  }
  // The zero vector packs to null, not to a pair, so the packed form alone does not tell a
  // receiver that a zero was meant.
  EXPECT_TRUE(Utils::packVector2(game::Vec2(0, 0)).is_null());
  EXPECT_FALSE(Utils::unpackVector2(engine::Json::array({1})));
  EXPECT_FALSE(Utils::unpackVector2(engine::Json("x")));
}

TEST(Utils, ConfigFilesRoundTripSectionsAndKeys) {
  std::string dir = makeTempDir("cfg");
  // One value of each kind: the comparison is on JSON values, so 2 must not come back as the text
  // "2".
  engine::Json d = {{"display", {{"fullscreen", true}, {"scale", 2}}}, {"audio", {{"master", -3.5}, {"bus", "Sounds"}}}};
  ASSERT_TRUE(Utils::writeConfigFile(d, dir + "/settings.cfg"));
  engine::Json back = engine::Json::object();
  ASSERT_TRUE(Utils::readConfigFile(back, dir + "/settings.cfg"));
  EXPECT_EQ(back, d);
  engine::Json none = engine::Json::object();
  EXPECT_FALSE(Utils::readConfigFile(none, dir + "/missing.cfg"));
  std::filesystem::remove_all(dir);
}

TEST(Utils, DisplayTextsForTimesAndSizes) {
  EXPECT_EQ(Utils::unixTimestampToString(0), "1970-01-01 00:00");
  EXPECT_EQ(Utils::bytesToString(512), "512 B");
  // Units step by 1024: 1536 / 1024 is 1.5. Plain bytes carry no decimal, larger units carry one.
  EXPECT_EQ(Utils::bytesToString(1536), "1.5 KB");
  EXPECT_EQ(Utils::bytesToString(5 * 1024 * 1024), "5.0 MB");
}

TEST(Utils, WorkshopFolderNamesItsPackageRecord) {
  std::string dir = makeTempDir("ws");
  // The name comes from a JSON file lying directly in the folder; blocks/rock.json is one level
  // too deep and does not count.
  EXPECT_EQ(Utils::getWorkshopDirPackageName(dir), "");
  writeAll(dir + "/blocks/rock.json", "{}");
  EXPECT_EQ(Utils::getWorkshopDirPackageName(dir), "");
  writeAll(dir + "/mypack.json", "{}");
  EXPECT_EQ(Utils::getWorkshopDirPackageName(dir), "mypack");
  std::filesystem::remove_all(dir);
}
