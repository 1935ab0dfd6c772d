// Save files: names, the writer thread, listing, and saves that are not to be trusted.
#include <gtest/gtest.h>

#include <thread>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/session/Persist.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using game::Persist;

struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp fills in the X's inside t itself, so t holds the real folder name once the call has
    // succeeded. When it fails, path stays empty.
    std::string t = (fs::temp_directory_path() / "korvan-persist-XXXXXX").string();
    path = mkdtemp(t.data()) ? t : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form doesn't throw when the folder can't be removed; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(path, ec);
  }
};

// Holds the writer at its next write until released.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Never set back to false: after release every later pass goes straight through.
  // EndingWritesWhatStillWaits needs this, because its second write reaches the gate when it is
  // already open.
  bool open = false;
  int arrived = 0;
  void pass() {
    std::unique_lock<std::mutex> l(m);
    ++arrived;
    // One condition variable serves both sides, the writer waiting for open and the test waiting
    // for arrived, so notify_all is used and each side checks its own condition again.
    cv.notify_all();
    cv.wait(l, [this] { return open; });
  }
  // Counts arrivals since the gate was made, not writers held now, so waitArrived(1) returns at
  // once if the writer got there first.
  void waitArrived(int n) {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return arrived >= n; });
  }
  void release() {
    std::lock_guard<std::mutex> l(m);
    open = true;
    cv.notify_all();
  }
};

// The tick count is the mark by which tests tell one save from another; the seed of 12 is checked
// again in TheWriterHasItsOwnCopyOfTheState.
Json state(int ticks, const std::string& name = "g") {
  return Json{{"players", {{"0", {{"hp", 3}}}}},
              {"world", {{"gameName", name}, {"seed", 12}, {"scenario", "custom"}, {"ticksSinceStart", ticks}}}};
}

// Gives -1 both for no save and for a save without ticks, so a failed load shows up as a wrong
// number in the comparison.
int ticksOf(const std::optional<Json>& s) {
  return s ? engine::json::get<int>(engine::json::object(*s, "world"), "ticksSinceStart", -1) : -1;
}

// Plants a file without going through Persist. The stream is a temporary, closed at the end of the
// statement, so the text is there for whatever runs next.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Tests declare this before their Persist, so the Persist is destroyed first: its last writes end
// while the folder still exists, and the handler from record never outlives results.
struct Saves {
  TempDir dir;
  // The clock stands still at 1700000000, which lets a test compare savedOn with an exact number.
  Persist::Options options() { return {dir.path, [] { return int64_t(1700000000); }, {}}; }
  std::vector<Persist::SaveResult> results;
  void record(Persist& p) {
    p.onSaveFinished.connect([this](const Persist::SaveResult& r) { results.push_back(r); });
  }
  // Everything written and reported, as the end of a frame does it.
  static void settle(Persist& p) {
    // The wait comes first so that update finds the finished writes to report. The other way
    // round, a save that ended after update would be missing from results.
    p.waitUntilIdle();
    p.update();
  }
};

std::vector<std::string> names(const std::vector<Persist::SavedGame>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.name);
  return out;
}

}  // namespace

