// Entry point: engine options out of the command line, the App built, the loop run.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/MainLoop.h"
#include "engine/core/Log.h"
#include "game/app/App.h"

namespace {

// Turns the command line into a process exit code. Help and version requests print to stdout and
// return 0 before an App is built, so they need no window. Otherwise one App lives on main's stack
// until its run returns, and that result is the exit code.
constexpr const char* kVersion = "Korvanshade Early Access v0.4.1";

// The whole text is one printf format whose single %s takes kVersion, so a literal percent sign
// added here must be written %%.
void printHelp() {
  std::printf(
      "%s\n\n"
      "Usage: korvanshade [OPTIONS] [GAME ARGUMENTS]\n\n"
      "Options:\n"
      "  --headless          no window and no sound: dummy drivers, software renderer\n"
      "  --frames N          exit after N frames\n"
      "  --screenshot FILE   write the last frame as a PNG before exit\n"
      "  --script FILE       play the input of FILE (one \"FRAME COMMAND\" a line, see README)\n"
      "  --report FILE       write a JSON report of the run when it ends\n"
      "  --help, -h          print this and exit\n"
      "  --version           print the version and exit\n\n"
      "Game arguments (none: the start menu):\n"
      "  listen              host a local game \"testWorld\" (seed 12, scenario \"custom\")\n"
      "  join                join the host on this machine (127.0.0.1:8910)\n"
      "  load NAME           continue the game saved as savegame/NAME.save2\n"
      "  --position X,Y      place the window at X,Y\n"
      "  --look X,Y          start the free camera over tile X,Y\n",
      kVersion);
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name: argc 3 yields argv[1] and argv[2]. With argc 0 the range stays empty
  // instead of starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  engine::EngineOptions engineOptions = engine::parseEngineOptions(args);
  // Tested before version, so help wins when both are set.
  if (engineOptions.help) {
    printHelp();
    return 0;
  }
  if (engineOptions.version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  game::App app(game::AppOptions::defaults(engineOptions));
  if (!app.ok()) {
    engine::Log::error("Korvanshade cannot start without a window; try --headless");
    return 1;
  }
  return app.run(engineOptions.frames, engineOptions.screenshot);
}
