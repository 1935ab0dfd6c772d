// The built game from its start menu, as a player meets it: a new game, a few seconds of
// play, the pause menu, back to the menu (which saves), and the save loaded again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/Command.h"
#include "support/GameRun.h"

using engine::Json;
using testsupport::runGame;

// Plays the built game as a separate process and judges it by its exit code, its output, its
// report and the files it leaves in the user folder. The first test goes through runGame twice
// with the same folder, so what the first run wrote is still there for the second. The second test
// calls the binary through the shell, because it needs only the printed text and the exit status.
TEST(MenuRun, NewGamePlayPauseSaveToTheMenuAndLoadTheSaveAgain) {
  const std::string dir = testsupport::runFolder("menu_run", "round_trip");
  // Each line starts with the frame it acts on, and each click needs the screen that an earlier
  // line opened, so the order and the gaps matter. The quit at 800 comes before the 900 passed to
  // runGame.
  const std::string script =
      "10 click NewGame\n"
      "20 click NewGame/NameText\n"
      "21 type Menu Trip\n"
      "30 click Start\n"
      "200 hold RIGHT\n"
      "320 release RIGHT\n"
      "400 press OPENMENU\n"
      "420 click ButtonRestart\n"
      "430 click Yes\n"
      "520 click LoadGame\n"
      "540 click Load\n"
      "800 quit\n";
  testsupport::GameRun run = runGame(dir, "trip", script, "", 900);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The name is typed with a space, but the log and the save file carry it with an underscore:
  // "Menu Trip" becomes Menu_Trip.
  for (const char* line : {"Menu: new game 'Menu_Trip'", "Game saved:", "Menu: load 'Menu_Trip' as 'Menu_Trip'",
                           "Start sequence: load the game state"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("no shown control"), std::string::npos) << run.output;
  EXPECT_EQ(engine::json::get(run.report, "scene", ""), "game");
  const Json& players = run.report["players"];
  ASSERT_TRUE(players.is_array());
  // Stops the test here if the list is empty, since players[0] is read next.
  ASSERT_EQ(players.size(), 1u);
  EXPECT_TRUE(engine::json::get(players[0], "alive", false));
  EXPECT_TRUE(engine::files::exists(dir + "/home/korvanshade/savegame/Menu_Trip.save2"));

  // Each run starts its part of the log with a dated line.
  testsupport::GameRun again = runGame(dir, "again", "5 quit\n", "", 10);
  EXPECT_EQ(again.exitCode, 0);
  auto log = engine::files::readText(dir + "/home/korvanshade/log.txt");
  ASSERT_TRUE(log.has_value());
  size_t runs = 0;
  // The pattern ends in the first two digits of the year, so it matches whatever the rest of the
  // date is. Two matches also prove that the second run added to the log instead of replacing it.
  for (size_t at = log->find("==== Korvanshade run started 20"); at != std::string::npos;
       at = log->find("==== Korvanshade run started 20", at + 1))
    ++runs;
  EXPECT_EQ(runs, 2u);
}

TEST(CommandLine, HelpAndVersionPrintAndExitWithoutStarting) {
  const std::string exe = testsupport::shellQuote(std::string(KORVAN_BINARY_DIR) + "/korvanshade");
  const std::string home = testsupport::runFolder("menu_run", "help");
  for (const char* arg : {"--help", "-h"}) {
    auto run = testsupport::runCommand("XDG_DATA_HOME=" + testsupport::shellQuote(home) + " " + exe + " " + arg + " 2>&1");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"--headless", "--frames N", "--script FILE", "listen", "join", "load NAME", "--version"})
      EXPECT_NE(run.out.find(text), std::string::npos) << arg << " lacks " << text;
    EXPECT_EQ(run.out.find("Scene: menu"), std::string::npos);
  }
  auto run = testsupport::runCommand(exe + " --version 2>&1");
  EXPECT_EQ(run.status, 0);
  // Compares the whole output, with stderr merged in, so even one extra line printed at startup
  // fails here.
  EXPECT_EQ(run.out, "Korvanshade Early Access v0.4.1\n");
  // Both help runs had this folder as their data home, so a log here would mean that one of them
  // had begun a real run.
  EXPECT_FALSE(engine::files::exists(home + "/korvanshade/log.txt"));
}
