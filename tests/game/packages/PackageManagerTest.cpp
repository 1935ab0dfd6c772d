/*
 * Checks how content loading and the package manager treat the file of enabled flags, workshop
 * installs, package folders and links between records. A test that cares about the flags puts the
 * file in place first and then calls loaded(), because loading is what reads it and brings it in
 * line with the packages found. Where a hook or a service has to exist before that, make() builds
 * the collections without loading them. Afterwards the file on disk is compared with the records
 * in memory, and the two may differ on purpose: a flag can stay in the file without a package to
 * match it.
 */
#include "game/content/ContentFixture.h"
#include "engine/core/Log.h"

using namespace contenttest;

namespace {
// Text that does not parse gives a default Json, so the comparison in the test fails instead of an
// empty result being dereferenced.
engine::Json readJson(const std::string& path) {
  auto j = engine::json::parse(readAll(path));
  return j ? *j : engine::Json();
}
}  // namespace

// This compares the raw text, not parsed JSON, so the compact form and the order of the names are
// pinned too.
TEST_F(ContentTest, PackagesEnabledFileIsCreatedFromRecordFlagsWhenMissing) {
  std::filesystem::remove(enabledFile());
  engine::LogCapture log;
  auto& c = loaded();
  EXPECT_TRUE(log.contains("Creating file " + enabledFile() + " as it does not exist"));
  // New user packages start disabled; built-in packages and "default" never appear.
  EXPECT_EQ(readAll(enabledFile()), R"({"alpha":false,"beta":false,"gamma":false})");
  // Records of user packages are looked up as "package:name", built-in ones by the bare name. A
  // disabled package contributes no records at all, hence null for "alpha:rock" while "rock" is
  // there.
  EXPECT_EQ(c.findData("Block", "alpha:rock"), nullptr);
  EXPECT_NE(c.findData("Block", "rock"), nullptr);
  EXPECT_TRUE(package("base")->package_enabled);
}

TEST_F(ContentTest, PackagesEnabledFileIsReconciledWithPackagesPresent) {
  // The flags cover the cases together: a package that is absent, two built-in ones wrongly set to
  // false, two known user packages, and "gamma" left out. Loading drops the built-in entries and
  // keeps those packages enabled, and adds "gamma" as false.
  writeAll(enabledFile(), R"({"gone":true,"base":false,"default":false,"beta":false,"alpha":true})");
  auto& c = loaded();
  // "gone" is absent for now; its flag waits in the file for its return.
  EXPECT_EQ(readJson(enabledFile()), (engine::Json{{"alpha", true}, {"beta", false}, {"gamma", false}, {"gone", true}}));
  EXPECT_TRUE(package("base")->package_enabled);
  EXPECT_TRUE(package("default")->package_enabled);
  EXPECT_FALSE(package("beta")->package_enabled);
  EXPECT_EQ(c.findData("Block", "beta:rock"), nullptr);
  EXPECT_NE(c.findData("Block", "alpha:rock"), nullptr);
}

// The truncated text must survive byte for byte under the ".broken" name, so that a user's choices
// are not lost. The fresh file starts from the defaults: "alpha" becomes false although the broken
// text began to say true.
TEST_F(ContentTest, PackagesEnabledFileThatIsBrokenIsKeptAside) {
  writeAll(enabledFile(), "{\"alpha\": tru");
  engine::LogCapture log;
  loaded();
  EXPECT_TRUE(log.contains("is broken"));
  EXPECT_EQ(readAll(enabledFile() + ".broken"), "{\"alpha\": tru");
  EXPECT_EQ(readJson(enabledFile()), (engine::Json{{"alpha", false}, {"beta", false}, {"gamma", false}}));
}

