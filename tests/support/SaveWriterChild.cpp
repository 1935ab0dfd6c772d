// A program the save tests kill while it writes: it saves one large game state under the
// name "victim" in the user folder it is given, again and again, numbering each save in
// "ticksSinceStart" from the given first number, and says on stdout when it starts and
// ends each one.
//   korvan-save-writer USER_FOLDER FIRST_NUMBER CHUNKS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/session/Persist.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: korvan-save-writer USER_FOLDER FIRST_NUMBER CHUNKS\n");
    return 2;
  }
  engine::Log::setStderr(false);
  const long first = std::strtol(argv[2], nullptr, 10);
  const long chunks = std::strtol(argv[3], nullptr, 10);
  engine::Json world = {{"gameName", "victim"}, {"seed", 12}, {"scenario", "custom"}, {"ticksSinceStart", first}};
  engine::Json records = engine::Json::object();
  for (long i = 0; i < chunks; ++i) {
    // Long texts rather than many values: the file is large while its text is quick to
    // make, so a good part of each save is spent writing the file.
    engine::Json rec = {{"", int(i % 65536)}};
    for (int b = 0; b < 4; ++b) rec["b" + std::to_string(b)] = std::string(1000, char('A' + (i + b) % 26));
    records.get_ptr<engine::Json::object_t*>()->emplace_back(std::to_string(i % 100) + "," + std::to_string(i / 100),
                                                             std::move(rec));
  }
  world["chunks"] = std::move(records);
  engine::Json state = {{"players", {{"0", {{"hp", 3}}}}}, {"world", std::move(world)}};

  game::Persist persist({argv[1], {}, {}});
  std::printf("ready\n");
  std::fflush(stdout);
  for (long n = first;; ++n) {
    state["world"]["ticksSinceStart"] = n;
    std::printf("start %ld\n", n);
    std::fflush(stdout);
    persist.saveGame(state, "victim");
    persist.waitUntilIdle();
    persist.update();
    std::printf("done %ld\n", n);
    std::fflush(stdout);
  }
}
