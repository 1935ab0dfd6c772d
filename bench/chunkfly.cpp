// Flies a 640 x 360 view over the world built from the built-in content (res/, loaded
// through Collections) with the chunk world's real worker pool, at 600 and 1200 pixels
// per second for 60 seconds of game time each, frames paced at 60 per second as the game
// runs them. Prints per run: the frames in which a chunk touching the view was not yet
// enabled, and the median, 99th percentile and maximum main-thread time of the world
// update (updateChunks, expandTilemap and the drain of the workers' results) per frame.
// Each run starts from a settled world around its start point.
//
//   bench_chunkfly [--unpaced] [--threads N] [--seconds S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FlightWorld.h"
#include "tests/support/BuiltinContent.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/session/Globals.h"
#include "game/world/TileMapChunks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::Vec2;
using engine::Vec2i;

struct Options {
  bool paced = true;
  int threads = 4;
  double seconds = 60;
};

using Content = builtin::BuiltinContent;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct RunResult {
  int frames = 0;
  int missingFrames = 0;
  int firstMissing = -1;
  double medianMs = 0, p99Ms = 0, maxMs = 0;
  size_t chunksMade = 0;
};

RunResult fly(Content& content, const Options& opt, float speed, Vec2 start, Vec2 direction) {
  benchsupport::FlightWorld world(content, opt.threads);
  engine::SceneTree& tree = world.tree;
  game::Globals& globals = world.globals;
  std::unique_ptr<game::TileMapChunks>& chunks = world.chunks;

  Vec2 pos = start;
  auto look = [&] {
    engine::Transform2D t;
    t.origin = -pos;
    tree.setCanvasTransform(t);
  };
  auto update = [&] {
    chunks->updateChunks();
    chunks->expandTilemap();
    chunks->drainResults();
  };
  auto viewReady = [&] {
    const auto view = chunks->getScreenChunkRect(nullptr);
    for (int y = view.first.y; y <= view.last.y; ++y)
      for (int x = view.first.x; x <= view.last.x; ++x) {
        const game::chunkData* c = chunks->findChunk({x, y});
        if (!c || !c->active) return false;
      }
    return true;
  };

  const double dt = 1.0 / 60.0;
  look();
  // Settle: everything in the start window generated and enabled.
  for (int i = 0; i < 6000; ++i) {
    update();
    if (viewReady() && chunks->generatingChunks().empty() && chunks->completedChunks().empty() &&
        chunks->lastFrame().enabled == 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  RunResult r;
  std::vector<double> ms;
  const int frames = int(opt.seconds * 60.0 + 0.5);
  ms.reserve(size_t(frames));
  auto next = Clock::now();
  for (int f = 0; f < frames; ++f) {
    pos += direction * float(speed * dt);
    look();
    globals.frameStep(dt);
    const auto t0 = Clock::now();
    update();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!viewReady()) {
      ++r.missingFrames;
      if (r.firstMissing < 0) r.firstMissing = f;
    }
    if (opt.paced) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  r.frames = frames;
  r.medianMs = percentile(ms, 0.5);
  r.p99Ms = percentile(ms, 0.99);
  r.maxMs = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  r.chunksMade = chunks->chunks().size();
  chunks->shutdown();
  chunks.reset();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--unpaced")) opt.paced = false;
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) opt.threads = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) opt.seconds = std::max(1.0, std::atof(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--unpaced] [--threads N] [--seconds S]\n", argv[0]);
      return 2;
    }
  }
  // Entities of the built-in records have no builders here; their warnings are noise.
  engine::Log::setMinLevel(engine::LogLevel::Error);
  Content content("chunkfly");
  if (content.gen.biomes.empty()) {
    std::fprintf(stderr, "chunkfly: the built-in content has no biomes\n");
    return 1;
  }
  std::printf("chunkfly: built-in content (%zu biomes), %d worker threads, %s, %.0f s of game time per run\n",
              content.gen.biomes.size(), opt.threads, opt.paced ? "paced at 60 frames/s" : "unpaced", opt.seconds);
  struct Path {
    const char* name;
    Vec2 start, direction;
  };
  const Path paths[] = {
      {"right along the surface", {0, -100}, {1, 0}},
      {"down into the ground", {0, 0}, {0, 1}},
  };
  bool goalMet = true;
  for (float speed : {600.f, 1200.f})
    for (const Path& p : paths) {
      RunResult r = fly(content, opt, speed, p.start, p.direction);
      std::printf(
          "  %4.0f px/s %-24s frames %d, frames with a view chunk not enabled %d (first at %d), world update "
          "median %.3f ms, p99 %.3f ms, max %.3f ms, %zu chunk records\n",
          speed, p.name, r.frames, r.missingFrames, r.firstMissing, r.medianMs, r.p99Ms, r.maxMs, r.chunksMade);
      if (speed == 600.f && r.missingFrames > 0) goalMet = false;
      if (r.p99Ms >= 2.0) goalMet = false;
    }
  std::printf("goal (no such frame at 600 px/s, p99 under 2 ms): %s\n", goalMet ? "met" : "NOT met");
  return 0;
}
