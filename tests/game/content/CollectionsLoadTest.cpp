/*
 * Runs real loads over the private copy of the content tree and checks what the lookups answer
 * afterwards: package order, overrides, skipped packages, broken files, links and the dependency
 * table. The first loaded() call in a test creates the package manager and the collections, does a
 * full load and flushes the end-of-frame work; later calls reload the same objects. Files a test
 * changes must therefore be in place before the load that is meant to see them. A LogCapture
 * likewise has to exist before the load whose messages it is asked about.
 */
#include <algorithm>

#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/SoundData.h"

using namespace contenttest;
using game::Record;

namespace {
std::vector<std::string> keysOf(const game::OrderedRecords& c) { return c.keys(); }
}  // namespace

TEST_F(ContentTest, CollectionsLoadsBuiltinAndEnabledUserPackagesInOrder) {
  engine::LogCapture log;
  auto& c = loaded();
  EXPECT_TRUE(c.loaded);
  EXPECT_FALSE(c.loading);
  EXPECT_EQ(packages->builtin_package_names, std::vector<std::string>{"base"});
  EXPECT_TRUE(log.contains("Builtin package names: [base]"));
  // Built-in first, then user packages in folder order; alpha's "dirt" replaces the
  // built-in one in its place.
  EXPECT_EQ(keysOf(*c.blocks), (std::vector<std::string>{"dirt", "rock", "alpha:rock", "beta:rock"}));
  // Key and origin are separate things. "rock" stays the built-in record while alpha's rock lives
  // under "alpha:rock", yet "dirt" belongs to alpha without a prefix, because an override takes
  // over the plain key.
  EXPECT_EQ(c.findData("Block", "rock")->package, "base");
  EXPECT_FALSE(c.findData("Block", "rock")->external);
  EXPECT_EQ(c.findData("Block", "alpha:rock")->package, "alpha");
  EXPECT_TRUE(c.findData("Block", "alpha:rock")->external);
  EXPECT_EQ(c.findData("Block", "dirt")->package, "alpha");
  // Pointers are compared, so both routes have to reach one object, not two equal ones.
  EXPECT_EQ(c.blocks->get("dirt"), c.findData("Block", "dirt"));
  // The prefix is part of the key alone; the record's own name stays "rock".
  EXPECT_EQ(c.find<game::BlockData>("beta:rock")->name, "rock");
  EXPECT_EQ(c.all<game::BlockData>().size(), 4u);
}

TEST_F(ContentTest, CollectionsSkipsDisabledMissingRecordAndReservedFolders) {
  engine::LogCapture log;
  auto& c = loaded();
  const auto& pk = c.collection("Package");
  EXPECT_EQ(keysOf(pk), (std::vector<std::string>{"base", "default", "alpha", "beta", "gamma"}));
  // The package record of a disabled package is still loaded, which is what lets its flag be read
  // and switched later. Only the content behind it is left out.
  EXPECT_FALSE(package("gamma")->package_enabled);
  EXPECT_EQ(c.findData("Block", "gamma:gem"), nullptr);
  EXPECT_TRUE(log.contains("Package gamma is disabled - skipping!"));
  EXPECT_FALSE(pk.contains("nopkg"));
  EXPECT_TRUE(log.contains("nopkg.json does not exist - continuing"));
  // A user folder named like the built-in package is no package; its records stay out.
  EXPECT_EQ(package("base")->title, "Base");
  // Both spellings are tried, since a record let in by mistake could sit under the plain key or
  // under the prefixed one.
  EXPECT_EQ(c.findData("Block", "fake"), nullptr);
  EXPECT_EQ(c.findData("Block", "base:fake"), nullptr);
  // Only "<package>.json" is the package record; other files there are ignored.
  EXPECT_FALSE(pk.contains("stray"));
  EXPECT_EQ(package("alpha")->title, "Alpha");
}

TEST_F(ContentTest, CollectionsLoadsDefaultPackageOnlyWhenAsked) {
  {
    engine::LogCapture log;
    auto& c = loaded(false);
    EXPECT_EQ(c.findData("Block", "default:mine"), nullptr);
    EXPECT_TRUE(log.contains("Skipping data loading for default package (not in editor)"));
    // The package is enabled and skipped all the same, so the includeDefault argument decides
    // here, not the flag.
    EXPECT_TRUE(package("default")->package_enabled);
  }
  engine::LogCapture log;
  auto& c = loaded(true);
  EXPECT_TRUE(log.contains("Including default collection data"));
  ASSERT_NE(c.findData("Block", "default:mine"), nullptr);
  EXPECT_TRUE(c.findData("Block", "default:mine")->external);
}