TEST(PersistNames, CleaningKeepsTheSafeSetAndBoundsTheLength) {
  struct Case {
    std::string given, file;
  };
  // Slashes, backslashes, colons, zero bytes and bytes above ASCII are dropped, a space becomes an
  // underscore, and dots go only from the front: "../../etc/passwd" ends as "etcpasswd" while
  // "Run-2!?.x_y" keeps its dot. A name with nothing left becomes new_game. The zero byte case
  // passes its length, or the string would stop at "a".
  const std::vector<Case> cases = {
      {"my game", "my_game"},
      {"Run-2!?.x_y", "Run-2!?.x_y"},
      {"../../etc/passwd", "etcpasswd"},
      {"/abs/path", "abspath"},
      {"a\\b:c", "abc"},
      {"", "new_game"},
      {"...", "new_game"},
      {".hidden", "hidden"},
      {"caf\xc3\xa9", "caf"},
      {"\xff\xfe\x80", "new_game"},
      {std::string("a\0b", 3), "ab"},
      {std::string(300, 'x'), std::string(Persist::MAX_NAME_LENGTH, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(Persist::cleanName(c.given), c.file) << c.given;
}

TEST(PersistNames, HostileNamesSaveInsideTheFolderAndLoadBack) {
  Saves s;
  const std::vector<std::string> hostile = {"../../escape", "a/b/c", "..", "", std::string(400, 'n'),
                                            "\xc0\xaf..\xc0\xaf", "semi;colon $HOME"};
  {
    Persist p(s.options());
    for (size_t i = 0; i < hostile.size(); ++i) p.saveGame(state(int(i)), hostile[i]);
    Saves::settle(p);
    for (size_t i = 0; i < hostile.size(); ++i) {
      // Names that clean to the same file keep the last one written.
      int expected = 0;
      // Finds the last index whose name cleans to the same file. For example ".." and "" both end
      // as new_game, so loading index 2 must give a later state than its own.
      for (size_t j = 0; j < hostile.size(); ++j)
        if (Persist::cleanName(hostile[j]) == Persist::cleanName(hostile[i])) expected = int(j);
      EXPECT_EQ(ticksOf(p.loadGame(hostile[i])), expected) << hostile[i];
    }
  }
  // Nothing outside the save folder, no hidden or temporary files inside it.
  for (const auto& e : fs::directory_iterator(s.dir.path)) EXPECT_EQ(e.path().filename(), "savegame");
  for (const auto& e : fs::directory_iterator(fs::path(s.dir.path) / "savegame")) {
    const std::string f = e.path().filename().string();
    EXPECT_NE(f[0], '.') << f;
    // More than six characters means that something stands before the ending, which is itself six
    // long.
    EXPECT_TRUE(f.size() > 6 && f.substr(f.size() - 6) == ".save2") << f;
    EXPECT_LE(f.size(), Persist::MAX_NAME_LENGTH + 6);
  }
}

TEST(PersistFiles, ASaveIsOneLineWithSavedOnAfterPlayersAndWorld) {
  Saves s;
  Persist p(s.options());
  p.saveGame(state(5, "my game"), "my game");
  Saves::settle(p);
  const std::string path = p.SAVE_GAME_FOLDER + "/my_game.save2";
  std::optional<std::string> text = engine::files::readText(path);
  ASSERT_TRUE(text);
  ASSERT_FALSE(text->empty());
  EXPECT_EQ(text->back(), '\n');
  // The first line break is also the last character, so there is no other one in between.
  EXPECT_EQ(text->find('\n'), text->size() - 1) << "one line";
  Json j = *engine::json::parse(*text);
  // Relies on Json keeping keys in the order they were added; sorted by name, savedOn would come
  // before world.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"players", "world", "savedOn"}));
  EXPECT_EQ(j["savedOn"], 1700000000);
  // The list gives the cleaned file name, not the gameName inside the save, while loadGame takes
  // the name as the player typed it.
  EXPECT_EQ(names(p.getSavedGames()), (std::vector<std::string>{"my_game"}));
  EXPECT_EQ(ticksOf(p.loadGame("my game")), 5);
}

TEST(PersistFiles, TextsThatAreNotUtf8AreReplacedNotFatal) {
  Saves s;
  Persist p(s.options());
  s.record(p);
  Json st = state(1);
  // 0xff and 0xfe occur nowhere in valid UTF-8. The test asks that the save succeeds and loads
  // again, not what stands in their place.
  st["world"]["gameName"] = std::string("bad \xff\xfe name");
  p.saveGame(std::move(st), "g");
  Saves::settle(p);
  ASSERT_EQ(s.results.size(), 1u);
  EXPECT_TRUE(s.results[0].ok);
  std::optional<Json> back = p.loadGame("g");
  ASSERT_TRUE(back);
  EXPECT_EQ(ticksOf(back), 1);
}

TEST(PersistFiles, AFailedWriteIsAnErrorAndReportedNotDone) {
  Saves s;
  Persist p(s.options());
  s.record(p);
  // A folder where the file should go: the rename over it fails (even for root).
  ASSERT_TRUE(engine::files::makeDirs(p.SAVE_GAME_FOLDER + "/g.save2"));
  engine::LogCapture log;
  p.saveGame(state(1), "g");
  // The writer may already have failed by now. The check holds either way only because a save
  // counts as running until update has reported it.
  EXPECT_TRUE(p.isSaving());
  Saves::settle(p);
  ASSERT_EQ(s.results.size(), 1u);
  EXPECT_FALSE(s.results[0].ok);
  EXPECT_EQ(s.results[0].gameName, "g");
  EXPECT_TRUE(log.contains("Save of 'g' not written"));
  EXPECT_FALSE(log.contains("Game saved"));
  EXPECT_FALSE(p.isSaving());
  EXPECT_TRUE(p.getSavedGames().empty()) << "a folder is no save";
}

TEST(PersistFiles, DeleteRemovesOnlyThatSave) {
  Saves s;
  Persist p(s.options());
  p.saveGame(state(1), "keep");
  p.saveGame(state(2), "gone");
  Saves::settle(p);
  // The same file name one level above the save folder: this is what "../gone" would hit if
  // deleteSave used the name uncleaned.
  writeFile(s.dir.path + "/gone.save2", "outside");
  EXPECT_TRUE(p.deleteSave("gone"));
  // Deleting a save that doesn't exist counts as success, since the result is the same.
  EXPECT_TRUE(p.deleteSave("never_there"));
  EXPECT_TRUE(p.deleteSave("../gone"));  // cleans to "gone", already deleted
  EXPECT_EQ(names(p.getSavedGames()), (std::vector<std::string>{"keep"}));
  EXPECT_TRUE(engine::files::exists(s.dir.path + "/gone.save2"));
}

TEST(PersistFiles, LeftoversOfAnInterruptedWriteGoAtStartUp) {
  Saves s;
  const std::string folder = s.dir.path + "/savegame";
  ASSERT_TRUE(engine::files::makeDirs(folder));
  writeFile(folder + "/g.save2", state(1).dump() + "\n");
  // Has the form of a writer's temporary file, a leading dot and ".tmp-" after the save's name,
  // with JSON that breaks off.
  writeFile(folder + "/.g.save2.tmp-Ab12Cd", "{\"players\":");
  // Hidden too, but without ".tmp-": the clean-up must go by that mark and not by the leading dot.
  writeFile(folder + "/.notes", "mine");
  // The constructor does the clean-up, so the files have to be in place before this line.
  Persist p(s.options());
  EXPECT_FALSE(engine::files::exists(folder + "/.g.save2.tmp-Ab12Cd"));
  EXPECT_TRUE(engine::files::exists(folder + "/.notes"));
  EXPECT_EQ(ticksOf(p.loadGame("g")), 1);
}

TEST(PersistListing, EmptyFolderAndOtherEndingsListNothing) {
  Saves s;
  Persist p(s.options());
  EXPECT_TRUE(p.getSavedGames().empty());
  // Near misses, one rule at a time: a wrong ending, the right ending followed by more, an ending
  // with no name before it, a shortened ending, and last a folder with a perfect name.
  writeFile(p.SAVE_GAME_FOLDER + "/a.txt", "{}");
  writeFile(p.SAVE_GAME_FOLDER + "/b.save2.bak", "{}");
  writeFile(p.SAVE_GAME_FOLDER + "/.save2", "{}");
  writeFile(p.SAVE_GAME_FOLDER + "/c.save", "{}");
  ASSERT_TRUE(engine::files::makeDirs(p.SAVE_GAME_FOLDER + "/d.save2"));
  EXPECT_TRUE(p.getSavedGames().empty());
}

TEST(PersistListing, NamesAreSortedWithTheFilesTime) {
  Saves s;
  Persist p(s.options());
  p.saveGame(state(1), "zeta");
  p.saveGame(state(2), "Alpha game");
  Saves::settle(p);
  struct stat st {};
  ASSERT_EQ(::stat((p.SAVE_GAME_FOLDER + "/zeta.save2").c_str(), &st), 0);
  std::vector<Persist::SavedGame> list = p.getSavedGames();
  // Alpha_game was saved second but comes first, so the order is by name and not by time.
  EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha_game", "zeta"}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].time, int64_t(st.st_mtime));
}

// --- the writer

TEST(PersistWriter, TwoSavesInOneFrameAreBothKeptAndTheLatestLands) {
  Saves s;
  Persist p(s.options());
  s.record(p);
  p.saveGame(state(1), "g");
  p.saveGame(state(2), "g");
  EXPECT_TRUE(p.isSaving());
  Saves::settle(p);
  EXPECT_EQ(ticksOf(p.loadGame("g")), 2);
  // The second either waited for the first or replaced it before it started.
  ASSERT_GE(s.results.size(), 1u);
  for (const auto& r : s.results) EXPECT_TRUE(r.ok);
  EXPECT_FALSE(p.isSaving());
}

TEST(PersistWriter, SavesAskedForWhileWritingWaitAndTheNewestPerFileIsWritten) {
  Saves s;
  Gate gate;
  Persist::Options o = s.options();
  std::vector<std::string> written;
  std::mutex writtenMutex;
  o.beforeWrite = [&](const std::string& name) {
    {
      // beforeWrite runs on the writer's thread. The lock covers only the push and is let go
      // before the gate, where the writer may stand for long.
      std::lock_guard<std::mutex> l(writtenMutex);
      written.push_back(name);
    }
    gate.pass();
  };
  Persist p(o);
  s.record(p);
  engine::LogCapture log;
  p.saveGame(state(1), "g");
  gate.waitArrived(1);  // the first is being written now
  p.saveGame(state(2), "g");
  p.saveGame(state(3), "leaving");
  p.saveGame(state(4), "g");  // replaces the waiting 2
  p.update();
  // The first save is still held at the gate, so this update has nothing to report.
  EXPECT_TRUE(s.results.empty()) << "nothing finished yet";
  EXPECT_TRUE(p.isSaving());
  EXPECT_TRUE(log.contains("A newer save of 'g' replaces the one waiting"));
  gate.release();
  Saves::settle(p);
  // State 4 takes the place of 2 in the queue instead of going behind "leaving", so the order is g
  // with 1, g with 4, then leaving with 3.
  EXPECT_EQ(written, (std::vector<std::string>{"g", "g", "leaving"}));
  // Four saves were asked for but three are reported: the replaced one gets no result of its own.
  ASSERT_EQ(s.results.size(), 3u);
  for (const auto& r : s.results) EXPECT_TRUE(r.ok) << r.gameName;
  EXPECT_EQ(ticksOf(p.loadGame("g")), 4);
  EXPECT_EQ(ticksOf(p.loadGame("leaving")), 3);
}

TEST(PersistWriter, TheWriterHasItsOwnCopyOfTheState) {
  Saves s;
  Gate gate;
  Persist::Options o = s.options();
  o.beforeWrite = [&](const std::string&) { gate.pass(); };
  Persist p(o);
  Json game = state(7);
  p.saveGame(game, "g");  // a copy goes; the game keeps changing its own
  gate.waitArrived(1);
  // Both changes happen while the writer is held. If it shared this state, the load below could
  // give 8 ticks, and a missing seed would read as 0 instead of 12.
  game["world"]["ticksSinceStart"] = 8;
  game["world"].erase("seed");
  gate.release();
  Saves::settle(p);
  std::optional<Json> back = p.loadGame("g");
  EXPECT_EQ(ticksOf(back), 7);
  EXPECT_EQ(engine::json::get<int>(engine::json::object(*back, "world"), "seed", 0), 12);
}

TEST(PersistWriter, TheCompletionRunsOnTheWriterBeforeTheStateIsWritten) {
  Saves s;
  Persist p(s.options());
  std::thread::id ranOn;
  // The completion gets the state by reference, so what it changes is what lands in the file: 7
  // goes in and 9 is read back.
  p.saveGame(state(7), "g", [&ranOn](Json& st) {
    ranOn = std::this_thread::get_id();
    st["world"]["ticksSinceStart"] = 9;
  });
  Saves::settle(p);
  // A default id stands for no thread, so this proves that the completion ran at all; the next
  // check proves that it ran elsewhere.
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(ticksOf(p.loadGame("g")), 9);
}

TEST(PersistWriter, EndingWritesWhatStillWaits) {
  Saves s;
  Gate gate;
  Persist::Options o = s.options();
  o.beforeWrite = [&](const std::string&) { gate.pass(); };
  std::string folder;
  {
    Persist p(o);
    folder = p.SAVE_GAME_FOLDER;
    p.saveGame(state(1), "autosave");
    gate.waitArrived(1);
    p.saveGame(state(2), "quitting");
    // Must come before the block ends: the destructor waits for the writer, which would otherwise
    // stand at the closed gate forever.
    gate.release();
  }  // the destructor waits for both
  Persist again(s.options());
  EXPECT_EQ(ticksOf(again.loadGame("autosave")), 1);
  EXPECT_EQ(ticksOf(again.loadGame("quitting")), 2);
}

// --- untrusted saves

TEST(PersistLoading, AJsonArrayIsInvalidGameData) {
  Saves s;
  Persist p(s.options());
  // Valid JSON, but not an object, which is why the message differs from the one for text that
  // can't be parsed.
  writeFile(p.SAVE_GAME_FOLDER + "/list.save2", "[1, 2, 3]\n");
  engine::LogCapture log;
  EXPECT_FALSE(p.loadGame("list"));
  EXPECT_TRUE(log.contains("Invalid game data: '" + p.SAVE_GAME_FOLDER + "/list.save2'"));
}

TEST(PersistLoading, MissingAndEmptySavesAreNoGameData) {
  Saves s;
  Persist p(s.options());
  writeFile(p.SAVE_GAME_FOLDER + "/empty.save2", "");
  engine::LogCapture log;
  EXPECT_FALSE(p.loadGame("nothing"));
  EXPECT_FALSE(p.loadGame("empty"));
  // A missing file and an empty one give the same message, once per load.
  EXPECT_EQ(log.count("No game data found: '"), 2u);
}

TEST(PersistLoading, BrokenSavesAreRefusedAndTheGoodOnesStillListAndLoad) {
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // in the log line
  };
  // The first two texts don't parse and are reported like a missing save. The others parse and
  // break one rule each, so the log must name the field at fault. The long player id has twenty
  // digits, more than 64 bits can hold.
  const std::vector<Case> cases = {
      {"torn", "{\"players\": {\"0\": {\"hp\"", "No game data found"},
      {"nothing_but_garbage", "\x01\x02\xff", "No game data found"},
      {"no_world", "{\"players\": {}}", "no \"world\""},
      {"world_list", "{\"world\": []}", "\"world\" is not a dictionary"},
      {"seed_text", "{\"world\": {\"seed\": \"12\"}}", "\"seed\""},
      {"seed_real", "{\"world\": {\"seed\": 1.5}}", "\"seed\""},
      {"name_number", "{\"world\": {\"gameName\": 5}}", "\"gameName\""},
      {"scenario_list", "{\"world\": {\"scenario\": []}}", "\"scenario\""},
      {"negative_ticks", "{\"world\": {\"ticksSinceStart\": -1}}", "\"ticksSinceStart\""},
      {"time_text", "{\"world\": {\"timeSinceStart\": \"noon\"}}", "\"timeSinceStart\""},
      {"huge_entity_count", "{\"world\": {\"entityCount\": 4000000000000}}", "above the limit"},
      {"negative_entity_count", "{\"world\": {\"entityCount\": -3}}", "\"entityCount\""},
      {"chunks_list", "{\"world\": {\"chunks\": [1, 2]}}", "\"chunks\""},
      {"chunk_number", "{\"world\": {\"chunks\": {\"0,0\": 5}}}", "chunk '0,0'"},
      {"trades_text", "{\"world\": {\"tradeChanges\": \"x\"}}", "\"tradeChanges\""},
      {"data_map_number", "{\"world\": {\"dataMap\": {\"Block\": [1]}}}", "\"Block\""},
      {"data_map_list", "{\"world\": {\"dataMap\": []}}", "\"dataMap\""},
      {"players_list", "{\"players\": [], \"world\": {}}", "\"players\""},
      {"player_id_text", "{\"players\": {\"me\": {}}, \"world\": {}}", "player id 'me'"},
      {"player_id_overflow", "{\"players\": {\"99999999999999999999\": {}}, \"world\": {}}", "player id"},
      {"player_number", "{\"players\": {\"0\": 5}, \"world\": {}}", "player 0"},
      {"saved_on_text", "{\"savedOn\": \"today\", \"world\": {}}", "\"savedOn\""},
  };
  Saves s;
  Persist p(s.options());
  p.saveGame(state(1), "alpha");
  p.saveGame(state(2), "omega");
  Saves::settle(p);
  for (const Case& c : cases) writeFile(p.SAVE_GAME_FOLDER + "/" + c.name + ".save2", c.text);

  std::vector<std::string> listed = names(p.getSavedGames());
  // Listing doesn't judge the contents: the broken files are counted along with alpha and omega,
  // and are refused only on loading.
  EXPECT_EQ(listed.size(), cases.size() + 2);
  for (const Case& c : cases) {
    // A fresh capture for each case, so a message from an earlier one can't satisfy the check.
    engine::LogCapture log;
    EXPECT_FALSE(p.loadGame(c.name)) << c.name;
    EXPECT_TRUE(log.contains(c.why)) << c.name;
    EXPECT_TRUE(log.contains(std::string(c.name) + ".save2")) << c.name << ": the line names the file";
  }
  EXPECT_EQ(ticksOf(p.loadGame("alpha")), 1);
  EXPECT_EQ(ticksOf(p.loadGame("omega")), 2);
}

TEST(PersistLoading, ARealSaveShapePasses) {
  // Shows what must stay allowed next to the refusals above: a negative player id, a negative
  // seed, an empty key inside a chunk, a fractional timeSinceStart and an empty name list.
  const std::string text = R"({"players":{"0":{"pos":[1,2]},"-7":{}},"world":{"gameName":"g","seed":-1133940719,
    "scenario":"custom","ticksSinceStart":216000,"timeSinceStart":3600.5,"entityCount":40,
    "chunks":{"0,0":{"":3,"b0":"AAE="}},"tradeChanges":{"t":{"lock":0}},
    "dataMap":{"Block":["rock"],"System":[],"Entity":[]}},"savedOn":1700000000})";
  EXPECT_TRUE(Persist::decodeSave(text, "test"));
  // Whole numbers written as reals still count as whole.
  EXPECT_TRUE(Persist::decodeSave(R"({"world":{"seed":12.0,"entityCount":3.0}})", "test"));
}

