/*
 * Checks the list of record types in system.json against the compiled-in record factories, then
 * loads the game's own res folder through PackageManager and Collections. The first test needs the
 * keys in file order, because that order is the order of linking. The second works with user and
 * mod folders in a temporary directory.
 */
#include <algorithm>

#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "game/content/RecordFactories.h"

using namespace contenttest;

TEST(BuiltinContent, RecordTypeListNamesEverySystemWithAKnownClassInLinkOrder) {
  auto j = engine::json::parse(readAll(std::string(KORVAN_SOURCE_DIR) + "/res/Data/system.json"));
  ASSERT_TRUE(j && j->is_object());
  std::vector<std::string> order;
  for (auto it = j->begin(); it != j->end(); ++it) {
    order.push_back(it.key());
    std::string cls = engine::json::get(it.value(), "path_script", "");
    EXPECT_NE(game::findRecordFactory(cls), nullptr) << it.key() << " -> " << cls;
    auto rec = game::findRecordFactory(cls) ? game::findRecordFactory(cls)() : nullptr;
    if (rec) {
      // The key in the file and the system name set by the class must agree, or records would be
      // filed under another name.
      EXPECT_EQ(rec->system, it.key()) << cls;
    }
    std::string cat = engine::json::get(it.value(), "category", "");
    EXPECT_TRUE(cat == "Files" || cat == "Objects" || cat == "Info" || cat == "Tiles") << it.key();
  }
  EXPECT_EQ(order.size(), 25u);
  // A name that is not listed gets the position past the end, so without "Spritesheet" every
  // comparison below fails.
  auto pos = [&](const char* s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  // Sheets are linked before anything that cuts icons from them.
  for (const char* s : {"Image", "Block", "Equipment", "Machine", "Module", "Trade", "Enemy", "Achievement"})
    EXPECT_LT(pos("Spritesheet"), pos(s)) << s;
}

TEST(BuiltinContent, GameLoadsItsOwnBuiltinPackages) {
  std::string tmp = makeTempDir("builtin");
  game::PackageManager pm({std::string(KORVAN_SOURCE_DIR) + "/res", tmp + "/user", tmp + "/mods"});
  game::Collections c(pm);
  c.loadCollections();
  c.flushFrameEnd();
  EXPECT_EQ(pm.builtin_package_names, std::vector<std::string>{"korvanshade"});
  EXPECT_EQ(c.collection("Package").keys(), (std::vector<std::string>{"default", "korvanshade"}));
  EXPECT_EQ(c.systems().size(), 25u);
  // The mods folder did not exist before, so this file was written by the load itself.
  EXPECT_EQ(readAll(tmp + "/mods/packages_enabled.json"), "{}");
  std::filesystem::remove_all(tmp);
}
