// The built game driven by a play script, checked through its run report.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/Command.h"

using engine::Json;

namespace {

// Writes a play script, runs the built game on it to the end inside the constructor, and keeps the
// exit code, the merged output and the parsed report for the test to read. Each test builds one
// object with its own name, which gives it a folder of its own, and then only inspects the fields.
// A failed script write is recorded without stopping the constructor, so tests check the exit code
// and the report themselves.
struct ScriptedGame {
  std::string dir = ::testing::TempDir() + "/scripted_run_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  int exitCode = -1;
  std::string output;
  Json report;

  // Runs `korvanshade --headless ARGS --script S --report R listen` with `script` as S.
  ScriptedGame(const std::string& name, const std::string& script, const std::string& args) {
    // Must come before the paths below are built from dir. The names "full" and "quit" keep the
    // two tests' scripts, reports and user folders apart.
    dir += "_" + name;
    engine::files::makeDirs(dir + "/home");
    const std::string scriptPath = dir + "/script.txt", reportPath = dir + "/report.json";
    EXPECT_TRUE(engine::files::writeAtomic(scriptPath, script));
    const std::string exe = std::string(KORVAN_BINARY_DIR) + "/korvanshade";
    // The paths are quoted for the shell, but args goes in bare so that "--frames 120" splits into
    // two words.
    const std::string cmd = "XDG_DATA_HOME=" + testsupport::shellQuote(dir + "/home") + " XDG_DOWNLOAD_DIR=" +
                            testsupport::shellQuote(dir + "/dl") + " " + testsupport::shellQuote(exe) +
                            " --headless " + args + " --script " + testsupport::shellQuote(scriptPath) +
                            " --report " + testsupport::shellQuote(reportPath) + " listen 2>&1";
    const testsupport::CommandRun run = testsupport::runCommand(cmd);
    exitCode = run.status;
    output = run.out;
    // Parsing with exceptions off turns broken text into a discarded value, and a missing file
    // leaves report null. Neither is an object, so is_object() catches both.
    if (auto text = engine::files::readText(reportPath)) report = Json::parse(*text, nullptr, false);
  }
};

// The size is tested before the elements are read, so a short array gives false instead of an
// out-of-range access.
bool isPair(const Json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

}  // namespace

TEST(HeadlessScript, ReportsTheRunWithEverySection) {
  ScriptedGame g("full",
                 "# walk, jump, look up and to the right\n"
                 "0 hold RIGHT\n"
                 "20 press JUMP\n"
                 "30 aim 40,-24\n"
                 "60 release RIGHT\n"
                 "61 hold NO_SUCH_ACTION\n"
                 "62 not a command\n",
                 "--frames 120");
  ASSERT_EQ(g.exitCode, 0) << g.output;
  EXPECT_NE(g.output.find("Script " + g.dir + "/script.txt:6: unknown action 'NO_SUCH_ACTION'"), std::string::npos)
      << g.output;
  EXPECT_NE(g.output.find("Script " + g.dir + "/script.txt:7: unknown command 'not'"), std::string::npos) << g.output;
  const Json& r = g.report;
  ASSERT_TRUE(r.is_object()) << g.output;
  EXPECT_EQ(r.value("scene", ""), "game");
  EXPECT_EQ(r.value("frames", -1), 120);

  ASSERT_TRUE(r["players"].is_array());
  for (const Json& p : r["players"]) {
    EXPECT_TRUE(p["id"].is_number()) << p;
    EXPECT_TRUE(isPair(p["position"])) << p;
    EXPECT_TRUE(isPair(p["velocity"])) << p;
    EXPECT_TRUE(p["alive"].is_boolean()) << p;
    EXPECT_TRUE(p["mode"].is_string()) << p;
    EXPECT_TRUE(p["items"].is_object()) << p;
    EXPECT_TRUE(p["stats"].is_object()) << p;
  }

  const Json& w = r["world"];
  // The fallback of -1 differs from the expected seed, so a missing entry fails as well as a wrong
  // one.
  EXPECT_EQ(w.value("seed", -1), 12);
  EXPECT_GT(w.value("enabled_chunks", 0), 0);
  ASSERT_TRUE(w["changed_tiles_hash"].is_string());
  EXPECT_EQ(w["changed_tiles_hash"].get<std::string>().size(), 64u);

  ASSERT_TRUE(r["entities"].is_array());
  for (const Json& e : r["entities"]) {
    EXPECT_TRUE(e["oid"].is_number_integer()) << e;
    EXPECT_TRUE(e["system"].is_string()) << e;
    EXPECT_TRUE(e["name"].is_string()) << e;
    EXPECT_TRUE(isPair(e["position"])) << e;
    // Health is optional for an entity, but it has to be a number where it is present.
    if (e.contains("health")) {
      EXPECT_TRUE(e["health"].is_number()) << e;
    }
  }

  const Json& ms = r["frame_ms"];
  // get<double>() throws on a value that is not a number, so both types are settled first.
  ASSERT_TRUE(ms["p50"].is_number() && ms["p99"].is_number()) << ms;
  EXPECT_GT(ms["p50"].get<double>(), 0.0);
  EXPECT_LE(ms["p50"].get<double>(), ms["p99"].get<double>());
}

TEST(HeadlessScript, AQuitEndsTheRunAtItsFrame) {
  // The quit comes before both the release at frame 40 and the limit of 120, so a report of
  // exactly 30 frames shows that the quit ended the run.
  ScriptedGame g("quit", "0 hold LEFT\n30 quit\n40 release LEFT\n", "--frames 120");
  EXPECT_EQ(g.exitCode, 0) << g.output;
  EXPECT_EQ(g.report.value("frames", -1), 30) << g.output;
  EXPECT_EQ(g.report.value("scene", ""), "game");
}
