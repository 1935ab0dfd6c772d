// World generation commands: load the content the way the game does and generate chunks.
//   chunk-hash --seed S --scenario NAME --from X,Y --to X,Y --threads N [--res DIR] [--user DIR] [--mods DIR]
//   world-png  --seed S --scenario NAME --from X,Y --to X,Y FILE [--scale N] [--biomes] [--threads N] [same options]
// Content without any biome is an error. A scenario name of "none" (or one that the content lacks) generates without scenario.
// world-png says on stdout where it wrote and which colour stands for what in that picture.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/render/Image.h"
#include "game/content/BiomeData.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/LoadedContent.h"
#include "game/content/ScenarioData.h"
#include "game/content/TileSets.h"
#include "game/world/ChunkHash.h"
#include "game/world/MapGenerator.h"

namespace {

namespace files = engine::files;

struct WorldOptions {
  game::ContentPaths paths;
  int64_t seed = 12;
  std::string scenario = "none";
  game::ChunkArea area{{0, 0}, {0, 0}};
  int threads = 1;
  bool threadsGiven = false;
  int scale = 1;         // world-png: pixels per tile
  bool biomes = false;   // world-png: the plain biome-colour look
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
      o.threadsGiven = true;
      ++i;
    } else if (wantFile && a == "--scale") {
      o.ok = o.ok && hasValue && parseInt(v, n) && n >= 1 && n <= 8;
      o.scale = int(n);
      ++i;
    } else if (wantFile && a == "--biomes") {
      o.biomes = true;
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

// The loaded content and a generator over it; `ok` is false (said on stderr) when the
// content has no biome.
struct WorldSource {
  game::LoadedContent loaded;
  game::TileSets& sets = loaded.sets;
  game::Collections& collections = loaded.collections;
  game::GenContent content;
  game::MapGenerator gen;
  bool ok = true;

  explicit WorldSource(const WorldOptions& o) : loaded(o.paths, {.tileSets = true, .quiet = true}) {
    loaded.load();
    content = game::GenContent::fromCollections(collections);
    if (content.biomes.empty()) {
      std::fprintf(stderr, "korvan-tool: the content under %s has no biomes\n", o.paths.resDir.c_str());
      ok = false;
      return;
    }
    gen.init(o.seed);
    if (o.scenario != "none") {
      auto* sc = collections.find<game::ScenarioData>(o.scenario);
      if (!sc) {
        std::fprintf(stderr, "korvan-tool: no scenario \"%s\"; generating without one\n", o.scenario.c_str());
      } else {
        sc->setup(o.seed, true);
        content.scenario = sc;
        gen.layout = sc->layout.data;
      }
    }
    gen.content = &content;
  }
};

int worldUsage(const char* cmd, bool wantFile) {
  std::fprintf(stderr, "usage: korvan-tool %s --seed S --scenario NAME --from X,Y --to X,Y %s[--res DIR] [--user DIR] [--mods DIR]\n",
               cmd, wantFile ? "FILE [--scale 1..8] [--biomes] [--threads N] " : "--threads N ");
  return 2;
}

// What one tile picture looks like from far away: its mean colour over the opaque pixels and
// how much of the cell those cover.
struct TileColor {
  float r = 0, g = 0, b = 0;
  float cover = 0;
  bool known = false;
};

TileColor meanColor(const engine::TileDef* t) {
  TileColor c;
  if (!t || !t->texture || t->texture->empty()) return c;
  const engine::Image& img = t->texture->image();
  const int x0 = std::max(0, t->region.position.x), y0 = std::max(0, t->region.position.y);
  const int x1 = std::min(img.width(), t->region.end().x), y1 = std::min(img.height(), t->region.end().y);
  double sr = 0, sg = 0, sb = 0, sa = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const engine::Rgba8 p = img.pixel(x, y);
      sr += double(p.r) * p.a;
      sg += double(p.g) * p.a;
      sb += double(p.b) * p.a;
      sa += p.a;
    }
  if (n == 0 || sa <= 0) return c;
  c.r = float(sr / sa / 255.0);
  c.g = float(sg / sa / 255.0);
  c.b = float(sb / sa / 255.0);
  c.cover = float(sa / (255.0 * n));
  c.known = true;
  return c;
}

// Colours looked up per tile, built once on the main thread before any worker starts and
// only read afterwards.
struct WorldPalette {
  std::vector<TileColor> blocks;  // by block id: the block's first tile picture
  std::vector<TileColor> backs;   // by visual tile id