TEST_F(ContentTest, CollectionsBringsOverriddenRecordBackWhenOverrideClearedAndPackageReloaded) {
  auto& c = loaded();
  ASSERT_EQ(c.findData("Block", "dirt")->package, "alpha");
  // An empty object carries no override, so alpha's dirt turns into a record of its own under
  // "alpha:dirt".
  writeAll(root + "/mods/packages/alpha/blocks/dirt.json", "{}");
  // Both packages are named: alpha for the changed file, base so that its dirt can take the plain
  // key again.
  c.loadCollections(false, {"base", "alpha"});
  c.flushFrameEnd();
  EXPECT_EQ(c.findData("Block", "dirt")->package, "base");
  ASSERT_NE(c.findData("Block", "alpha:dirt"), nullptr);
  EXPECT_EQ(c.findData("Block", "alpha:dirt")->package, "alpha");
}

TEST_F(ContentTest, CollectionsFindDataAnswersOnlyExactNamesOfKnownSystems) {
  auto& c = loaded();
  // Names match exactly, case included, and a plain name never falls through to another system:
  // "rock" is a Block but not a Sound.
  struct Case {
    const char* system;
    const char* name;
    bool found;
  } cases[] = {
      {"Block", "rock", true},   {"Block", "", false},         {"Block", "nothing", false},
      {"Block", "Rock", false},  {"Nope", "rock", false},      {"", "rock", false},
      {"Block", "alpha:rock", true}, {"Sound", "rock", false}, {"Block", "gamma:gem", false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(c.findData(k.system, k.name) != nullptr, k.found) << k.system << " / " << k.name;
  // An unknown system gives an empty collection rather than a failure, so a caller can go through
  // it without asking first.
  EXPECT_TRUE(c.collection("Nope").empty());
}

TEST_F(ContentTest, CollectionsNamedCollectionsAreTheSystemsOwnCollections) {
  auto& c = loaded();
  EXPECT_EQ(c.blocks, &c.getSystem("Block")->collection);
  EXPECT_EQ(c.sounds, &c.getSystem("Sound")->collection);
  EXPECT_EQ(c.stats, &c.getSystem("Stat")->collection);
  EXPECT_TRUE(c.biomes->empty());  // no such system in this tree
  // Erasing through the system's collection shows at once in the named pointer and in findData, so
  // neither may keep a copy.
  c.getSystem("Block")->collection.erase("rock");
  EXPECT_FALSE(c.blocks->contains("rock"));
  EXPECT_EQ(c.findData("Block", "rock"), nullptr);
  // A full load makes new objects; the named collection follows.
  c.loadCollections();
  EXPECT_EQ(c.blocks, &c.getSystem("Block")->collection);
  EXPECT_TRUE(c.blocks->contains("rock"));
}

TEST_F(ContentTest, CollectionsSkipsBrokenRecordFileNamingIt) {
  engine::LogCapture log;
  auto& c = loaded();
  EXPECT_TRUE(log.contains("broken.json"));
  EXPECT_EQ(c.findData("Block", "beta:broken"), nullptr);
  // This record comes from the same package as the broken file, so one bad file costs neither the
  // package nor the load.
  EXPECT_NE(c.findData("Block", "beta:rock"), nullptr);
}

TEST_F(ContentTest, CollectionsLoadsRecordWithWrongTypesWithDefaultsNamingFile) {
  engine::LogCapture log;
  auto& c = loaded();
  auto* s = c.find<game::SoundData>("alpha:loud");
  ASSERT_NE(s, nullptr);
  // A value of the wrong type leaves this field at 0, while the valid pitch beside it is still
  // read.
  EXPECT_EQ(s->volume, 0);       // "very" is no number
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  EXPECT_TRUE(log.contains("loud.json"));
}

TEST_F(ContentTest, CollectionsNamesTheFileOfALinkToAMissingRecordOnce) {
  writeAll(root + "/mods/packages/alpha/blocks/crystal.json",
           R"({"broken": "no_such_block", "special_sound": "no_such_sound", "stat": "null",
               "drop_table": [{"block": "no_such_block", "count": 2}]})");
  engine::LogCapture log;
  auto& c = loaded();
  auto* b = c.find<game::BlockData>("alpha:crystal");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->broken.data, nullptr);
  EXPECT_EQ(b->special_sound.data, nullptr);
  // The name is used twice, by the "broken" link and by the drop table, so two links fail but one
  // line is logged.
  EXPECT_EQ(log.count("no Block \"no_such_block\""), 1u) << "one line per missing name";
  EXPECT_TRUE(log.contains("crystal.json"));
  EXPECT_TRUE(log.contains("no Sound \"no_such_sound\""));
  EXPECT_FALSE(log.contains("no Stat")) << "\"null\" names no record on purpose";
}

