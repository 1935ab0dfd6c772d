// World generation commands: load the content the way the game does and generate chunks.
//   chunk-hash --seed S --scenario NAME --from X,Y --to X,Y --threads N [--res DIR] [--user DIR] [--mods DIR]
//   world-png  --seed S --scenario NAME --from X,Y --to X,Y FILE [same options]
// Without any biome in the loaded content both use the generation fixture content, and say
// so. A scenario name of "none" (or one that the content lacks) generates without scenario.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "game/content/Collections.h"
#include "game/content/ScenarioData.h"
#include "game/content/TileSets.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"
#include "game/world/ChunkHash.h"
#include "game/world/GenFixture.h"
#include "game/world/MapGenerator.h"

namespace {

namespace files = engine::files;

struct WorldOptions {
  game::ContentPaths paths;
  int64_t seed = 12;
  std::string scenario = "none";
  game::ChunkArea area{{0, 0}, {0, 0}};
  int threads = 1;
  std::string out;
  bool ok = true;
};

bool parseInt(const std::string& s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parsePair(const std::string& s, game::Vec2i& out) {
  const size_t comma = s.find(',');
  int64_t x, y;
  if (comma == std::string::npos || !parseInt(s.substr(0, comma), x) || !parseInt(s.substr(comma + 1), y)) return false;
  const int64_t lim = game::MapGenerator::kMaxChunkCoord;
  if (x < -lim || x > lim || y < -lim || y > lim) return false;
  out = {int(x), int(y)};
  return true;
}

WorldOptions parseWorldOptions(int argc, char** argv, bool wantFile) {
  WorldOptions o;
  o.paths.resDir = files::resDir();
  o.paths.userDataDir = files::defaultUserDataDir();
  o.paths.modsDir = files::join(files::defaultDownloadsDir(), "Korvanshade");
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string v = hasValue ? argv[i + 1] : "";
    int64_t n = 0;
    if (a == "--res" || a == "--user" || a == "--mods" || a == "--scenario") {
      if (!hasValue) o.ok = false;
      (a == "--res" ? o.paths.resDir : a == "--user" ? o.paths.userDataDir : a == "--mods" ? o.paths.modsDir : o.scenario) = v;
      ++i;
    } else if (a == "--seed") {
      o.ok = o.ok && hasValue && parseInt(v, o.seed);
      ++i;
    } else if (a == "--threads") {
      o.ok = o.ok && hasValue && parseInt(v, n) && n >= 1 && n <= 256;
      o.threads = int(n);
      ++i;
    } else if (a == "--from" || a == "--to") {
      o.ok = o.ok && hasValue && parsePair(v, a == "--from" ? o.area.from : o.area.to);
      ++i;
    } else if (wantFile && o.out.empty() && a.rfind("--", 0) != 0) {
      o.out = a;
    } else {
      o.ok = false;
    }
  }
  if (wantFile && o.out.empty()) o.ok = false;
  if (o.area.to.x < o.area.from.x || o.area.to.y < o.area.from.y) o.ok = false;
  // Keeps a mistyped rectangle from running for hours or allocating without bound.
  if (int64_t(o.area.to.x - o.area.from.x + 1) * (o.area.to.y - o.area.from.y + 1) > 4000000) o.ok = false;
  return o;
}

// The loaded content, or the fixture set when it has no biome.
struct WorldSource {
  game::SteamService steam;
  game::PackageManager packages;
  game::Collections collections;
  game::TileSets sets;
  game::GenContent content;
  game::GenFixture fixture;
  game::MapGenerator gen;
  bool ok = true;

  explicit WorldSource(const WorldOptions& o) : packages(o.paths), collections(packages, &steam) {
    engine::Log::setStderr(false);
    sets.attach(collections);
    collections.writeDependencyFile = false;
    collections.loadCollections(false);
    collections.flushFrameEnd();
    engine::Log::setStderr(true);
    content = game::GenContent::fromCollections(collections);
    if (content.biomes.empty()) {
      const std::string file = std::string(KORVAN_SOURCE_DIR) + "/tests/fixtures/worldgen/records.json";
      std::fprintf(stderr, "korvan-tool: the content has no biomes; generating the fixture set in %s\n", file.c_str());
      ok = fixture.load(file);
      content = fixture.content();
    }
    gen.init(o.seed);
    if (o.scenario != "none") {
      auto* sc = collections.find<game::ScenarioData>(o.scenario);
      if (!sc) {
        std::fprintf(stderr, "korvan-tool: no scenario \"%s\"; generating without one\n", o.scenario.c_str());
      } else {
        sc->setup(o.seed, true);
        content.scenario = sc;
        gen.layout = sc->layout_data;
      }
    }
    gen.content = &content;
  }
};

int worldUsage(const char* cmd, bool wantFile) {
  std::fprintf(stderr, "usage: korvan-tool %s --seed S --scenario NAME --from X,Y --to X,Y %s[--res DIR] [--user DIR] [--mods DIR]\n",
               cmd, wantFile ? "FILE " : "--threads N ");
  return 2;
}

}  // namespace

int cmdChunkHash(int argc, char** argv) {
  WorldOptions o = parseWorldOptions(argc, argv, false);
  if (!o.ok) return worldUsage("chunk-hash", false);
  WorldSource src(o);
  if (!src.ok) return 1;
  std::printf("%s\n", game::hashArea(src.gen, o.area, o.threads).c_str());
  return 0;
}

int cmdWorldPng(int argc, char** argv) {
  WorldOptions o = parseWorldOptions(argc, argv, true);
  if (!o.ok) return worldUsage("world-png", true);
  WorldSource src(o);
  if (!src.ok) return 1;
  const int w = (o.area.to.x - o.area.from.x + 1) * 16, h = (o.area.to.y - o.area.from.y + 1) * 16;
  if (int64_t(w) * h > 64LL * 1024 * 1024) {
    std::fprintf(stderr, "korvan-tool: the picture would be too large\n");
    return 2;
  }
  engine::Image img(w, h, engine::Rgba8{0, 0, 0, 0});
  const engine::Json names = engine::Json::object();
  for (int cy = o.area.from.y; cy <= o.area.to.y; ++cy)
    for (int cx = o.area.from.x; cx <= o.area.to.x; ++cx) {
      auto c = src.gen.generate({cx, cy}, nullptr, names, true);
      if (!c || !c->biome) continue;
      const engine::Color col = c->biome->map_color;
      for (auto& [p, id] : c->datatiles) {
        const int x = p.x - o.area.from.x * 16, y = p.y - o.area.from.y * 16;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        if (engine::floorDiv(p.x, 16) != cx || engine::floorDiv(p.y, 16) != cy) continue;  // border entries
        img.setPixel(x, y, col);
      }
    }
  if (!img.savePng(o.out)) {
    std::fprintf(stderr, "korvan-tool: cannot write %s\n", o.out.c_str());
    return 1;
  }
  return 0;
}