  static WorldPalette build(const WorldSource& src) {
    WorldPalette p;
    const engine::TileSet* set = src.sets.tileset.get();
    if (!set) return p;
    const int visual = set->nextId();
    p.backs.resize(size_t(std::max(0, visual)));
    for (const auto& [id, def] : set->tiles())
      if (id >= 0 && id < visual) p.backs[size_t(id)] = meanColor(&def);
    for (const auto& [id, b] : src.content.blocksbyid) {
      if (id < 0 || !b || b->tiles.empty()) continue;
      if (size_t(id) >= p.blocks.size()) p.blocks.resize(size_t(id) + 1);
      const int tile = b->tiles.front().id;
      if (tile >= 0 && size_t(tile) < p.backs.size()) p.blocks[size_t(id)] = p.backs[size_t(tile)];
    }
    return p;
  }
  static const TileColor* at(const std::vector<TileColor>& v, int64_t id) {
    return id >= 0 && uint64_t(id) < v.size() && v[size_t(id)].known ? &v[size_t(id)] : nullptr;
  }
};

struct Rgb {
  float r, g, b;
};
Rgb over(Rgb under, float r, float g, float b, float a) {
  return {under.r + (r - under.r) * a, under.g + (g - under.g) * a, under.b + (b - under.b) * a};
}

// What the player sees behind open cells: the back wall darkened, else the daytime sky.
constexpr Rgb kSky{0.55f, 0.72f, 0.88f};
constexpr float kBackShade = 0.7f;
constexpr float kWaterAlpha = 0.6f;
constexpr Rgb kWater{0.1f, 0.3f, 0.75f};
// Small decorations (grass, icicles) would vanish at one pixel per tile at their true coverage.
constexpr float kMinCover = 0.6f;
// Open cells (sky, caves, water) in the biome look: darker than any biome colour.
constexpr engine::Rgba8 kBiomeAir{22, 24, 38, 255};

// What one chunk's painting used, for the legend.
struct Used {
  std::vector<uint8_t> blocks;  // by block id
  const game::BiomeData* biome = nullptr;
  bool sky = false, walls = false, water = false, air = false;
};

// Paints one generated chunk into its own square of the picture, so workers never share pixels.
void paintChunk(const game::GeneratedChunk& c, const WorldPalette& pal, bool biomesOnly, game::Vec2i origin, int scale,
                engine::Image& img, Used& used) {
  used.biome = c.biome;
  constexpr int N = game::MapGenerator::CHUNK;
  const engine::Color base = c.biome->map_color;
  std::array<int32_t, N * N> data, back;
  data.fill(-1);
  back.fill(-1);
  auto unpack = [](const std::vector<int32_t>& v, std::array<int32_t, N * N>& into, bool packedFlags) {
    for (size_t k = 0; k + 2 < v.size(); k += 3) {
      const uint32_t pos = uint32_t(v[k]);
      const uint32_t x = pos & 0xFFFF, y = pos >> 16;
      if (x >= uint32_t(N) || y >= uint32_t(N)) continue;
      // Back tiles carry the flips in their top three bits; a cleared cell is -1.
      const int32_t id = v[k + 1];
      into[size_t(y * N + x)] = packedFlags && id != -1 ? int32_t(uint32_t(id) & 0x1FFFFFFFu) : id;
    }
  };
  unpack(c.tilemapdata, data, false);
  unpack(c.tilemapback, back, true);
  const game::Vec2i coord{c.chunkpos.x * N, c.chunkpos.y * N};
  const int w = img.width();
  uint8_t* px = img.data();
  for (int ty = 0; ty < N; ++ty)
    for (int tx = 0; tx < N; ++tx) {
      const int id = data[size_t(ty * N + tx)];
      engine::Rgba8 out{0, 0, 0, 0};
      if (biomesOnly) {
        out = id < 0 ? kBiomeAir : engine::Rgba8::from(base);
        used.air = used.air || id < 0;
      } else {
        Rgb col = kSky;
        const int bt = back[size_t(ty * N + tx)];
        if (id < 0 && bt < 0) used.sky = true;
        if (id >= 0) {
          if (size_t(id) >= used.blocks.size()) used.blocks.resize(size_t(id) + 1, 0);
          used.blocks[size_t(id)] = 1;
        }
        if (bt >= 0) {
          used.walls = true;
          const TileColor* bc = WorldPalette::at(pal.backs, bt);
          const Rgb wall = bc ? Rgb{bc->r, bc->g, bc->b} : Rgb{base.r, base.g, base.b};
          col = over(col, wall.r * kBackShade, wall.g * kBackShade, wall.b * kBackShade, bc ? bc->cover : 1.0f);
        }
        if (!c.cells.empty() && c.cells.count({coord.x + tx, coord.y + ty})) {
          col = over(col, kWater.r, kWater.g, kWater.b, kWaterAlpha);
          used.water = true;
        }
        if (id >= 0) {
          if (const TileColor* tc = WorldPalette::at(pal.blocks, id))
            col = over(col, tc->r, tc->g, tc->b, std::max(tc->cover, kMinCover));
          else
            col = {base.r, base.g, base.b};
        }
        out = engine::Rgba8::from(engine::Color{col.r, col.g, col.b, 1});
      }
      const int x0 = (coord.x + tx - origin.x) * scale, y0 = (coord.y + ty - origin.y) * scale;
      for (int y = y0; y < y0 + scale; ++y) {
        uint8_t* row = px + (size_t(y) * size_t(w) + size_t(x0)) * 4;
        for (int k = 0; k < scale; ++k, row += 4) {
          row[0] = out.r;
          row[1] = out.g;
          row[2] = out.b;
          row[3] = out.a;
        }
      }
    }
}

std::string hex(engine::Rgba8 c) {
  char b[8];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
  return b;
}
engine::Rgba8 rgb8(Rgb c) { return engine::Rgba8::from(engine::Color{c.r, c.g, c.b, 1}); }

// The colours of the picture just written, in a fixed order: what is open, then each biome
// or block that appears, by id.
void printLegend(const std::vector<Used>& used, const WorldPalette& pal, const WorldSource& src, bool biomesOnly) {
  std::printf("legend:\n");
  std::vector<const game::BiomeData*> biomes;
  std::vector<uint8_t> blocks;
  bool sky = false, walls = false, water = false, air = false;
  for (const Used& u : used) {
    if (u.biome && std::find(biomes.begin(), biomes.end(), u.biome) == biomes.end()) biomes.push_back(u.biome);
    if (u.blocks.size() > blocks.size()) blocks.resize(u.blocks.size(), 0);
    for (size_t i = 0; i < u.blocks.size(); ++i) blocks[i] |= u.blocks[i];
    sky = sky || u.sky;
    walls = walls || u.walls;
    water = water || u.water;
    air = air || u.air;
  }
  if (biomesOnly) {
    if (air) std::printf("  %s  air (sky, caves, water)\n", hex(kBiomeAir).c_str());
    std::sort(biomes.begin(), biomes.end(), [](auto* a, auto* b) { return a->pan < b->pan; });
    for (const auto* b : biomes) std::printf("  %s  biome %s\n", hex(engine::Rgba8::from(b->map_color)).c_str(), b->pan.c_str());
    return;
  }
  if (sky) std::printf("  %s  sky\n", hex(rgb8(kSky)).c_str());
  if (walls) std::printf("  (wall)   back wall: its own colour at %d%%, over the sky where it has gaps\n", int(kBackShade * 100));
  if (water) std::printf("  %s  water, %d%% over what is behind it\n", hex(rgb8(kWater)).c_str(), int(kWaterAlpha * 100));
  for (size_t id = 0; id < blocks.size(); ++id) {
    if (!blocks[id]) continue;
    auto it = src.content.blocksbyid.find(int(id));
    const std::string name = it != src.content.blocksbyid.end() && it->second ? it->second->pan : "block " + std::to_string(id);
    const TileColor* tc = WorldPalette::at(pal.blocks, int64_t(id));
    std::printf("  %s  %s\n", tc ? hex(rgb8(Rgb{tc->r, tc->g, tc->b})).c_str() : "(biome)", name.c_str());
  }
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
  const int64_t w = int64_t(o.area.to.x - o.area.from.x + 1) * 16 * o.scale;
  const int64_t h = int64_t(o.area.to.y - o.area.from.y + 1) * 16 * o.scale;
  if (w * h > 64LL * 1024 * 1024) {
    std::fprintf(stderr, "korvan-tool: the picture would be too large\n");
    return 2;
  }
  WorldSource src(o);
  if (!src.ok) return 1;
  const WorldPalette pal = o.biomes ? WorldPalette{} : WorldPalette::build(src);
  engine::Image img(int(w), int(h), engine::Rgba8{0, 0, 0, 0});
  const engine::Json names = engine::Json::object();
  const game::Vec2i origin{o.area.from.x * 16, o.area.from.y * 16};
  const int cw = o.area.to.x - o.area.from.x + 1;
  const size_t count = size_t(o.area.count());
  std::vector<Used> used(count);  // one slot per chunk, so workers never share one
  auto one = [&](size_t k) {
    const game::Vec2i p{o.area.from.x + int(k % size_t(cw)), o.area.from.y + int(k / size_t(cw))};
    auto c = src.gen.generate(p, nullptr, names, true);
    if (c && c->biome) paintChunk(*c, pal, o.biomes, origin, o.scale, img, used[k]);
  };
  // Generation is the cost; chunks are independent, so they spread over the cores.
  const int threads = o.threadsGiven ? o.threads : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  if (threads <= 1 || count < 2) {
    for (size_t k = 0; k < count; ++k) one(k);
  } else {
    engine::ThreadPool pool(threads);
    for (size_t k = 0; k < count; ++k) pool.submit([&one, k] { one(k); });
    pool.waitIdle();
  }
  if (!img.savePng(o.out)) {
    std::fprintf(stderr, "korvan-tool: cannot write %s\n", o.out.c_str());
    return 1;
  }
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(o.out, ec);
  std::printf("wrote %s: %lld x %lld pixels, %d per tile, chunks %d,%d to %d,%d (tiles %d,%d to %d,%d)\n",
              (ec ? o.out : where.string()).c_str(), (long long)w, (long long)h, o.scale, o.area.from.x, o.area.from.y,
              o.area.to.x, o.area.to.y, o.area.from.x * 16, o.area.from.y * 16, o.area.to.x * 16 + 15,
              o.area.to.y * 16 + 15);
  printLegend(used, pal, src, o.biomes);
  return 0;
}
