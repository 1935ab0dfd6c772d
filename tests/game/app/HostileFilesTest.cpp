// Hostile files in the user's folders against the whole game: each one is logged with one
// clear line, the game still starts, and nothing the user had is lost or changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "AppFolders.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Utf8.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "game/session/Settings.h"
#include "support/KilledWrite.h"

using namespace game;
namespace fs = std::filesystem;
namespace files = engine::files;

namespace {

// The brackets balance, so the text is well-formed at any depth: nested(2) is "[[]]", and
// nested(1000000) is 2,000,000 bytes. Only its depth gives a parser reason to refuse it.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Deep enough to overflow any thread's stack in the library's recursive copy and dump.
const std::string kDeep = nested(1000000);

// The folders of one run: the user data folder, the mods folder with its packages, and a
// folder outside both that links may point into.
struct Folders : AppFolders {
  std::string user() const { return root + "/user"; }
  std::string mods() const { return root + "/downloads/Korvanshade"; }
  std::string packages() const { return mods() + "/packages"; }
  // It lies beside user() and downloads but still under root, so snapshot() also notices a write
  // that goes through a link into it.
  std::string outside() const { return root + "/outside"; }

  void write(const std::string& path, std::string_view text) const {
    files::makeDirs(files::parentDir(path));
    // A failed ASSERT returns from this helper only, not from the test; the loop in the test asks
    // HasFatalFailure() after planting for that reason.
    ASSERT_TRUE(files::writeAtomic(path, text)) << path;
  }
  void link(const std::string& target, const std::string& at) const {
    files::makeDirs(files::parentDir(at));
    // symlink() fails when something already stands at the path, so a case must not create a file
    // or folder there first.
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
  }
  // An enabled user package "hostile" with one good block next to whatever a case adds.
  void hostilePackage() const {
    write(packages() + "/hostile/hostile.json", R"({"title": "Hostile"})");
    write(packages() + "/hostile/blocks/fine.json", R"({"category": "rock"})");
    write(mods() + "/packages_enabled.json", R"({"hostile": true})");
  }
  AppOptions options() const {
    // This options() hides the one in AppFolders, so the base call needs its qualified name;
    // without it the name would resolve to this method.
    AppOptions o = AppFolders::options(KORVAN_FIXTURES "/../../res", {"listen"});
    o.logToFile = false;
    return o;
  }
};

// Every file and link under the run's root, by path: bytes for files, the target for links.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // The walk doesn't descend into linked folders, so a link gives one entry and its target's files
  // appear only under their own paths. increment() sets ec afresh, so an error while reading one
  // entry doesn't end the loop, while an error in the walk itself does.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // symlink_status() looks at the link itself; status() would follow it and record a linked file
    // as a regular one.
    const auto st = it->symlink_status(ec);
    if (fs::is_symlink(st)) out[it->path().string()] = "link -> " + fs::read_symlink(it->path(), ec).string();
    else if (fs::is_regular_file(st)) out[it->path().string()] = files::readText(it->path().string()).value_or("?");
  }
  return out;
}

// Only the last part of the path is searched, so a folder with such a name higher up doesn't make
// its files count as leftovers.
bool isStaleTemp(const std::string& path) { return files::fileName(path).find(".tmp-") != std::string::npos; }

struct Case {
  const char* what;
  // Runs before the first snapshot and before the log capture, so what it writes counts as the
  // user's own and what it logs doesn't satisfy the case.
  std::function<void(const Folders&)> plant;
  const char* logs;  // the clear line, or a part of it
  // Runs after the 30 frames while the App is still alive; the default lets a case end after its
  // log line.
  std::function<void(App&, const Folders&)> check = nullptr;
};

}  // namespace

