// The built game over the network on 127.0.0.1, at a port picked for the run: a headless
// host and four headless clients, each with its own play script and user folder. The host
// blasts holes (before the clients are in, and after), one client sprays gel at the ground
// (its paint goes off on the host, which breaks the tiles and tells everyone), the others
// walk; a fifth client
// is turned away and ends in the menu, and one client quits and comes back from the same
// machine under a new id with its old state. Every report of the game shows the same five
// players and the same changed tiles; the host stops first and its clients hear it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/GameRun.h"
#include "support/FreePort.h"

using engine::Json;

namespace {

// One headless game running in the background; its log goes to a file.
struct Game {
  std::string dir, tag;
  pid_t pid = -1;
  int exitCode = -1;

  Game(const std::string& root, const std::string& name, const std::string& script, std::vector<std::string> args)
      : dir(root + "/" + name), tag(name) {
    engine::files::makeDirs(dir + "/home");
    std::error_code ec;
    std::filesystem::remove(dir + "/report.json", ec);  // a run before this one's
    EXPECT_TRUE(engine::files::writeAtomic(dir + "/script.txt", script));
    std::vector<std::string> argv{std::string(KORVAN_BINARY_DIR) + "/korvanshade", "--headless", "--script",
                                  dir + "/script.txt", "--report", dir + "/report.json"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string home = "XDG_DATA_HOME=" + dir + "/home", dl = "XDG_DOWNLOAD_DIR=" + dir + "/dl";
    const std::string logPath = dir + "/log.txt";
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      putenv(const_cast<char*>(home.c_str()));
      putenv(const_cast<char*>(dl.c_str()));
      FILE* out = freopen(logPath.c_str(), "w", stderr);
      if (out) dup2(fileno(stderr), 1);
      execv(cargv[0], cargv.data());
      _exit(127);
    }
  }
  ~Game() { stop(); }
  std::string log() const { return engine::files::readText(dir + "/log.txt").value_or(""); }
  size_t count(const std::string& needle) const {
    const std::string l = log();
    size_t n = 0;
    for (size_t at = l.find(needle); at != std::string::npos; at = l.find(needle, at + 1)) ++n;
    return n;
  }
  // Asks it to quit, as closing the window would.
  void ask() {
    if (pid > 0) kill(pid, SIGTERM);
  }
  // Asks it to quit and waits; killed after 20 s.
  void stop() {
    if (pid <= 0) return;
    ask();
    int status = 0;
    for (int i = 0; i < 2000; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
  }
  Json report() const {
    auto text = engine::files::readText(dir + "/report.json");
    return text ? Json::parse(*text, nullptr, false) : Json();
  }
};

template <class F>
bool waitFor(F&& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done();
}

}  // namespace

TEST(HeadlessNetwork, AHostAndFourClientsShareTheirPlayersAndTheTilesBlastedAndDug) {
  const std::string root = testsupport::runFolder("network", "five");
  const std::string port = std::to_string(testsupport::freePort());
  Game host(root, "host", "200 blast 0,20\n420 blast 30,20\n460 blast -30,20\n", {"listen", "--port", port});
  ASSERT_TRUE(waitFor([&] { return host.count("Hosting on port: " + port) == 1; }, 30)) << host.log();
  std::vector<std::unique_ptr<Game>> clients;
  // The third client digs once it is surely in the game and out of its craft (the press is
  // repeated: one that comes before it can fire does nothing). Its second release only
  // marks in its log that its last paint has gone off on every computer by then.
  const char* dig =
      "900 aim 6,40\n900 hold PRIMARY\n960 hold PRIMARY\n1020 hold PRIMARY\n1140 release PRIMARY\n"
      "1500 release PRIMARY\n";
  const char* walks[] = {"0 hold RIGHT\n", "0 hold LEFT\n", dig, "0 hold LEFT\n100 press JUMP\n"};
  for (int i = 0; i < 4; ++i)
    clients.push_back(std::make_unique<Game>(root, "client" + std::to_string(i), walks[i],
                                             std::vector<std::string>{"join", "127.0.0.1", "--port", port}));
  ASSERT_TRUE(waitFor([&] { return host.count("New player connected: ") == 4; }, 60)) << host.log();
  for (auto& c : clients) ASSERT_TRUE(waitFor([&] { return c->count("joined the game") == 1; }, 30)) << c->log();

  Game fifth(root, "fifth", "", {"join", "127.0.0.1", "--port", port});
  ASSERT_TRUE(waitFor([&] { return fifth.count("Join failed") == 1; }, 30)) << fifth.log();
  EXPECT_NE(fifth.log().find("the game is full"), std::string::npos) << fifth.log();
  ASSERT_TRUE(waitFor([&] { return fifth.count("Scene: menu") >= 1; }, 10)) << fifth.log();
  fifth.stop();

  // The first client quits and plays again from the same machine: a new id, its old state.
  // Its id is the host's order of arrival, which the log says.
  const std::string firstLog = clients[0]->log();
  const size_t at = firstLog.find("player id ");
  ASSERT_NE(at, std::string::npos) << firstLog;
  const int64_t leaver = std::stoll(firstLog.substr(at + 10));
  clients[0]->stop();
  ASSERT_TRUE(waitFor([&] { return host.count("Player disconnected: " + std::to_string(leaver)) == 1; }, 30))
      << host.log();
  clients[0] = std::make_unique<Game>(root, "client0", walks[0], std::vector<std::string>{"join", "127.0.0.1", "--port", port});
  ASSERT_TRUE(waitFor([&] {
    return host.count("Player 5 comes back (was player " + std::to_string(leaver) + ")") == 1;
  }, 60)) << host.log();
  ASSERT_TRUE(waitFor([&] { return clients[0]->count("joined the game") == 1; }, 30)) << clients[0]->log();

  ASSERT_TRUE(waitFor([&] { return host.count("Script blast at tile") == 3; }, 60)) << host.log();
  ASSERT_TRUE(waitFor([&] { return clients[2]->count("release PRIMARY at frame 1500") == 1; }, 120)) << clients[2]->log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the last destruction travels

  // The host first: its report has every player; then the clients, which lost it moments ago.
  host.stop();
  EXPECT_EQ(host.exitCode, 0) << host.log();
  for (auto& c : clients) EXPECT_TRUE(waitFor([&] { return c->count("Server disconnected!") >= 1; }, 10)) << c->log();
  // All at once: each keeps its players for the 2 s the message shows.
  for (auto& c : clients) c->ask();
  for (auto& c : clients) c->stop();

  const Json hostReport = host.report();
  ASSERT_TRUE(hostReport.is_object()) << host.log();
  const std::string hash = hostReport["world"].value("changed_tiles_hash", "");
  EXPECT_NE(hash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") << "the blasts changed tiles";
  EXPECT_EQ(hostReport["network"].value("mode", ""), "LOCALHOST");
  // One destruction for each script blast, and more for the client's paint.
  EXPECT_GT(hostReport["network"]["sent"]["destroyTile"].value("packets", 0), 3) << hostReport["network"];
  std::set<int64_t> playing{0, 1, 2, 3, 4, 5};
  playing.erase(leaver);
  std::vector<Json> reports{hostReport};
  for (auto& c : clients) reports.push_back(c->report());
  std::set<int64_t> localIds;
  for (size_t i = 0; i < reports.size(); ++i) {
    const Json& r = reports[i];
    SCOPED_TRACE(i == 0 ? "host" : "client " + std::to_string(i - 1));
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r.value("scene", ""), "game");
    std::set<int64_t> ids;
    for (const Json& p : r["players"]) ids.insert(p.value("id", int64_t(-1)));
    EXPECT_EQ(ids, playing);
    EXPECT_EQ(r["world"].value("changed_tiles_hash", ""), hash);
    localIds.insert(r["network"].value("local_id", int64_t(-1)));
    EXPECT_EQ(r["network"]["refused"], 0);
  }
  EXPECT_EQ(localIds, playing) << "each its own id";
  const Json& digger = reports[3];
  EXPECT_GT(digger["shots"].value("projectiles", 0), 10) << digger["shots"];
  EXPECT_EQ(digger["network"]["sent"].value("destroyTile", Json::object()).value("packets", 0), 0)
      << "a client breaks no tiles itself";
}
