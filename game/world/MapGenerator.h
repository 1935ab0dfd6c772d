#pragma once
// Turns a world seed, the content and the running scenario into the tiles of any chunk of
// an endless world. Generation only reads: the content view, the scenario's maps, `layout`,
// `singleBiome` and `SEED`, none of which change while a task runs. Each task configures its
// own copy of the three noise generators, so several chunks can be generated at once.
#include <array>
#include <climits>
#include <memory>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/noise/OpenSimplexNoise.h"
#include "game/content/BiomeData.h"
#include "game/content/MasterTemplateData.h"
#include "game/world/GeneratedChunk.h"

namespace game {

struct LayoutData;
struct MasterTemplateData;
struct ScenarioData;
class Collections;

// What generation reads of the content database, gathered once on the main thread.
struct GenContent {
  std::vector<const BiomeData*> biomes;  // collection order
  bool hasMasterTemplates = false;
  std::map<int, const BlockData*> blocksbyid;
  int firstSolidTileId = -1;
  int defaultTile = -1;
  int backTile1 = 0;
  int backTile2 = 1;
  const ScenarioData* scenario = nullptr;  // the running scenario, if any
  bool water = true;                       // the "water" setting
  RecordLookup find;                       // read-only lookups (saved names)
  // Saved "e" entries may only make records of these systems.
  std::set<std::string, std::less<>> entitySystems{"Machine", "Construct", "Enemy", "Vehicle", "Display"};

  static GenContent fromCollections(const Collections& c);
};

class MapGenerator {
 public:
  static constexpr int64_t kSeedOffset = -1133940719;
  static constexpr int CHUNK = 16;
  static constexpr int CELL = 8;
  static constexpr int MASTER = 64;
  // Chunk coordinates beyond this are refused: tile numbers must stay far from int overflow.
  static constexpr int kMaxChunkCoord = 1 << 22;
  // A broken record's huge spawn frequency must not stall a worker.
  static constexpr int kMaxSpawnAttempts = 64;
  static constexpr int kNoEntry = INT32_MIN;

  using Noises = BiomeData::Noises;

  // The 18 x 18 noise-derived fields of one chunk and its one-tile border.
  struct Fields {
    static constexpr int W = CHUNK + 2;
    Vec2i origin;  // top-left tile of the border
    std::array<double, W * W> front{};
    std::array<int, W * W> frontGen{};
    std::array<int, W * W> backGen{};

    // Unsigned differences wrap, so one comparison per axis tells both sides of the border.
    bool inside(int i, int j) const {
      return uint32_t(i) - uint32_t(origin.x) < uint32_t(W) && uint32_t(j) - uint32_t(origin.y) < uint32_t(W);
    }
    int index(int i, int j) const { return (j - origin.y) * W + (i - origin.x); }
    // Missing entries (and tiles beyond the border) count as -1.
    int fg(int i, int j) const {
      if (!inside(i, j)) return -1;
      int v = frontGen[size_t(index(i, j))];
      return v == kNoEntry ? -1 : v;
    }
    int bg(int i, int j) const {
      if (!inside(i, j)) return -1;
      int v = backGen[size_t(index(i, j))];
      return v == kNoEntry ? -1 : v;
    }
    bool hasFg(int i, int j) const { return inside(i, j) && frontGen[size_t(index(i, j))] != kNoEntry; }
    bool hasBg(int i, int j) const { return inside(i, j) && backGen[size_t(index(i, j))] != kNoEntry; }
    double fn(int i, int j) const { return inside(i, j) ? front[size_t(index(i, j))] : 0.0; }
    // A tile of the chunk (not its border) and its four neighbours, read as bg() and fg()
    // would: the rules look at them for every tile.
    struct Around {
      int at, t, b, l, r;
    };
    bool innerTile(int i, int j) const {
      return uint32_t(i) - uint32_t(origin.x) - 1u < uint32_t(W - 2) &&
             uint32_t(j) - uint32_t(origin.y) - 1u < uint32_t(W - 2);
    }
    static int orNone(int v) { return v == kNoEntry ? -1 : v; }
    [[gnu::always_inline]] Around bgAround(int i, int j) const {
      if (!innerTile(i, j)) return {bg(i, j), bg(i, j - 1), bg(i, j + 1), bg(i - 1, j), bg(i + 1, j)};
      const size_t k = size_t(index(i, j));
      return {orNone(backGen[k]), orNone(backGen[k - W]), orNone(backGen[k + W]), orNone(backGen[k - 1]),
              orNone(backGen[k + 1])};
    }
  };

