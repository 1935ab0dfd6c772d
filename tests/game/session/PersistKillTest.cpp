// A writer killed at any moment leaves the save it was replacing or the new one, whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Files.h"
#include "game/session/Persist.h"

namespace {

namespace fs = std::filesystem;

const std::string kWriter = KORVAN_BINARY_DIR "/korvan-save-writer";

struct Child {
  pid_t pid = -1;
  int out = -1;  // its stdout
  std::string text;

  bool start(const std::string& folder, long first, long chunks) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Built before fork: the child only calls exec.
    std::string a1 = folder, a2 = std::to_string(first), a3 = std::to_string(chunks);
    std::string exe = kWriter;
    char* argv[] = {exe.data(), a1.data(), a2.data(), a3.data(), nullptr};
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execv(exe.c_str(), argv);
      _exit(127);
    }
    close(fds[1]);
    out = fds[0];
    return pid > 0;
  }
  // Reads until `line` has been printed; false when the child ended first.
  bool waitFor(const std::string& line) {
    char buf[4096];
    while (text.find(line + "\n") == std::string::npos) {
      ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return false;
      text.append(buf, size_t(n));
    }
    return true;
  }
  void kill9() {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    char buf[4096];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(out);
  }
  // The numbers of the saves it began.
  std::set<long> started() const {
    std::set<long> s;
    std::istringstream in(text);
    std::string word;
    long n;
    while (in >> word)
      if (word == "start" && in >> n) s.insert(n);
    return s;
  }
};

}  // namespace

TEST(PersistKill, AWriterKilledAtRandomMomentsLeavesTheOldSaveOrTheNewOne) {
  ASSERT_TRUE(fs::exists(kWriter)) << kWriter << " is not built";
  std::string dir = (fs::temp_directory_path() / "korvan-kill-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  const std::string folder = dir + "/savegame";
  const std::string path = folder + "/victim.save2";

  long current = 0;  // the number of the save on disk
  {
    game::Persist first({dir, {}, {}});
    first.saveGame(engine::Json{{"world", {{"ticksSinceStart", 0}}}}, "victim");
  }
  // How long one whole save takes in this build on this disk: the kills fall within a
  // few of them, so some land in the middle of a write and some after whole ones.
  long writeUs = 0;
  {
    Child calibrate;
    ASSERT_TRUE(calibrate.start(dir, current + 1, 1000));
    ASSERT_TRUE(calibrate.waitFor("ready"));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(calibrate.waitFor("done " + std::to_string(current + 1)));
    writeUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    calibrate.kill9();
    std::optional<engine::Json> first = game::Persist({dir, {}, {}}).loadGame("victim");
    ASSERT_TRUE(first);
    current = engine::json::get<int64_t>(engine::json::object(*first, "world"), "ticksSinceStart", -1);
  }
  RecordProperty("write_us", int(writeUs));
  std::mt19937 rng(20261231);
  std::uniform_int_distribution<long> delayUs(0, 3 * writeUs);
  int replaced = 0, cutInTheMiddle = 0;
  // Forty kills, and more until both kinds of moment were hit (a slow disk makes a kill
  // in the middle of a write rarer).
  int round = 0;
  for (; round < 40 || ((replaced == 0 || cutInTheMiddle == 0) && round < 400); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child;
    ASSERT_TRUE(child.start(dir, current + 1, 1000));
    ASSERT_TRUE(child.waitFor("ready"));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    child.kill9();

    for (const std::string& f : engine::files::listDir(folder))
      if (f.find(".tmp-") != std::string::npos) ++cutInTheMiddle;
    std::optional<std::string> text = engine::files::readText(path);
    ASSERT_TRUE(text) << "the save is gone";
    std::optional<engine::Json> save = game::Persist::decodeSave(*text, path);
    ASSERT_TRUE(save) << "a torn save of " << text->size() << " bytes";
    const long n = engine::json::get<int64_t>(engine::json::object(*save, "world"), "ticksSinceStart", -1);
    const std::set<long> started = child.started();
    EXPECT_TRUE(n == current || started.count(n)) << "save " << n << " was never written";
    if (n != current) ++replaced;
    current = n;
  }
  RecordProperty("rounds", round);
  RecordProperty("replaced", replaced);
  RecordProperty("cut_in_the_middle", cutInTheMiddle);
  // Both kinds of moment were hit: after whole writes and in the middle of one.
  EXPECT_GT(replaced, 0);
  EXPECT_GT(cutInTheMiddle, 0);
  {
    // A new start clears what the killed writers left.
    game::Persist after({dir, {}, {}});
    for (const std::string& f : engine::files::listDir(folder)) EXPECT_EQ(f.find(".tmp-"), std::string::npos) << f;
    EXPECT_TRUE(after.loadGame("victim"));
  }
  fs::remove_all(dir);
}
