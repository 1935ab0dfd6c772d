// A client joining a host over ENet on 127.0.0.1 (two Apps in this process, stepped in
// turn as fast as they go): the time from the client's connection attempt to its first
// playable frame (its game started from the host's state, its player's chunk ready), and
// the bytes the host sent, for a world with 2,000 modified chunks against one with none
// (the ratio is the figure that holds on a noisy machine). Goal: under 2 s on loopback.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/online/Multiplayer.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkSaves.h"
#include "game/world/MapGenerator.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"
#include "game/world/chunkData.h"
#include "tests/support/FreePort.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Json;
using engine::Vec2i;

struct Folder {
  std::string path;
  Folder() {
    std::string t = (std::filesystem::temp_directory_path() / "korvan-bench-join-XXXXXX").string();
    path = mkdtemp(t.data()) ? t : std::string();
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::unique_ptr<game::App> makeApp(const Folder& f, const std::string& name, std::vector<std::string> args) {
  game::AppOptions o;
  o.userDataDir = f.path + "/" + name;
  o.downloadsDir = f.path + "/" + name + "-dl";
  o.resDir = KORVAN_SOURCE_DIR "/res";
  o.headless = true;
  o.openWindow = false;
  o.logToFile = false;
  o.args = std::move(args);
  return std::make_unique<game::App>(o);
}

// The saved form of `count` chunks (a quarter of each one's tiles changed) with the
// content's first blocks, far below the landing site so none of them is on screen.
Json modifiedChunks(game::App& app, int count) {
  std::vector<std::unique_ptr<game::BlockData>> blocks;
  game::GenContent content;
  int id = 0;
  for (game::BlockData* real : app.collections().all<game::BlockData>()) {
    auto b = std::make_unique<game::BlockData>();
    b->name = real->name;
    b->pan = real->pan;
    b->id = id;
    content.blocksbyid[id++] = b.get();
    blocks.push_back(std::move(b));
    if (id == 8) break;
  }
  game::MapGenerator generator;
  generator.content = &content;
  game::ChunkPool pool;
  for (int n = 0; n < count; ++n) {
    const Vec2i c{n % 100 - 50, 40 + n / 100};
    game::chunkData* rec = pool.get(c);
    rec->state = game::ChunkState::GENERATED;
    for (int t = 0; t < 64; ++t)
      rec->modified.set({c.x * 16 + (t * 7) % 16, c.y * 16 + (t * 3 + n) % 16}, (t + n) % (id + 1) - 1);
  }
  return game::ChunkSaves(generator).saveChunks(pool);
}

bool playable(game::App& client) {
  if (!client.multiplayer().connected()) return false;
  auto* p = client.globals().localPlayer.get();
  auto* maps = dynamic_cast<game::TileMaps*>(client.globals().tilemaps.get());
  if (!p || !maps || !maps->tilemapchunks()) return false;
  const game::chunkData* c = maps->tilemapchunks()->findChunkWorldPos(p->globalPosition());
  return c && c->state >= game::ChunkState::GENERATED && c->active;
}

void join(benchmark::State& state, int chunks) {
  engine::Log::setStderr(false);
  double joinMs = 0, playableMs = 0, bytes = 0, total = 0, records = 0;
  for (auto _ : state) {
    Folder f;
    const std::string port = std::to_string(testsupport::freePort());
    auto host = makeApp(f, "host", {"listen", "--port", port});
    for (int i = 0; i < 600 && !host->globals().localPlayer.get(); ++i) host->loop().step(1.0 / 60);
    if (chunks > 0) host->globals().services.setChunks(modifiedChunks(*host, chunks));
    for (int i = 0; i < 30; ++i) host->loop().step(1.0 / 60);
    auto client = makeApp(f, "client", {"join", "127.0.0.1", "--port", port});
    // The join starts 0.1 s of game time after start-up.
    int frames = 0;
    while (client->multiplayer().mode() != game::LOCALCLIENT && frames++ < 60) client->loop().step(1.0 / 60);
    const auto t0 = Clock::now();
    double joined = -1;
    for (int i = 0; i < 20000 && !playable(*client); ++i) {
      host->loop().step(1.0 / 60);
      client->loop().step(1.0 / 60);
      if (joined < 0 && client->multiplayer().connected())
        joined = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!playable(*client)) state.SkipWithError("the client never got a playable frame");
    state.SetIterationTime(ms / 1000.0);
    joinMs += joined;
    playableMs += ms;
    // What the client's world holds, to show the chunks arrived.
    if (auto* maps = dynamic_cast<game::TileMaps*>(client->globals().tilemaps.get()))
      if (maps->tilemapchunks()) records += double(maps->tilemapchunks()->chunks().size());
    const auto& sent = host->multiplayer().sent;
    if (auto it = sent.find("gameState"); it != sent.end()) bytes += double(it->second.bytes);
    for (const auto& [type, c] : sent) total += double(c.bytes);
    client.reset();
    host.reset();
  }
  const double n = double(state.iterations());
  state.counters["joined_ms"] = joinMs / n;
  state.counters["playable_ms"] = playableMs / n;
  state.counters["gameState_kB"] = bytes / n / 1000;
  state.counters["host_sent_kB"] = total / n / 1000;
  state.counters["client_chunks"] = records / n;
}

void BM_JoinEmptyWorld(benchmark::State& state) { join(state, 0); }
void BM_JoinWorldOf2000ModifiedChunks(benchmark::State& state) { join(state, 2000); }
BENCHMARK(BM_JoinEmptyWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JoinWorldOf2000ModifiedChunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