TEST_F(ContentTest, CollectionsSurvivesMissingOrBrokenRecordTypeList) {
  // Three kinds of damage: text that is no JSON, JSON that is no object, and an object whose
  // entries have the wrong types.
  for (const char* text : {"", "[1, 2]", "{\"Block\": 3, \"Package\": {\"path_script\": 5}}"}) {
    writeAll(paths.resDir + "/Data/system.json", text);
    engine::LogCapture log;
    // Without a new pair here, loaded() would go on with the objects made for the previous text.
    make();
    auto& c = loaded();
    EXPECT_TRUE(c.loaded) << text;
    EXPECT_EQ(c.findData("Block", "rock"), nullptr) << text;
    EXPECT_TRUE(log.contains("system.json")) << text;
  }
}

TEST_F(ContentTest, CollectionsWritesDependencyTableAfterEveryLoad) {
  auto& c = loaded();
  std::string path = root + "/mods/debugDependencies.json";
  auto j = engine::json::parse(readAll(path));
  ASSERT_TRUE(j);
  for (const char* s : {"Package", "Spritesheet", "Sound", "Stat", "Block"}) EXPECT_TRUE(j->contains(s)) << s;
  // Every record names its package; shared overrides point at "Package" as well.
  EXPECT_TRUE((*j)["Package"].contains("Block"));
  EXPECT_TRUE(c.systemDependenciesLoaded);
  // Removing the file first proves that the second load writes it again, not that it was left over
  // from the first.
  std::filesystem::remove(path);
  c.loadCollections();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ContentTest, CollectionsMakesDefaultBlockAndCallsTilesetBuilder) {
  // The hook must be set before the first load, so the objects are made here; loaded() keeps them
  // because it makes new ones only when there are none.
  make();
  int builds = 0;
  // Starts as true so that the false expected below can only come from the callback.
  bool notified = true;
  collections->tilesetBuilder = [&](bool notify) {
    ++builds;
    notified = notify;
    // Records are linked by the time tile sets are built.
    EXPECT_NE(collections->findData("Block", "rock"), nullptr);
  };
  auto& c = loaded();
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(notified);
  ASSERT_NE(c.defaultBlock, nullptr);
  EXPECT_EQ(c.defaultBlock->system, "Block");
  EXPECT_TRUE(c.defaultBlock->name.empty());
  int signals = 0;
  // Connected after the load, so only the explicit update below is counted.
  c.onTilesetsUpdated.connect([&] { ++signals; });
  c.updateAllTilesets(true);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(signals, 1);
}

TEST_F(ContentTest, CollectionsRetiredRecordLeavesLookupsButOutlivesLinksUntilNextFullLoad) {
  auto& c = loaded();
  game::Record* rock = c.findData("Block", "rock");
  ASSERT_NE(rock, nullptr);
  size_t before = c.blocks->size();
  EXPECT_TRUE(c.retireRecord("Block", "rock"));
  EXPECT_EQ(c.findData("Block", "rock"), nullptr);
  EXPECT_EQ(c.blocks->size(), before - 1);
  // Records that linked to it may still read it until the next full load replaces them.
  EXPECT_EQ(rock->name, "rock");
  // The key is already gone, so a second call has nothing to retire and answers false, as it does
  // for an unknown system.
  EXPECT_FALSE(c.retireRecord("Block", "rock"));
  EXPECT_FALSE(c.retireRecord("Nope", "rock"));
  c.loadCollections();
  c.flushFrameEnd();
  // Retiring does not touch the file, so a full load brings the record back as a new object. The
  // old rock pointer must not be read from here on.
  EXPECT_NE(c.findData("Block", "rock"), nullptr);
}
