// Entry point: engine options out of the command line, the App built, the loop run.
#include <string>
#include <vector>

#include "engine/app/MainLoop.h"
#include "engine/core/Log.h"
#include "game/app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  engine::EngineOptions engineOptions = engine::parseEngineOptions(args);
  game::App app(game::AppOptions::defaults(engineOptions));
  if (!app.ok()) {
    engine::Log::error("Korvanshade cannot start without a window; try --headless");
    return 1;
  }
  return app.run(engineOptions.frames, engineOptions.screenshot);
}