TEST(HostileFiles, EachIsLoggedTheGameStartsAndTheUsersFilesStayAsTheyWere) {
  const std::string manyOpenLists = [] {
    std::string s = "[settings]\n";
    while (s.size() < 24 * 1024) s += "k = [\n";
    return s;
  }();
  const Case cases[] = {
      {"settings.cfg nested a million deep, beside an earlier copy",
       [&](const Folders& f) {
         f.write(f.user() + "/settings.cfg", "[settings]\nmusic = 0.5\nvolume = " + kDeep + "\n");
         // This name is taken on purpose: the copy of the broken file has to go to .bad.2, and the
         // final comparison fails if this text is overwritten.
         f.write(f.user() + "/settings.cfg.bad", "an earlier copy the user keeps");
       },
       "nested deeper than 512 levels",
       [](App& app, const Folders& f) {
         EXPECT_EQ(engine::json::as<double>(app.settings().data.get("music")), 0.5) << "the good lines still load";
         EXPECT_TRUE(files::exists(f.user() + "/settings.cfg.bad.2")) << "the new copy takes the next number";
       }},
      {"controls.cfg nested a million deep",
       [](const Folders& f) { f.write(f.user() + "/controls.cfg", "[controls]\nJUMP = " + kDeep + "\n"); },
       "nested deeper than 512 levels"},
      {"packages_enabled.json nested a million deep",
       [](const Folders& f) {
         f.hostilePackage();
         // Replaces the valid list that hostilePackage() has just written. The package's folder
         // stays sound, so the list is the only bad file.
         f.write(f.mods() + "/packages_enabled.json", "{\"hostile\": " + kDeep + "}");
       },
       "nested deeper than 512 levels"},
      {"a record file nested a million deep, with a member after the deep one",
       [](const Folders& f) {
         f.hostilePackage();
         f.write(f.packages() + "/hostile/blocks/deep.json", "{\"a\": " + kDeep + ", \"b\": 1}");
       },
       "deep.json: nested deeper than 512 levels",
       [](App& app, const Folders&) {
         // A record's id is its package, a colon and the file name without its extension, so
         // blocks/deep.json would be "hostile:deep".
         EXPECT_EQ(app.collections().findData("Block", "hostile:deep"), nullptr);
         EXPECT_NE(app.collections().findData("Block", "hostile:fine"), nullptr) << "its siblings still load";
       }},
      {"a disabled package's own file nested a million deep",
       [](const Folders& f) {
         // The deep list is the whole document here, not a member of an object, and the package is
         // switched off below, yet its file must still be reported.
         f.write(f.packages() + "/quiet/quiet.json", kDeep);
         f.write(f.mods() + "/packages_enabled.json", R"({"quiet": false})");
       },
       "quiet.json: nested deeper than 512 levels"},
      {"a package folder whose name is not UTF-8",
       [](const Folders& f) {
         // The byte e9 opens a three-byte sequence in UTF-8, but a slash or a dot follows it, so
         // the name is invalid.
         f.write(f.packages() + "/caf\xe9/caf\xe9.json", R"({"title": "Latin-1"})");
         f.write(f.mods() + "/packages_enabled.json", R"({})");
       },
       "its name is not valid UTF-8",
       [](App&, const Folders& f) {
         // The fallback is itself invalid UTF-8, so an unreadable file fails the check too.
         EXPECT_TRUE(engine::utf8::valid(files::readText(f.mods() + "/packages_enabled.json").value_or("\xff")));
       }},
      {"a 24 KB settings.cfg of lists that never close",
       [&](const Folders& f) { f.write(f.user() + "/settings.cfg", manyOpenLists); },
       "malformed value for 'k': not closed before line 4",
       [&](App&, const Folders&) {
         engine::ConfigFile cf;
         cf.parse(manyOpenLists);
         // The limit is 3 * 24581 = 73743. Scanning to the end of the text again for each of the
         // 4095 open lists would come to about 50 million characters.
         EXPECT_LE(cf.lastParseWork(), 3 * manyOpenLists.size()) << "read in time linear in its size";
       }},
      {"a number beyond a double in a record file",
       [](const Folders& f) {
         f.hostilePackage();
         // The number is correct JSON, but the largest double is about 1.8e308.
         f.write(f.packages() + "/hostile/blocks/huge.json", R"({"hardness": 1e400})");
       },
       "huge.json: a number out of range (1e400)"},
      {"huge numbers in pictures, sheet cells and icons",
       [](const Folders& f) {
         f.hostilePackage();
         const std::string png = files::readText(KORVAN_FIXTURES "/blocks/sheet.png").value_or("");
         f.write(f.packages() + "/hostile/spritesheets/sheet.png", png);
         f.write(f.packages() + "/hostile/spritesheets/sheet.json", R"({"file": "sheet.png", "tile_count": [4, 4]})");
         // 1e30 fits a float but no 32-bit int, and 3e9 is just past the int limit of 2147483647,
         // so both a huge and a near miss are covered.
         f.write(f.packages() + "/hostile/images/big.json",
                 R"({"sheet": "hostile:sheet", "rect": [1e30, -1e30, 1e30, 3e9], "preview_offset": [-1e30, 1e30]})");
         f.write(f.packages() + "/hostile/stats/big.json", R"({"icon_sheet": "hostile:sheet", "icon": [1e30, 1e30]})");
         f.write(f.packages() + "/hostile/blocks/icon.json",
                 R"({"icon_sheet": "hostile:sheet", "icon": {"spos": [1e30, -1e30]}})");
       },
       "is out of range; 16777216 used",
       [](App& app, const Folders&) {
         auto* img = dynamic_cast<const ImageData*>(app.collections().findData("Image", "hostile:big"));
         ASSERT_NE(img, nullptr);
         engine::LogCapture again;
         size_t once = 0;
         for (int i = 0; i < 100; ++i) {
           const Rect2i r = img->rectRegion();
           // Each value is clamped to the nearer limit with its sign kept: 1e30, -1e30, 1e30 and
           // 3e9 become max, -max, max and max.
           EXPECT_EQ(r, Rect2i(engine::kMaxPixelCoord, -engine::kMaxPixelCoord, engine::kMaxPixelCoord,
                               engine::kMaxPixelCoord));
           const auto preview = img->getPreviewRegion();
           EXPECT_EQ(preview.region.position, Vec2i(-engine::kMaxPixelCoord, engine::kMaxPixelCoord));
           if (i == 0) once = again.count("out of range");
         }
         // Four numbers in "rect" and two in "preview_offset" make six lines at most. The first
         // round sets the count, and the other 99 must add nothing.
         EXPECT_LE(once, 6u);
         EXPECT_EQ(again.count("out of range"), once) << "each field is reported once per load, not per call";
         auto* sheet = dynamic_cast<const SheetData*>(app.collections().findData("Spritesheet", "hostile:sheet"));
         ASSERT_NE(sheet, nullptr);
         // These numbers come straight from a caller and not from a record, so the method has to
         // clamp its argument as well.
         EXPECT_EQ(sheet->getTileAtlas({1e30f, -1e30f}).region.position,
                   Vec2i(engine::kMaxPixelCoord, -engine::kMaxPixelCoord));
       }},
      {"a package folder linked out of the packages folder",
       [](const Folders& f) {
         f.write(f.outside() + "/evil/evil.json", R"({"title": "Evil"})");
         f.write(f.outside() + "/evil/blocks/loot.json", R"({"category": "rock"})");
         f.link(f.outside() + "/evil", f.packages() + "/evil");
         // The package is enabled and its files are well-formed, so the link alone is the reason
         // its block must be absent.
         f.write(f.mods() + "/packages_enabled.json", R"({"evil": true})");
       },
       "evil: a symbolic link that leads out of",
       [](App& app, const Folders&) { EXPECT_EQ(app.collections().findData("Block", "evil:loot"), nullptr); }},
      {"a record file linked out of its package",
       [](const Folders& f) {
         f.hostilePackage();
         f.write(f.outside() + "/secret.json", R"({"category": "secret"})");
         f.link(f.outside() + "/secret.json", f.packages() + "/hostile/blocks/secret.json");
       },
       "secret.json: a symbolic link that leads out of",
       [](App& app, const Folders&) { EXPECT_EQ(app.collections().findData("Block", "hostile:secret"), nullptr); }},
      {"a system folder linked out of its package",
       [](const Folders& f) {
         f.hostilePackage();
         f.write(f.outside() + "/stats/fuel.json", R"({"default": 3})");
         // The link replaces the whole stats folder, so the record inside is an ordinary file and
         // the check has to be made on the folder.
         f.link(f.outside() + "/stats", f.packages() + "/hostile/stats");
       },
       "stats is a symbolic link that leads out of the package",
       [](App& app, const Folders&) { EXPECT_EQ(app.collections().findData("Stat", "hostile:fuel"), nullptr); }},
      {"settings.cfg linked out of the user data folder",
       [](const Folders& f) {
         f.write(f.outside() + "/settings.cfg", "[settings]\nmusic = 0.1\n");
         // The snapshot holds the link's target under this path and the bytes under the outside
         // one, so saving through the link would show as a change.
         f.link(f.outside() + "/settings.cfg", f.user() + "/settings.cfg");
       },
       "settings.cfg is a symbolic link that leads out of",
       [](App& app, const Folders&) {
         EXPECT_NE(engine::json::as<double>(app.settings().data.get("music")), 0.1) << "not read";
       }},
      {"what killed writes left behind",
       [](const Folders& f) {
         f.hostilePackage();
         {
           // The inner block destroys this App before the killed writes are staged, so it can't
           // tidy up or overwrite what they leave.
           App first(f.options());  // the files as the game writes them
           ASSERT_TRUE(first.settings().data.setValue("music", 0.25));
         }
         ASSERT_TRUE(testutil::killedWrite(f.user() + "/settings.cfg"));
         ASSERT_TRUE(testutil::killedWrite(f.mods() + "/packages_enabled.json"));
         // They are old by the time the game starts again.
         const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
         for (const std::string& dir : {f.user(), f.mods()})
           for (const auto& name : files::listDir(dir))
             if (isStaleTemp(name)) fs::last_write_time(dir + "/" + name, old);
       },
       "left by a write that was cut short",
       [](App& app, const Folders& f) {
         for (const std::string& dir : {f.user(), f.mods()})
           for (const auto& name : files::listDir(dir)) EXPECT_FALSE(isStaleTemp(name)) << dir << "/" << name;
         // The value comes from the finished file of the first run, which the cut-short write must
         // not have damaged.
         EXPECT_EQ(engine::json::as<double>(app.settings().data.get("music")), 0.25);
       }},
      {"terminal escapes in a garbage settings file",
       [](const Folders& f) {
         // The literal is split after \x9b because a hex escape takes every hex digit that
         // follows, and "31" would become part of it.
         f.write(f.user() + "/settings.cfg", "\x1b[2J\x1b]0;owned\x07 = \xc2\x9b" "31m\n[settings]\nvolume = 0.5\n");
       },
       "malformed value for '\\x1b[2J\\x1b]0;owned\\x07'"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    c.plant(f);
    // This ends the whole test, not just the case. It also stops here when an ASSERT in an earlier
    // case's check failed.
    if (HasFatalFailure()) return;
    const auto before = snapshot(f.root);
    // Capturing starts before the App is built, since many of the expected lines are logged during
    // its start.
    engine::LogCapture log;
    {
      // The App is destroyed at the end of this block, so the later snapshot includes whatever it
      // writes while closing.
      App app(f.options());
      for (int i = 0; i < 30; ++i) app.loop().step(1.0 / 60);
      EXPECT_EQ(app.tree().currentSceneName(), "game") << "the game starts";
      if (c.check) c.check(app, f);
    }
    EXPECT_TRUE(log.contains(c.logs)) << "no line says: " << c.logs;
    // The loop variable is unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they
    // would be negative and fail.
    for (const auto& line : log.lines())
      for (unsigned char ch : line) ASSERT_TRUE(ch >= 0x20 || ch == '\t') << "a raw control character: " << line;

    // Every file the user had is still there as it was; a file the game had to repair is
    // kept byte for byte in a copy beside it. Only the game's own leftovers may go.
    const auto after = snapshot(f.root);
    // Only paths from the first snapshot are compared, so new files made by the game are allowed.
    for (const auto& [path, bytes] : before) {
      if (isStaleTemp(path)) continue;
      auto it = after.find(path);
      if (it != after.end() && it->second == bytes) continue;
      bool copied = false;
      // The dot belongs to the prefix: settings.cfg.bad.2 counts as a copy of settings.cfg, while
      // settings.cfgx would not. The bytes must match in full.
      for (const auto& [other, otherBytes] : after)
        if (other != path && other.rfind(path + ".", 0) == 0 && otherBytes == bytes) copied = true;
      EXPECT_TRUE(copied) << path << " changed and no copy of it was kept";
    }
  }
}
