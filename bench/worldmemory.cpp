// The memory of the endless world: flies a 640 x 360 view over the world built from the
// built-in content with the chunk world's real worker pool, down into the ground at 1,200
// pixels per second and right along the surface at 600, five minutes of game time each
// (frames of 1/60 s; after each frame the workers finish what was submitted, so the
// world is what a machine that keeps up would hold). Prints per flight the process's
// resident memory: at the start, when the first chunk was released to the budget, its
// peak, at the end, and the growth from the first release to the end (flat: within a
// few MB), and the main thread's world update per frame (median, 99th percentile and
// maximum; the wait for the workers left out), which carries the releases and the
// allocator's trims. Goal: peak under 400 MB, flat once the budget is reached.
//
//   bench_worldmemory [--seconds S] [--budget N] [--threads N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/session/Globals.h"
#include "game/world/ChunkStreaming.h"
#include "game/world/TileMapChunks.h"
#include "FlightWorld.h"
#include "tests/support/BuiltinContent.h"

namespace {

using engine::Vec2;

struct Options {
  double seconds = 300;
  int budget = game::ChunkStreaming::DEFAULT_CHUNK_BUDGET;
  int threads = 4;
};

double residentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Flight {
  double startMB = 0, firstReleaseMB = -1, peakMB = 0, endMB = 0, firstReleaseAt = -1;
  size_t records = 0, built = 0;
  double medianMs = 0, p99Ms = 0, maxMs = 0;
  uint64_t released = 0;
  size_t kept = 0, keptWithWater = 0, keptWaterCells = 0;
};

Flight fly(builtin::BuiltinContent& content, const Options& opt, float speed, Vec2 start, Vec2 direction) {
  benchsupport::FlightWorld world(content, opt.threads);
  engine::SceneTree& tree = world.tree;
  game::Globals& globals = world.globals;
  std::unique_ptr<game::TileMapChunks>& chunks = world.chunks;
  const int budget = opt.budget;
  chunks->chunkBudget = [budget] { return budget; };

  Flight f;
  f.startMB = residentMB();
  Vec2 pos = start;
  const double dt = 1.0 / 60.0;
  const int frames = int(opt.seconds * 60.0 + 0.5);
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  for (int i = 0; i < frames; ++i) {
    pos += direction * float(speed * dt);
    engine::Transform2D t;
    t.origin = -pos;
    tree.setCanvasTransform(t);
    globals.frameStep(dt);
    const auto t0 = std::chrono::steady_clock::now();
    chunks->updateChunks();
    chunks->expandTilemap();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    chunks->pool().waitIdle();
    chunks->drainResults();
    if (i % 60 == 0 || i == frames - 1) {
      const double mb = residentMB();
      f.peakMB = std::max(f.peakMB, mb);
      if (f.firstReleaseAt < 0 && chunks->releaseCount() > 0) {
        f.firstReleaseAt = i * dt;
        f.firstReleaseMB = mb;
      }
    }
  }
  f.endMB = residentMB();
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    f.medianMs = ms[ms.size() / 2];
    f.p99Ms = ms[std::min(ms.size() - 1, size_t(double(ms.size() - 1) * 0.99 + 0.5))];
    f.maxMs = ms.back();
  }
  f.records = chunks->chunks().size();
  for (const auto& [c, rec] : chunks->chunks())
    if (rec->state == game::ChunkState::GENERATED) ++f.built;
  f.released = chunks->releaseCount();
  for (const auto& [c, gone] : chunks->released()) {
    ++f.kept;
    if (!gone.water.empty()) ++f.keptWithWater;
    f.keptWaterCells += gone.water.size();
  }
  chunks->shutdown();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) opt.seconds = std::max(1.0, std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--budget") && i + 1 < argc) opt.budget = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) opt.threads = std::max(0, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--budget N] [--threads N]\n", argv[0]);
      return 2;
    }
  }
  engine::Log::setMinLevel(engine::LogLevel::Error);
  builtin::BuiltinContent content("worldmemory");
  if (content.gen.biomes.empty()) {
    std::fprintf(stderr, "worldmemory: the built-in content has no biomes\n");
    return 1;
  }
  std::printf("worldmemory: built-in content, budget %d disabled chunks, %.0f s of game time per flight, %.1f MB "
              "resident after loading\n",
              opt.budget, opt.seconds, residentMB());
  struct Path {
    const char* name;
    float speed;
    Vec2 start, direction;
  };
  const Path paths[] = {
      {"down into the ground", 1200.f, {0, 0}, {0, 1}},
      {"right along the surface", 600.f, {0, -100}, {1, 0}},
  };
  bool goalMet = true;
  for (const Path& p : paths) {
    const Flight f = fly(content, opt, p.speed, p.start, p.direction);
    const double growth = f.firstReleaseMB < 0 ? 0 : f.endMB - f.firstReleaseMB;
    std::printf(
        "  %4.0f px/s %-24s start %.1f MB, first release at %.0f s with %.1f MB, peak %.1f MB, end %.1f MB, growth "
        "since the first release %+.1f MB; %zu records, %zu built, %llu released (%zu left a record, %zu of them "
        "water, %zu water cells in all); world update median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        p.speed, p.name, f.startMB, f.firstReleaseAt, f.firstReleaseMB, f.peakMB, f.endMB, growth, f.records,
        f.built, static_cast<unsigned long long>(f.released), f.kept, f.keptWithWater, f.keptWaterCells, f.medianMs,
        f.p99Ms, f.maxMs);
    if (f.peakMB >= 400 || (f.firstReleaseMB >= 0 && growth > 16)) goalMet = false;
  }
  std::printf("goal (peak under 400 MB, within 16 MB from the first release on): %s\n", goalMet ? "met" : "NOT met");
  return 0;
}
