// The real game loop, headless: an App hosting `listen` (the test world, seed 12) on the
// dummy video driver and the software renderer, stepped at 60 frames a second of game
// time. After a warm-up that lets the world around the camera generate, prints the frame
// time p50 / p99 / max without drawing (how a headless host runs) and with drawing at the
// base resolution (how a screenshot or a software-rendered screen costs), in one run, and
// the drawn frame once more with the view deep underground, each frame cut into its step and
// its drawing, with the slowest frames listed (draw calls, what the chunk world did).
// Then runs the Google Benchmark cases of one frame without drawing and of a drawn frame
// underground while the camera shakes. With GAMELOOP_PROBE set
// it first prints the scene tree and the drawn frame's median with each drawn node hidden
// in turn: where the drawing time goes (GAMELOOP_PROBE=underground: with the view deep
// underground). With GAMELOOP_PROBE set (GAMELOOP_PROBE=calls: only this) the slowest
// underground frames also list their draw calls by drawer. GAMELOOP_SHOT=FILE saves the
// underground picture.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/Canvas.h"
#include "engine/core/Log.h"
#include <functional>
#include "game/app/App.h"
#include "game/session/Visibility.h"
#include "game/session/Globals.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDt = 1.0 / 60;

struct Host {
  std::string root;
  std::unique_ptr<game::App> app;
  Host() {
    std::string t = (std::filesystem::temp_directory_path() / "korvan-gameloop-XXXXXX").string();
    root = mkdtemp(t.data()) ? t : std::string("/tmp");
    game::AppOptions o;
    o.userDataDir = root + "/user";
    o.downloadsDir = root + "/downloads";
    o.headless = true;
    o.args = {"listen"};
    o.logToFile = false;
    o.window.headless = true;
    app = std::make_unique<game::App>(o);
    if (!app->ok()) std::fprintf(stderr, "gameloop: the headless window did not open\n");
    // Ten seconds of game time: the session starts and the chunks in view generate.
    for (int i = 0; i < 600; ++i) app->loop().step(kDt);
  }
  ~Host() {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Host& host() {
  static Host h;
  return h;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

std::vector<double> frameTimes(bool drawing, int frames) {
  engine::MainLoop& loop = host().app->loop();
  loop.setDrawing(drawing);
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    loop.step(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return ms;
}

void printFigures() {
  Host& h = host();
  const engine::Window* w = h.app->window();
  std::printf("gameloop: headless listen, scene \"%s\", base picture %d x %d\n", h.app->tree().currentSceneName().c_str(),
              w ? w->baseSize().x : 0, w ? w->baseSize().y : 0);
  // Alternating passes, so both modes see the same machine load.
  std::vector<double> off, on;
  for (int pass = 0; pass < 3; ++pass) {
    auto a = frameTimes(false, 300);
    off.insert(off.end(), a.begin(), a.end());
    auto b = frameTimes(true, 300);
    on.insert(on.end(), b.begin(), b.end());
  }
  std::printf("gameloop: without drawing: p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal: p99 < 2 ms)\n",
              percentile(off, 0.5), percentile(off, 0.99), percentile(off, 1.0));
  std::printf("gameloop: drawing in software: p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal: p99 < 8 ms)\n",
              percentile(on, 0.5), percentile(on, 0.99), percentile(on, 1.0));
  std::printf("gameloop: drawing / not drawing (p50) = %.1f\n", percentile(on, 0.5) / percentile(off, 0.5));
  std::fflush(stdout);
}

// One drawn frame cut in two: the step without its drawing (input, physics, process: chunk
// streaming lands here) and the drawing of the same frame, with what the chunk world did in it.
struct SplitFrame {
  double update = 0, draw = 0;
  int drawCalls = 0;
  game::ChunkStreaming::FrameCounts chunks;
  // With GAMELOOP_PROBE set: the frame's draw calls by drawer.
  std::map<std::string, int> byDrawer;
  double total() const { return update + draw; }
};

game::TileMapChunks* chunkWorld() {
  auto* maps = dynamic_cast<game::TileMaps*>(host().app->globals().tilemaps.get());
  return maps ? maps->tilemapchunks() : nullptr;
}

std::vector<SplitFrame> splitFrames(int frames) {
  engine::MainLoop& loop = host().app->loop();
  game::TileMapChunks* world = chunkWorld();
  std::vector<SplitFrame> out;
  out.reserve(size_t(frames));
  const bool tally = getenv("GAMELOOP_PROBE") != nullptr;
  for (int i = 0; i < frames; ++i) {
    SplitFrame f;
    engine::Canvas::DrawTally calls;
    loop.setDrawing(false);
    const auto t0 = Clock::now();
    loop.step(kDt);
    if (loop.canvas()) {
      loop.canvas()->resetStats();
      if (tally) loop.canvas()->setTally(&calls);
    }
    const auto t1 = Clock::now();
    loop.drawFrame();
    const auto t2 = Clock::now();
    if (loop.canvas()) {
      f.drawCalls = loop.canvas()->drawCalls();
      loop.canvas()->setTally(nullptr);
    }
    f.byDrawer = std::move(calls.calls);
    f.update = std::chrono::duration<double, std::milli>(t1 - t0).count();
    f.draw = std::chrono::duration<double, std::milli>(t2 - t1).count();
    if (world) f.chunks = world->lastFrame();
    out.push_back(f);
  }
  loop.setDrawing(true);
  return out;
}

// The same drawn frame with the view wholly underground: the player is put deep in the rock
// below the landing site and the chunks around it generate first. Each frame is timed in its
// two halves, and the slowest frames are listed with what the chunk world did in them.
void printUndergroundFigures() {
  Host& h = host();
  engine::Node2D* player = h.app->globals().localPlayer.get();
  if (!player) return;
  const engine::Vec2 back = player->position();
  player->setPosition(back + engine::Vec2{0, 20000});
  frameTimes(false, 600);
  std::vector<SplitFrame> frames;
  for (int pass = 0; pass < 3; ++pass) {
    player->setPosition(back + engine::Vec2{0, 20000});
    auto b = splitFrames(300);
    frames.insert(frames.end(), b.begin(), b.end());
  }
  std::vector<double> on, update, draw;
  for (const SplitFrame& f : frames) {
    on.push_back(f.total());
    update.push_back(f.update);
    draw.push_back(f.draw);
  }
  std::printf("gameloop: drawing in software underground: p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal: p99 < 8 ms)\n",
              percentile(on, 0.5), percentile(on, 0.99), percentile(on, 1.0));
  std::printf("gameloop: underground, the step without drawing: p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
              "the drawing: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              percentile(update, 0.5), percentile(update, 0.99), percentile(update, 1.0), percentile(draw, 0.5),
              percentile(draw, 0.99), percentile(draw, 1.0));
  std::vector<size_t> order(frames.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].total() > frames[b].total(); });
  std::printf("gameloop: underground, the slowest frames (frame: step + drawing ms, draw calls, chunks processed / "
              "enabled / disabled / released / submitted):");
  for (size_t k = 0; k < std::min<size_t>(12, order.size()); ++k) {
    const SplitFrame& f = frames[order[k]];
    std::printf(" %zu: %.1f + %.1f, %d, %d/%d/%d/%d/%d;", order[k], f.update, f.draw, f.drawCalls, f.chunks.processed,
                f.chunks.enabled,
                f.chunks.disabled, f.chunks.released, f.chunks.submitted);
  }
  std::printf("\n");
  // The drawers of the slowest frames and of a middling one, chunk and cell numbers folded
  // together so that a kind of layer adds up.
  auto drawers = [&](size_t k) {
    std::map<std::string, int> kinds;
    for (const auto& [path, n] : frames[k].byDrawer) {
      std::string kind;
      for (char c : path)
        if (!(c >= '0' && c <= '9') || kind.empty() || kind.back() != '#') kind += (c >= '0' && c <= '9') ? '#' : c;
      kinds[kind] += n;
    }
    std::vector<std::pair<int, std::string>> top;
    for (const auto& [kind, n] : kinds) top.push_back({n, kind});
    std::sort(top.rbegin(), top.rend());
    std::printf("gameloop: frame %zu, %d draw calls by drawer:\n", k, frames[k].drawCalls);
    for (size_t i = 0; i < std::min<size_t>(14, top.size()); ++i)
      std::printf("  %5d %s\n", top[i].first, top[i].second.c_str());
  };
  if (getenv("GAMELOOP_PROBE")) {
    for (size_t k = 0; k < std::min<size_t>(2, order.size()); ++k) drawers(order[k]);
    // The frame with the most draw calls after the first (which makes every cache).
    size_t most = 1;
    for (size_t k = 1; k < frames.size(); ++k)
      if (frames[k].drawCalls > frames[most].drawCalls) most = k;
    if (most < frames.size()) drawers(most);
    drawers(order[order.size() / 2]);
  }
  std::fflush(stdout);
  if (const char* shot = getenv("GAMELOOP_SHOT"))
    if (engine::Window* w = h.app->window()) w->saveScreenshot(shot);
  player->setPosition(back);
  frameTimes(false, 60);
}

void dumpTree(engine::Node* n, int depth, int maxDepth) {
  if (depth > maxDepth) return;
  std::printf("%*s%s (%zu children)\n", depth * 2, "", n->name().c_str(), n->childCount());
  if (n->childCount() > 40) return;
  for (auto& c : n->children()) dumpTree(c.get(), depth + 1, maxDepth);
}

void probe() {
  const char* where = getenv("GAMELOOP_PROBE");
  if (!where || std::string(where) == "calls") return;
  Host& h = host();
  // GAMELOOP_PROBE=underground probes the view deep in the rock (as printUndergroundFigures).
  engine::Node2D* player = h.app->globals().localPlayer.get();
  const engine::Vec2 back = player ? player->position() : engine::Vec2{};
  if (player && std::string(where) == "underground") {
    player->setPosition(back + engine::Vec2{0, 20000});
    frameTimes(false, 600);
    frameTimes(true, 60);
  }
  dumpTree(h.app->tree().root(), 0, 7);
  auto med = [] { auto v = frameTimes(true, 120); return percentile(v, 0.5); };
  std::printf("all: %.2f\n", med());
  // Held by handle: a darkness blob or a chunk's layer may be freed while others are timed.
  std::vector<engine::Ref<engine::CanvasItem>> items;
  std::function<void(engine::Node*, int)> walk = [&](engine::Node* n, int d) {
    if (d > 6) return;
    if (auto* ci = dynamic_cast<engine::CanvasItem*>(n)) if (d >= 2) items.push_back(ci);
    if (n->childCount() > 40) return;
    for (auto& c : n->children()) walk(c.get(), d + 1);
  };
  walk(h.app->tree().root(), 0);
  for (auto& ref : items) {
    engine::CanvasItem* ci = ref.get();
    if (!ci || !ci->isVisible()) continue;
    ci->hide();
    const std::string path = ci->path();
    std::printf("without %s: %.2f\n", path.c_str(), med());
    if (engine::CanvasItem* still = ref.get()) still->show();
  }
  if (player) player->setPosition(back);
  frameTimes(false, 600);
}

void BM_HeadlessFrameWithoutDrawing(benchmark::State& state) {
  engine::MainLoop& loop = host().app->loop();
  loop.setDrawing(false);
  for (auto _ : state) loop.step(kDt);
}
BENCHMARK(BM_HeadlessFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// A drawn frame deep underground while the camera shakes (the miner hit every frame): each
// frame moves the view, so the back walls and the darkness are drawn again.
void BM_UndergroundShakingFrame(benchmark::State& state) {
  Host& h = host();
  engine::MainLoop& loop = h.app->loop();
  engine::Node2D* player = h.app->globals().localPlayer.get();
  if (!player) {
    state.SkipWithError("no player");
    return;
  }
  const engine::Vec2 back = player->position();
  player->setPosition(back + engine::Vec2{0, 20000});
  frameTimes(false, 600);
  frameTimes(true, 60);
  for (auto _ : state) {
    player->setPosition(back + engine::Vec2{0, 20000});
    h.app->visibility().onCameraShake.emit(1.0f);
    loop.step(kDt);
  }
  player->setPosition(back);
  frameTimes(false, 60);
}
BENCHMARK(BM_UndergroundShakingFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Log::setStderr(false);
  probe();
  printFigures();
  printUndergroundFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  host().app.reset();
  return 0;
}
