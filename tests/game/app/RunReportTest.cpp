// The run report: sections in order, frame time percentiles, the written file.
#include "game/app/RunReport.h"

#include <gtest/gtest.h>

#include "AppFolders.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/app/App.h"

using engine::Json;
using game::FrameTimes;
using game::RunReport;

TEST(RunReport, SectionsAreBuiltInTheirOrderAndALaterOneReplacesItsKey) {
  RunReport r;
  int calls = 0;
  // Returns the number of its own calls, so the value 1 in the output shows that one build asked
  // this section once.
  r.addSection("b", [&] { return Json(++calls); });
  r.addSection("a", [] { return Json("first"); });
  r.addSection("a", [] { return Json("second"); });
  EXPECT_EQ(calls, 0) << "sections are read when the report is built";
  const Json j = r.build();
  // The dump has b before a, so sections follow the order they were added in and not the alphabet.
  // The second "a" leaves no trace of the first.
  EXPECT_EQ(j.dump(), R"({"b":1,"a":"second"})");
  EXPECT_TRUE(r.hasSection("a"));
  EXPECT_FALSE(r.hasSection("c"));
}

// Nearest rank takes the sample at position ceil(p * n) of the sorted times, so the result is a
// time that was really measured. For {4, 1, 3, 2}, p50 is position 2 and gives 2, where
// interpolation would give 2.5; p99 is ceil(3.96) = 4 and gives 4. With no samples the answer is
// 0.
TEST(RunReport, FrameTimePercentilesAreNearestRank) {
  struct Case {
    std::vector<double> ms;
    double p50, p99;
  } cases[] = {
      {{}, 0, 0},
      {{7}, 7, 7},
      {{4, 1, 3, 2}, 2, 4},
  };
  for (const Case& c : cases) {
    FrameTimes t;
    for (double v : c.ms) t.add(v);
    EXPECT_DOUBLE_EQ(t.percentile(0.5), c.p50) << c.ms.size();
    EXPECT_DOUBLE_EQ(t.percentile(0.99), c.p99) << c.ms.size();
  }
  // Two slow frames in a hundred show at p99, not at p50.
  FrameTimes slow;
  for (int i = 0; i < 98; ++i) slow.add(10);
  slow.add(50);
  slow.add(60);
  EXPECT_DOUBLE_EQ(slow.percentile(0.5), 10);
  // With 100 samples, p99 is position 99, the first of the two slow frames. The slowest one, at
  // position 100, shows only at 1.0.
  EXPECT_DOUBLE_EQ(slow.percentile(0.99), 50);
  EXPECT_DOUBLE_EQ(slow.percentile(1.0), 60);
}

TEST(RunReport, TheAppsReportHasEverySectionAndAFailedWriteFailsTheRun) {
  AppFolders f;
  game::AppOptions o = f.options(engine::files::resDir());
  // The path lies in the test's own folder, which exists, so this first write can succeed.
  o.report = f.root + "/report.json";
  {
    game::App app(o);
    ASSERT_NE(app.report(), nullptr);
    // The file must be complete once run returns, since it is read next while the app is still
    // alive.
    EXPECT_EQ(app.run(4), 0);
    auto text = engine::files::readText(o.report);
    ASSERT_TRUE(text.has_value());
    // The last argument turns exceptions off: malformed text gives a discarded value instead of a
    // throw.
    const Json r = Json::parse(*text, nullptr, false);
    std::vector<std::string> keys;
    for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
    // Compares names and order together, so a section that is added, dropped or moved in the app
    // has to be changed here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "frames", "players", "world", "entities", "enemies", "frame_ms", "hud", "save",
                                              "shots", "network", "machines"}));
    EXPECT_EQ(r["frames"], 4);
    // The whole object is compared, so an extra counter fails this as well as a wrong one.
    EXPECT_EQ(r["shots"], (Json{{"projectiles", 0}, {"refused", 0}, {"flying", 0}, {"paints", 0}}));
    EXPECT_EQ(r["network"]["mode"], "SINGLEPLAYER");
    EXPECT_EQ(r["network"]["sent"]["total"]["packets"], 0);
    EXPECT_TRUE(r["save"].is_null()) << "no save in the run";
    EXPECT_EQ(r["players"], Json::array());
    EXPECT_TRUE(r["hud"].is_null()) << "no heads-up display outside a game";
    // No game world in the menu: no chunks and the hash of no changes.
    EXPECT_EQ(r["world"]["enabled_chunks"], 0);
    // Only the length of the hash is checked, not its value.
    EXPECT_EQ(r["world"]["changed_tiles_hash"].get<std::string>().size(), 64u);
  }
  engine::LogCapture log;
  // The parent folders don't exist and the writer doesn't create them, so the write fails. The
  // run's exit code then becomes 1, and the log names the path.
  o.report = f.root + "/no/such/folder/report.json";
  game::App app(o);
  EXPECT_EQ(app.run(1), 1);
  EXPECT_TRUE(log.contains("Report not written: " + o.report));
}