  // Working maps for stamping one template cell outside a chunk (tools and tests, through
  // generateChunkFromTemplate); generate() keeps its working layers on flat arrays instead.
  struct Work {
    Noises noises;
    Fields fields;
    TileIds datatiles, tiles, fronttiles, alignments, modified_blocks;
    std::map<Vec2i, BlockData::CornerTile> backtiles;
    std::vector<GeneratedEntity> entities;
  };

  // Parsed saved chunk record.
  struct SavedChunk {
    TileIds modified;
    std::vector<GeneratedEntity> entities;
    std::vector<std::pair<const BlockData*, std::vector<Vec2>>> debris;
    std::optional<int> darknessMask;
  };

  int64_t SEED = 12;
  engine::OpenSimplexNoise noise{12 + kSeedOffset}, backnoise{12 + kSeedOffset}, rigidnoise{12 + kSeedOffset};
  const LayoutData* layout = nullptr;
  const BiomeData* singleBiome = nullptr;
  const GenContent* content = nullptr;  // must outlive every running task

  // Runs the signal on the main thread; unset, it is emitted at once on the calling thread.
  std::function<void(std::function<void()>)> postToMainThread;
  engine::Signal<Vec2i, std::shared_ptr<GeneratedChunk>> onGenerateCompleted;

  void init(int64_t sseed);
  int64_t noiseSeed() const { return SEED + kSeedOffset; }
  void setNoiseData(const BiomeData& biome);
  Noises noisesFor(const BiomeData& biome) const { return biome.makeNoises(noiseSeed()); }

  static double getValue(double i, double j, const engine::OpenSimplexNoise& g);
  static double getRigidValue(double i, double j, const engine::OpenSimplexNoise& g);

  const BiomeData* getBiome(Vec2i coord) const;
  const MasterTemplateData* getMasterTemplate(Vec2i cell, const BiomeData& biome) const;
  void generateNoises(Vec2i coord, const BiomeData& biome, const Noises& n, const TileIds& modified_blocks,
                      Fields& out) const;
  // Deeper than this row every tile counts as below the surface, whatever lies above it.
  static constexpr int SURFACE_DEEPEST = 256;
  // For a biome with `walls_below_surface`: gives every tile below its column's surface
  // line a back wall, so caves and dug-out rock never show the sky; the back-wall noise
  // alone leaves holes up to the surface. The
  // surface line of a column is its highest tile of generated rock by the terrain noise
  // (saved changes do not move it); the wall starts one tile below it, so its top lip
  // stays behind the surface rock. generate() runs it right after generateNoises.
  // A ground piece (see supportGroundPieces) counts as part of the surface: the wall goes
  // behind its rock too, below the piece's highest rock in each column.
  void closeBackBelowSurface(Vec2i coord, const BiomeData& biome, const Noises& n, Fields& f) const;
  // Ground pieces are the templates of the master row just above the surface (hills,
  // mounds, the flat strip), which stand on row -1. The terrain's surface steps lower the
  // ground by up to three rows west of the landing site and caves open at the surface, so
  // a piece would hang over open sky: under the rock of a piece's bottom row, every tile the
  // noise leaves open becomes rock down to the noise's first rock in that column (at most
  // one template cell deep). Saved changes stay. generate() runs it right after
  // generateNoises.
  void supportGroundPieces(const BiomeData& biome, Fields& f) const;
  struct GroundPiece {
    int top = INT32_MAX;    // highest row of rock a template stamps in the column, down to row 7
    bool onGround = false;  // the piece's bottom row (-1) is rock in the column
  };
  GroundPiece groundPieceAt(int i) const;
  // The template entries of the master row above the surface and of the first row of
  // cells below it (rows 0 to 7, where a template's rock can stand over the noise's
  // surface), over one column of template cells, looked up once for the columns of a cell.
  struct GroundCells {
    int cx = INT32_MIN;
    std::array<const MasterTemplateData::templateGenData*, MasterTemplateData::kSize + 1> cells{};
  };
  GroundCells groundCellsAt(int cx) const;
  // The ground cells of the few cell columns that one chunk's fields cover, looked up once
  // for both passes of generate() that read them.
  class GroundCellCache {
   public:
    const GroundCells& at(const MapGenerator& g, int cx) {
      for (size_t k = 0; k < m_used; ++k)
        if (m_cells[k].cx == cx) return m_cells[k];
      GroundCells& slot = m_cells[m_used < m_cells.size() ? m_used++ : size_t(cx & 3)];
      slot = g.groundCellsAt(cx);
      return slot;
    }

