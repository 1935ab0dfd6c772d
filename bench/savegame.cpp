// Saving a world of 5,000 modified chunks through the game root and the save writer: the
// main thread's stall (the chunk records copied, the rest of the state built, both handed
// over; the writer builds the chunks' records from the copy) and the
// writer's time (text, temporary file, sync, rename), each as a counter in milliseconds;
// the writer's part is also split into the text and the file. Loading the same file back is
// the last figure. Goals: stall under 2 ms, the whole write under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/Files.h"
#include "engine/core/SceneTree.h"
#include "game/content/BlockData.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/session/Persist.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkSaves.h"
#include "game/world/MapGenerator.h"

namespace {

using engine::Json;
using engine::Vec2i;
using Clock = std::chrono::steady_clock;

constexpr int kChunks = 5000;
constexpr int kBlocks = 8;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// 5,000 generated chunks in a 100 x 50 block, each with a quarter of its tiles dug or
// built with one of eight blocks and a partly revealed darkness.
struct World {
  std::vector<std::unique_ptr<game::BlockData>> blocks;
  game::GenContent content;
  game::MapGenerator generator;
  game::ChunkPool pool;
  game::ChunkSaves saves{generator};

  World() {
    for (int i = 0; i < kBlocks; ++i) {
      auto b = std::make_unique<game::BlockData>();
      b->name = b->pan = "block_" + std::to_string(i);
      b->id = i;
      content.blocksbyid[i] = b.get();
      blocks.push_back(std::move(b));
    }
    generator.content = &content;
    for (int n = 0; n < kChunks; ++n) {
      const Vec2i c{n % 100 - 50, n / 100};
      game::chunkData* rec = pool.get(c);
      rec->state = game::ChunkState::GENERATED;
      for (int t = 0; t < 64; ++t) {
        const Vec2i tile{c.x * 16 + (t * 7) % 16, c.y * 16 + (t * 3 + n) % 16};
        rec->modified.set(tile, (t + n) % (kBlocks + 1) - 1);  // -1: dug out
      }
      for (int d = 0; d < n % 8; ++d) rec->darkness_lights[{d % 4, d / 4}] = {};
    }
  }
};

struct Folder {
  std::string path;
  Folder() {
    std::string t = (std::filesystem::temp_directory_path() / "korvan-bench-save-XXXXXX").string();
    path = mkdtemp(t.data()) ? t : std::string();
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The game root of a game in progress whose world is `world`.
struct Game {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::GameInstance gi{globals, tree};
  game::GameRoot* root;

  Game(World& world, game::Persist& persist) {
    globals.services.getChunks = [&world] { return world.saves.saveChunks(world.pool); };
    globals.services.writeSave = [&persist](Json state, const std::string& name) {
      persist.saveGame(std::move(state), name);
    };
    // As the tile layers and the App wire them: a save copies the world and the writer
    // builds the chunks.
    globals.services.copyChunks = [&world]() -> std::function<Json()> {
      auto copy = std::make_shared<game::ChunkSaves::SaveCopy>(world.saves.copyChunks(world.pool));
      return [copy] { return game::ChunkSaves::encodeChunks(std::move(*copy)); };
    };
    globals.services.writeSaveThen = [&persist](Json state, const std::string& name,
                                                std::function<void(Json&)> complete) {
      persist.saveGame(std::move(state), name, std::move(complete));
    };
    globals.entities.resize(20000);
    root = static_cast<game::GameRoot*>(tree.root()->addChild(std::make_unique<game::GameRoot>(globals, gi)));
    root->setName("bench world");
  }
};

void BM_SaveWorldOf5000Chunks(benchmark::State& state) {
  World world;
  Folder folder;
  game::Persist persist({folder.path, {}, {}});
  Game game(world, persist);
  double stall = 0, writer = 0, written = 0;
  persist.onSaveFinished.connect([&written](const game::Persist::SaveResult& r) { written += r.seconds * 1000; });
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.root->saveGame();
    const double s = msSince(t0);
    const auto t1 = Clock::now();
    persist.waitUntilIdle();
    const double w = msSince(t1);
    persist.update();
    state.SetIterationTime((s + w) / 1000.0);
    stall += s;
    writer += w;
  }
  const double n = double(state.iterations());
  state.counters["stall_ms"] = stall / n;
  // After the hand-over until the writer is idle (it also frees the state), and the
  // writer's own measure of text, file and sync.
  state.counters["wait_ms"] = writer / n;
  state.counters["writer_ms"] = written / n;
  state.counters["file_MB"] = double(std::filesystem::file_size(persist.savePath("bench world"))) / 1e6;
}
BENCHMARK(BM_SaveWorldOf5000Chunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The stall in parts: the chunk records alone, and the whole game state.
void BM_StallParts(benchmark::State& state) {
  World world;
  Folder folder;
  game::Persist persist({folder.path, {}, {}});
  Game game(world, persist);
  double chunks = 0, encode = 0, whole = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game::ChunkSaves::SaveCopy c = world.saves.copyChunks(world.pool);
    chunks += msSince(t0);
    t0 = Clock::now();
    Json e = game::ChunkSaves::encodeChunks(std::move(c));
    encode += msSince(t0);
    benchmark::DoNotOptimize(e);
    t0 = Clock::now();
    Json s = game.root->getGameState();
    whole += msSince(t0);
    benchmark::DoNotOptimize(s);
  }
  const double n = double(state.iterations());
  // The copy a save takes on the main thread, the chunks built from it on the writer, and
  // the whole state built at once (a joining client's).
  state.counters["copy_ms"] = chunks / n;
  state.counters["encode_ms"] = encode / n;
  state.counters["state_ms"] = whole / n;
}
BENCHMARK(BM_StallParts)->Unit(benchmark::kMillisecond)->Iterations(20);

// The writer in parts: the text of the state, and the file written through writeAtomic.
void BM_WriterParts(benchmark::State& state) {
  World world;
  Folder folder;
  game::Persist persist({folder.path, {}, {}});
  Game game(world, persist);
  const Json s = game.root->getGameState();
  const std::string path = folder.path + "/parts.save2";
  double text = 0, file = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::string t = s.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += msSince(t0);
    t0 = Clock::now();
    if (!engine::files::writeAtomic(path, t)) state.SkipWithError("write failed");
    file += msSince(t0);
  }
  const double n = double(state.iterations());
  state.counters["text_ms"] = text / n;
  state.counters["file_ms"] = file / n;
}
BENCHMARK(BM_WriterParts)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LoadWorldOf5000Chunks(benchmark::State& state) {
  World world;
  Folder folder;
  game::Persist persist({folder.path, {}, {}});
  Game game(world, persist);
  game.root->saveGame();
  persist.waitUntilIdle();
  for (auto _ : state) {
    std::optional<Json> back = persist.loadGame("bench world");
    if (!back) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_LoadWorldOf5000Chunks)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