TEST(PersistLoading, SizesAreBoundedWhileParsingAndAfter) {
  Persist::Limits small;
  small.values = 40;
  // Objects and arrays count alike. The "deep" text has four objects around seven arrays, 11
  // levels; the accepted text at the end has four and four, exactly 8.
  small.depth = 8;
  small.chunks = 3;
  small.names = 2;
  // The other texts must stay below this, or they would be refused for their size before their own
  // rule is tested. The "bytes" text is 200 spaces and two braces, 202 in all.
  small.bytes = 200;
  std::string zeros = "0";
  // Makes 40 zeros, which reach the limit of 40 by themselves; the objects and the array around
  // them take the "many" text over it.
  for (int i = 1; i < 40; ++i) zeros += ",0";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"deep", R"({"world":{"chunks":{"0,0":{"e":[[[[[[[1]]]]]]]}}}})", "nested deeper than 8"},
      {"repeated", R"({"world":{"seed":1,"seed":2}})", "the key 'seed' is repeated"},
      {"many", "{\"world\":{},\"x\":[" + zeros + "]}", "more than 40 values"},
      {"chunks", R"({"world":{"chunks":{"0,0":{},"1,0":{},"2,0":{},"3,0":{}}}})", "4 chunks, above the limit of 3"},
      {"names", R"({"world":{"dataMap":{"Block":["a","b","c"]}}})", "above the limit of 2 names"},
      {"bytes", std::string(200, ' ') + "{}", "larger than 200 bytes"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(Persist::decodeSave(c.text, c.name, small)) << c.name;
    EXPECT_TRUE(log.contains(c.why)) << c.name;
  }
  // Just inside every bound.
  EXPECT_TRUE(Persist::decodeSave(R"({"world":{"chunks":{"0,0":{"e":[[[[1]]]]},"1,0":{}},"dataMap":{"Block":["a"]}}})",
                                  "inside", small));
}

TEST(PersistLoading, AFileAboveTheSizeLimitIsNotRead) {
  Saves s;
  Persist p(s.options());
  const std::string path = p.SAVE_GAME_FOLDER + "/big.save2";
  // truncate needs a file that exists; it then stretches this one to a single byte above the
  // default limit.
  writeFile(path, "");
  // Sparse: no disk is used for the size.
  ASSERT_EQ(::truncate(path.c_str(), off_t(Persist::Limits{}.bytes) + 1), 0);
  engine::LogCapture log;
  EXPECT_FALSE(p.loadGame("big"));
  // A file full of zero bytes wouldn't parse either, so only the message shows that its size was
  // the reason.
  EXPECT_TRUE(log.contains("larger than"));
}