   private:
    std::array<GroundCells, 4> m_cells;
    size_t m_used = 0;
  };
  void supportGroundPieces(const BiomeData& biome, Fields& f, GroundCellCache& cells) const;
  void closeBackBelowSurface(Vec2i coord, const BiomeData& biome, const Noises& n, Fields& f,
                             GroundCellCache& cells) const;
  GroundPiece groundPieceAt(int i, const GroundCells& cells) const;
  // The terrain value of a tile as generateNoises computes it (before saved changes).
  static double terrainValue(int i, int j, const BiomeData& biome, const Noises& n);
  // The highest row where the terrain value could reach the biome's threshold.
  static int highestPossibleRock(const BiomeData& biome);

  void updateBackTile(int i, int j, const BiomeData& biome, const Fields& f,
                      std::map<Vec2i, BlockData::CornerTile>& backtiles) const;
  void updateFrontTile(int i, int j, const BiomeData& biome, const Noises& n, const Fields& f, TileIds& tiles,
                       TileIds& datatiles, TileIds& fronttiles) const;
  void addEntities(Vec2i cell, const BiomeData& biome, const MasterTemplateData* masterTemplate, const Noises& n,
                   std::vector<GeneratedEntity>& entities) const;
  void generateChunkFromTemplate(Vec2i coord, const MasterTemplateData::templateGenData& entry,
                                 const BiomeData& biome, Work& w) const;

  // Decodes a saved chunk record against the save's name tables; invalid parts are logged
  // and skipped.
  SavedChunk decodeSaved(Vec2i chunkpos, const engine::Json& saved, const engine::Json& names) const;

  // Builds one chunk; nullopt without a biome or for an out-of-range position. Thread-safe.
  std::optional<GeneratedChunk> generate(Vec2i chunkpos, const engine::Json* saved, const engine::Json& names,
                                         bool host) const;
  // input: [chunk position, saved record or null, name tables, host]; emits the result.
  void generateChunk(const engine::Json& input);

 private:
  // The biome's resources that a rock tile's draw lets be tried: `rand % 100` below a
  // resource's probability in percent. Worked out once per chunk as one bit set per draw
  // value, so each tile walks only the resources its draw allows, in their order. A biome
  // with more resources than bits walks them all.
  // Likewise the resources whose pocket window holds a pocket value: a chunk's rock tiles
  // see only the values of the few pocket cells around it, so the last few are kept.
  struct ResourceDraws {
    bool all = false;
    std::array<uint64_t, 100> byDraw{};
    explicit ResourceDraws(const BiomeData& biome);
    uint64_t inPocket(double value) const;

   private:
    const std::vector<BiomeData::blockGenData>* m_list;
    static constexpr size_t kKept = 4;
    mutable std::array<double, kKept> m_value{};
    mutable std::array<uint64_t, kKept> m_mask{};
    mutable size_t m_kept = 0, m_next = 0;
  };
  // The tile rules, written once for both kinds of working layers: generate() runs them on
  // flat arrays (GenLayers), the map-based calls above on the caller's maps.
  template <class Layers>
  void backTileRule(int i, int j, int rand, const BiomeData& biome, const Fields& f, Layers& out) const;
  template <class Layers>
  void frontTileRule(int i, int j, int rand, const BiomeData& biome, const ResourceDraws& draws, const Noises& n,
                     const Fields& f, Layers& out) const;
  template <class Layers>
  void templateRule(Vec2i coord, const MasterTemplateData::templateGenData& entry, const BiomeData& biome,
                    const ResourceDraws& draws, const Noises& n, const TileIds& modified_blocks, Fields& f,
                    Layers& out) const;
};

}  // namespace game