TEST_F(ContentTest, PackagesEnabledFileIsNeverWrittenWhileLoading) {
  make();
  std::string before = readAll(enabledFile());
  // The hook runs in the middle of loading, which the assertion on the loading flag confirms. A
  // failed ASSERT leaves just this lambda, not the whole test.
  collections->tilesetBuilder = [&](bool) {
    ASSERT_TRUE(collections->loading);
    package("alpha")->changeData("package_enabled", false);
    EXPECT_FALSE(package("alpha")->package_enabled);  // the record changes, the file not
  };
  loaded();
  // The file must still hold what the fixture's source tree holds, although "alpha" was disabled
  // in memory during the load.
  EXPECT_EQ(readJson(enabledFile()), readJson(std::string(KORVAN_FIXTURES) + "/content/tree/mods/packages_enabled.json"));
  // The hook goes before the next change: if it ran again outside a load, its check of the loading
  // flag would fail.
  collections->tilesetBuilder = nullptr;
  package("beta")->changeData("package_enabled", false);
  // With loading over, the same kind of change reaches the file at once.
  EXPECT_EQ(readJson(enabledFile())["beta"], false);
}

TEST_F(ContentTest, PackageRenameRecordsFlagUnderNewNameAndKeepsOldEntry) {
  loaded();
  auto* alpha = package("alpha");
  EXPECT_TRUE(alpha->changeData("name", "alpha2"));
  auto j = readJson(enabledFile());
  EXPECT_EQ(j["alpha2"], true);
  EXPECT_EQ(j["alpha"], true);
  // A name that climbs out of its folder is refused: changeData returns false and the record keeps
  // the last good name.
  EXPECT_FALSE(alpha->changeData("name", "../evil"));
  EXPECT_EQ(alpha->name, "alpha2");
}

namespace {
// Answers the subscription query from a table that the test fills, keyed by the item id as text.
struct WorkshopSteam : game::SteamService {
  engine::Json items;
  engine::Json getSubscribedItemInfos() override { return items; }
};
}  // namespace

TEST_F(ContentTest, WorkshopItemBecomesInstalledPackageWithItsInstallInformation) {
  WorkshopSteam steam;
  steam.items = {{"777", {{"folder", root + "/workshop/777"}, {"timestamp", 1700000000}, {"size", 42}, {"foldersize", 99}}},
                 {"888", {{"folder", root + "/workshop/888"}}},  // no package record there
                 {"999", {{"timestamp", 1}}}};                   // no folder
  // The flag goes by the package's name "ws", not by its item id 777. It has to be true here,
  // because a new package would start disabled and "ws:rock" would not be found.
  writeAll(enabledFile(), R"({"alpha":true,"beta":true,"ws":true})");
  make(&steam);
  auto& c = loaded();
  auto* ws = package("ws");
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->isDownloadedFromWorkshop());
  // The id comes from the table's text key and ends up as a number, while the time and the sizes
  // go the other way, from JSON numbers to strings.
  EXPECT_EQ(ws->steam_workshop_id, 777);
  EXPECT_EQ(ws->steam_workshop_last_update_timestamp, "1700000000");
  EXPECT_EQ(ws->steam_workshop_item_size, "42");
  EXPECT_EQ(ws->steam_workshop_folder_size, "99");
  // The folder was given without a slash at its end; the root path adds it, so a file name can be
  // appended directly.
  EXPECT_EQ(ws->getPackageRootPath(), root + "/workshop/777/");
  EXPECT_EQ(packages->installedWorkshopPackages.at(777), ws);
  auto* r = c.findData("Block", "ws:rock");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->workshop);
  EXPECT_TRUE(r->external);
  // Workshop packages come after the built-in ones and before user packages.
  auto keys = c.collection("Package").keys();
  // The exact list also proves that items 888 and 999 were passed over without an entry and
  // without stopping the load.
  EXPECT_EQ(keys, (std::vector<std::string>{"base", "default", "ws", "alpha", "beta", "gamma"}));
  EXPECT_EQ(c.findData("Block", "orphan"), nullptr);
}

TEST_F(ContentTest, PackageRecordAnswersRootPathAndWorkshopState) {
  loaded();
  auto* alpha = package("alpha");
  EXPECT_EQ(alpha->getPackageRootPath(), root + "/mods/packages/alpha/");
  // -1 means that the package has no workshop item.
  EXPECT_EQ(alpha->steam_workshop_id, -1);
  EXPECT_FALSE(alpha->isUploadedToWorkshop());
  EXPECT_FALSE(alpha->isBuiltIn());
  EXPECT_TRUE(package("base")->isBuiltIn());
  EXPECT_EQ(alpha->getEditorInfo(), (engine::Json{{"showPreview", false}}));
  // A downloaded package reports its download folder even when it also has an id.
  alpha->steam_workshop_id = 5;
  alpha->steam_workshop_download_path = "/tmp/dl/5/";
  EXPECT_TRUE(alpha->isUploadedToWorkshop());
  EXPECT_EQ(alpha->getPackageRootPath(), "/tmp/dl/5/");
}

TEST_F(ContentTest, PackageManagerGivesRecordFoldersPerKindOfPackage) {
  loaded();
  // The last argument chooses the root: true leads to the user's mods folder, false to the
  // built-in res folder. The system name gives the subfolder, so "Block" becomes "blocks".
  EXPECT_EQ(packages->getItemDataPath("Block", "alpha", true), root + "/mods/packages/alpha/blocks/");
  EXPECT_EQ(packages->getItemDataPath("Block", "base", false), root + "/res/packages/base/blocks/");
  // An unknown system and a package name with ".." both give an empty path, which callers have to
  // check before they use it.
  EXPECT_EQ(packages->getItemDataPath("Nope", "alpha", true), "");
  EXPECT_EQ(packages->getItemDataPath("Block", "../../etc", true), "");
}

TEST_F(ContentTest, PackageManagerRemovesPackageRecordOnlyWhenLoaded) {
  loaded();
  std::vector<std::string> removed;
  packages->onPackagesCollectionPackagesRemoved.connect([&](const std::vector<std::string>& n) { removed = n; });
  packages->removePackageSystem("beta");
  EXPECT_EQ(removed, std::vector<std::string>{"beta"});
  EXPECT_FALSE(collections->collection("Package").contains("beta"));
}

namespace {
// A plain struct inside a record. Its link can be found only by going down through the list that
// holds it.
struct Part {
  std::string block;
  template <class V>
  void fields(V& v) {
    v.field("block", block, game::Hint::link("Block"));
  }
};
// Holds a link in three forms: a direct field, a field of a sub-record in a list, and a map whose
// values link to one system and whose keys link to another through "keyType".
struct Linker : game::RecordT<Linker> {
  static constexpr std::string_view kSystem = "Linker";
  std::string sound;
  std::vector<Part> parts;
  std::map<game::Vec2i, std::string> grid;
  template <class V>
  void fields(V& v) {
    v.field("sound", sound, game::Hint::link("Sound"));
    v.field("parts", parts);
    v.field("grid", grid, game::Hint::link("Block").with("keyType", "Stat"));
  }
};
}  // namespace

TEST_F(ContentTest, DependencyScanFollowsLinkHintsAndSubRecords) {
  make();
  Linker l;
  l.package = "alpha";
  engine::Json deps = engine::Json::object();
  // The scan goes by the field hints, not by values: every link of this record is empty and is
  // still reported. Results are filed as deps[linked system][scanned system], with direct fields
  // under "properties" and those of sub-records under "subSystems" by the field that holds them.
  // So `block` inside `parts` appears at Block, Linker, subSystems, parts.
  packages->findSystemDependentOn("Linker", l, {"Block", "Sound", "Stat", "Package"}, deps);
  EXPECT_EQ(deps["Sound"]["Linker"]["properties"], engine::Json::array({"sound"}));
  EXPECT_EQ(deps["Block"]["Linker"]["subSystems"]["parts"], engine::Json::array({"block"}));
  EXPECT_EQ(deps["Block"]["Linker"]["properties"], engine::Json::array({"grid"}));
  EXPECT_EQ(deps["Stat"]["Linker"]["properties"], engine::Json::array({"grid"}));
  // Linker declares neither of these two fields; they come from its record base, so the scan
  // covers inherited fields as well.
  EXPECT_EQ(deps["Package"]["Linker"]["properties"], engine::Json::array({"overrides_package", "package"}));
}
