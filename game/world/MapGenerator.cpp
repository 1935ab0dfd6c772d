#include "game/world/MapGenerator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>
#include <string>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/LayoutData.h"
#include "game/content/ProcGen.h"
#include "game/content/ScenarioData.h"
#include "game/world/GenLayers.h"
#include "game/world/PocketLookup.h"

namespace game {

using engine::Json;

static_assert(GenLayers::W == MapGenerator::Fields::W, "the working layers cover the noise fields' tiles");

GenContent GenContent::fromCollections(const Collections& c) {
  GenContent g;
  for (auto [key, r] : c.collection(BiomeData::kSystem))
    if (auto* b = dynamic_cast<const BiomeData*>(r)) g.biomes.push_back(b);
  g.hasMasterTemplates = !c.collection(MasterTemplateData::kSystem).empty();
  for (auto& [id, r] : c.blocksbyid)
    if (auto* b = dynamic_cast<const BlockData*>(r)) g.blocksbyid[id] = b;
  g.firstSolidTileId = c.firstSolidTileId;
  g.defaultTile = c.defaultTile;
  g.backTile1 = c.backTile1;
  g.backTile2 = c.backTile2;
  const Collections* cp = &c;
  g.find = [cp](std::string_view s, std::string_view n) { return cp->findData(s, n); };
  return g;
}

namespace {

int rnd(int64_t seed, int64_t x, int64_t y) { return ProcGen::getRandom(seed, x, y); }

// Rows just above a chunk tried for rock before its columns' surface is searched from the top.
constexpr int kSurfaceProbes = 3;

// Wider than the rounding of a blend of values within a few units.
constexpr double kBlendSlack = 1e-9;

// Sign-keeping remainder of trunc(i / 10), as the surface steps need for negative columns.
int64_t stepOf(double i, int m) { return int64_t(std::trunc(i * 0.1)) % m; }

int32_t packTile(int id, bool fx, bool fy, bool tr) {
  uint32_t v = uint32_t(id);
  if (fx) v += 536870912u;
  if (fy) v += 1073741824u;
  if (tr) v += 2147483648u;
  return int32_t(v);
}

// Whole numbers only: a real or a string in a saved record is bad input.
bool wholeNumber(const Json& j, int64_t& out) {
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) return false;
    out = int64_t(u);
    return true;
  }
  return false;
}

const Json* nameTable(const Json& names, const char* key) {
  if (!names.is_object()) return nullptr;
  auto it = names.find(key);
  return it != names.end() && it->is_array() ? &*it : nullptr;
}

const std::string* tableName(const Json* table, int64_t index) {
  if (!table || index < 0 || uint64_t(index) >= table->size()) return nullptr;
  const Json& e = (*table)[size_t(index)];
  return e.is_string() ? e.get_ptr<const std::string*>() : nullptr;
}

std::string where(Vec2i c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// A caller's maps as working layers (tests, tools, the editor's previews). The maps are the
// block records' sinks themselves, so there is nothing to flush.
struct MapLayers {
  TileIds* tiles = nullptr;
  TileIds* datatiles = nullptr;
  TileIds* fronttiles = nullptr;
  TileIds* alignments = nullptr;
  std::map<Vec2i, BlockData::CornerTile>* backtiles = nullptr;

  const int* findData(Vec2i p) const {
    auto it = datatiles->find(p);
    return it != datatiles->end() ? &it->second : nullptr;
  }
  void setData(Vec2i p, int id) { (*datatiles)[p] = id; }
  void setTile(Vec2i p, int id) { (*tiles)[p] = id; }
  void setAlign(Vec2i p, int code) { (*alignments)[p] = code; }
  void setBack(Vec2i p, BlockData::CornerTile c) { (*backtiles)[p] = c; }
  TileIds& tileSink() { return *tiles; }
  TileIds& dataSink() { return *datatiles; }
  TileIds& frontSink() { return *fronttiles; }
  std::map<Vec2i, BlockData::CornerTile>& backSink() { return *backtiles; }
  void flushFront() {}
  void flushBack() {}
};

}  // namespace

void MapGenerator::init(int64_t sseed) {
  SEED = sseed;
  noise.setSeed(noiseSeed());
  backnoise.setSeed(noiseSeed());
  rigidnoise.setSeed(noiseSeed());
}

void MapGenerator::setNoiseData(const BiomeData& biome) {
  Noises n = noisesFor(biome);
  noise = n.noise;
  backnoise = n.backnoise;
  rigidnoise = n.rigidnoise;
}

// The noise lies within -1..1 (each octave is clamped and the sum is a weighted mean), so
// where the cap is at or below -1 the minimum is the cap whatever the noise: the sky costs
// no noise. The same holds for the rigid value, never below 0, under a cap at or below 0.
double MapGenerator::getValue(double i, double j, const engine::OpenSimplexNoise& g) {
  const double cap = j + double(stepOf(i, 4));
  if (cap <= -1.0) return cap;
  return std::min(g.getNoise2d(i, j), cap);
}

double MapGenerator::getRigidValue(double i, double j, const engine::OpenSimplexNoise& g) {
  const double cap = j - double(stepOf(i, 6));
  if (cap <= 0.0) return cap;
  return std::min(2.0 * std::abs(g.getNoise2d(j, i)), cap);
}

const BiomeData* MapGenerator::getBiome(Vec2i coord) const {
  if (singleBiome) return singleBiome;
  const ScenarioData* sc = content ? content->scenario : nullptr;
  if (sc) {
    auto it = sc->biome_map.find(coord.floorDiv(CELL));
    if (it != sc->biome_map.end()) return it->second;  // null when its name did not resolve
  }
  const double d = std::abs(double(coord.y)) + std::sqrt(10.0 * std::abs(double(coord.x)));
  // Candidates are counted, then the chosen one is found again: no list per chunk.
  auto scenarioCands = [&](auto&& visit) {
    if (sc)
      for (const auto& b : sc->biomes)
        if (b.biome.data && BiomeData::bandContains(b.start_distance, b.end_distance, d) && visit(b.biome.data))
          return;
  };
  auto collectionCands = [&](auto&& visit) {
    if (content)
      for (const BiomeData* b : content->biomes)
        if (b->inBand(d) && visit(b)) return;
  };
  size_t n = 0;
  scenarioCands([&](const BiomeData*) { return ++n, false; });
  const bool fromScenario = n > 0;
  if (!fromScenario) collectionCands([&](const BiomeData*) { return ++n, false; });
  if (n == 0) return nullptr;
  const Vec2 v = ProcGen::voronoiNoise(SEED, Vec2{float(coord.x * 0.01), float(coord.y * 0.01)});
  double u = double(v.y) - std::floor(double(v.y));
  u = 1.0 - (1.0 - u) * (1.0 - u) * (1.0 - u);
  const size_t idx = std::min(size_t(std::max(0.0, std::floor(u * double(n)))), n - 1);
  const BiomeData* chosen = nullptr;
  size_t k = 0;
  auto pick = [&](const BiomeData* b) {
    if (k++ != idx) return false;
    chosen = b;
    return true;
  };
  if (fromScenario) scenarioCands(pick);
  else collectionCands(pick);
  return chosen;
}

const MasterTemplateData* MapGenerator::getMasterTemplate(Vec2i cell, const BiomeData& biome) const {
  const Vec2i m = cell.floorDiv(MasterTemplateData::kSize);
  if (const ScenarioData* sc = content ? content->scenario : nullptr) {
    auto it = sc->location_map.find(m);
    if (it != sc->location_map.end() && it->second && it->second->master_template.data)
      return it->second->master_template.data;
  }
  if (layout) {
    auto it = layout->master_chunks.find(m);
    if (it != layout->master_chunks.end()) return it->second.template_name.data;
  }
  const bool any = content && content->hasMasterTemplates;
  const int r = rnd(SEED, m.x, m.y);
  auto pickFrom = [r](const std::vector<const MasterTemplateData*>& list) { return list[size_t(r) % list.size()]; };
  if (!biome.ground_template_datas.empty() && r % 100 < 29 && m.y == -1 && any)
    return pickFrom(biome.ground_template_datas);
  if (!biome.ground_below_template_datas.empty() && r % 101 < 13 && m.y == 0 && std::abs(m.x) > 1 && any)
    return pickFrom(biome.ground_below_template_datas);
  if (!biome.template_datas.empty() && r % 100 < 20 && cell.y >= 0 && any) return pickFrom(biome.template_datas);
  return nullptr;
}

void MapGenerator::generateNoises(Vec2i coord, const BiomeData& biome, const Noises& n,
                                  const TileIds& modified_blocks, Fields& out) const {
  out.origin = {coord.x - 1, coord.y - 1};
  const int def = content ? content->defaultTile : -1;
  const int bt1 = content ? content->backTile1 : 0;
  const int bt2 = content ? content->backTile2 : 1;
  const double blend = biome.rigid_blend;
  size_t k = 0;
  for (int j = coord.y - 1; j <= coord.y + CHUNK; ++j)
    for (int i = coord.x - 1; i <= coord.x + CHUNK; ++i, ++k) {
      double front = getValue(i, j, n.noise);
      if (blend > 0) front = front + (getRigidValue(i, j, n.rigidnoise) + biome.rigid_add - front) * blend;
      out.front[k] = front;
      auto mod = modified_blocks.find({i, j});
      if (mod != modified_blocks.end()) out.frontGen[k] = mod->second;
      else out.frontGen[k] = front >= biome.threshold ? def : kNoEntry;
      // The back value is only compared with this level, so its noise stops at the octave
      // from which the rest can no longer carry it across (getValue, blended as below).
      const double level = biome.threshold - std::max(0.2, j * 0.001);
      auto blended = [&](double back) { return blend > 0 ? back + (front * 0.2 - 0.23 - back) * blend : back; };
      const double cap = (j - 3) + double(stepOf(i, 4));
      bool wall;
      if (cap <= -1.0 || !(blend <= 1)) {
        wall = blended(getValue(i, j - 3, n.backnoise)) > level;
      } else {
        engine::OpenSimplexNoise::Octaves sum(n.backnoise, i, j - 3);
        for (;;) {
          if (sum.done()) {
            wall = blended(std::min(sum.value(), cap)) > level;
            break;
          }
          // A blend of at most 1 never lowers the blended value as the back value grows; the
          // margin covers the rounding of the blend itself.
          if (blended(std::min(sum.upper(), cap)) < level - kBlendSlack) {
            wall = false;
            break;
          }
          if (blended(std::min(sum.lower(), cap)) > level + kBlendSlack) {
            wall = true;
            break;
          }
          sum.next();
        }
      }
      if (wall)
        out.backGen[k] = front >= biome.threshold - 0.1 ? bt1 : bt2;
      else
        out.backGen[k] = kNoEntry;
    }
}

double MapGenerator::terrainValue(int i, int j, const BiomeData& biome, const Noises& n) {
  double front = getValue(i, j, n.noise);
  if (biome.rigid_blend > 0) front = front + (getRigidValue(i, j, n.rigidnoise) + biome.rigid_add - front) * biome.rigid_blend;
  return front;
}

int MapGenerator::highestPossibleRock(const BiomeData& biome) {
  // The noise stays within about -1..1 and the caps of getValue and getRigidValue hold the
  // values below j + 3 and j + 5; with a little margin for the noise's overshoot.
  constexpr double nb = 1.05;
  const double b = biome.rigid_blend > 0 ? biome.rigid_blend : 0;
  auto reaches = [&](int j) {
    const double fmax = std::min(nb, j + 3.0), fmin = std::min(-nb, j - 3.0);
    const double rmax = std::min(2 * nb, j + 5.0) + biome.rigid_add;
    const double top = b <= 1 ? (1 - b) * fmax + b * rmax : (1 - b) * fmin + b * rmax;
    return top >= biome.threshold;
  };
  int lo = -4 * CHUNK, hi = SURFACE_DEEPEST;
  if (!(b <= 1)) {
    for (int j = lo; j < hi; ++j)
      if (reaches(j)) return j;
    return hi;
  }
  // Up to a blend of 1 the top is a sum of terms that never fall as j grows, with weights
  // of at least 0 (and rounding keeps that order), so the first row is found by halving.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (reaches(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

MapGenerator::GroundCells MapGenerator::groundCellsAt(int cx) const {
  GroundCells out;
  out.cx = cx;
  // Two cells of the column share a chunk, so its biome. Above row 0 every cell lies in the
  // same master cell, where the master template depends on that cell and the biome alone.
  Vec2i biomeChunk{INT32_MIN, INT32_MIN};
  const BiomeData* biome = nullptr;
  const BiomeData* pickedFor = nullptr;
  const MasterTemplateData* picked = nullptr;
  for (int cy = -MasterTemplateData::kSize; cy <= 0; ++cy) {
    const Vec2i cell{cx, cy};
    if (const Vec2i chunk = (cell * CELL).floorDiv(CHUNK) * CHUNK; chunk != biomeChunk) {
      biome = getBiome(chunk);
      biomeChunk = chunk;
    }
    if (!biome) continue;
    if (cy >= 0 || biome != pickedFor) {
      picked = getMasterTemplate(cell, *biome);
      pickedFor = cy < 0 ? biome : nullptr;
    }
    const MasterTemplateData* mt = picked;
    if (!mt) continue;
    auto it = mt->chunks.find(cell.floorMod(MasterTemplateData::kSize));
    if (it != mt->chunks.end() && it->second.template_name.data)
      out.cells[size_t(cy + MasterTemplateData::kSize)] = &it->second;
  }
  return out;
}

MapGenerator::GroundPiece MapGenerator::groundPieceAt(int i, const GroundCells& cells) const {
  GroundPiece out;
  const int col = i - cells.cx * CELL;
  for (int c = 0; c <= MasterTemplateData::kSize; ++c) {
    const MasterTemplateData::templateGenData* e = cells.cells[size_t(c)];
    if (!e) continue;
    for (int row = 0; row < CELL; ++row) {
      const BlockData* b = e->template_name.data->stampedCell({col, row}, e->alignment).front;
      // "default" leaves the tile to the noise, which is open air up here.
      if (!b || !(b->name == "generated" || (b->collider && b->name != "default"))) continue;
      out.top = std::min(out.top, (c - MasterTemplateData::kSize) * CELL + row);
      if (c == MasterTemplateData::kSize - 1 && row == CELL - 1) out.onGround = true;
    }
  }
  return out;
}

MapGenerator::GroundPiece MapGenerator::groundPieceAt(int i) const {
  return groundPieceAt(i, groundCellsAt(engine::floorDiv(i, CELL)));
}

void MapGenerator::supportGroundPieces(const BiomeData& biome, Fields& f) const {
  GroundCellCache cells;
  supportGroundPieces(biome, f, cells);
}

void MapGenerator::supportGroundPieces(const BiomeData& biome, Fields& f, GroundCellCache& cells) const {
  const int top = f.origin.y, bottom = f.origin.y + Fields::W - 1;
  if (bottom < 0 || top > CELL - 1) return;
  const int def = content ? content->defaultTile : -1;
  for (int i = f.origin.x; i < f.origin.x + Fields::W; ++i) {
    if (!groundPieceAt(i, cells.at(*this, engine::floorDiv(i, CELL))).onGround) continue;
    for (int j = std::max(0, top); j <= std::min(CELL - 1, bottom); ++j) {
      const size_t k = size_t(f.index(i, j));
      if (f.front[k] >= biome.threshold) break;
      if (f.frontGen[k] == kNoEntry) f.frontGen[k] = def;
    }
  }
}

void MapGenerator::closeBackBelowSurface(Vec2i coord, const BiomeData& biome, const Noises& n, Fields& f) const {
  GroundCellCache cells;
  closeBackBelowSurface(coord, biome, n, f, cells);
}

void MapGenerator::closeBackBelowSurface(Vec2i coord, const BiomeData& biome, const Noises& n, Fields& f,
                                         GroundCellCache& cells) const {
  if (!biome.walls_below_surface) return;
  const int bt1 = content ? content->backTile1 : 0;
  const int bt2 = content ? content->backTile2 : 1;
  const int top = f.origin.y, bottom = f.origin.y + Fields::W - 1;
  // Rows above this chunk belong to the chunks above, which may have other biomes: the
  // surface is searched with the noise each of them generates with.
  int first = highestPossibleRock(biome);
  if (content)
    for (const BiomeData* b : content->biomes)
      if (b) first = std::min(first, highestPossibleRock(*b));
  // Ground pieces lie in the master row above the surface.
  if (bottom < first && bottom < -MASTER) return;
  struct Above {
    Vec2i chunk;
    const BiomeData* biome;
    std::optional<Noises> noises;
    int rockTop;  // highestPossibleRock of its biome, asked for every row
  };
  std::vector<Above> above;
  above.reserve(8);
  auto aboveAt = [&](int i, int j) -> Above* {
    const Vec2i c{engine::floorDiv(i, CHUNK) * CHUNK, engine::floorDiv(j, CHUNK) * CHUNK};
    for (Above& a : above)
      if (a.chunk == c) return &a;
    const BiomeData* b = getBiome(c);
    above.push_back({c, b, b ? std::optional<Noises>(noisesFor(*b)) : std::nullopt,
                     b ? highestPossibleRock(*b) : SURFACE_DEEPEST});
    return &above.back();
  };
  for (int i = f.origin.x; i < f.origin.x + Fields::W; ++i) {
    auto rockAbove = [&](int j) {
      const Above* a = aboveAt(i, j);
      return a->biome && j >= a->rockTop && terrainValue(i, j, *a->biome, *a->noises) >= a->biome->threshold;
    };
    // The first rock from the top. Only whether it lies above this chunk's top matters, not
    // where: under the surface the rows just above the chunk are mostly rock, and one of them
    // settles that without searching down from the sky (the surface is then put there).
    // Only the open tiles of the column take a wall: without one there is nothing to find.
    int open = top;
    while (open <= bottom && f.backGen[size_t(f.index(i, open))] != kNoEntry) ++open;
    if (open > bottom) continue;
    // Rock of this chunk's rows lies at or below the surface (the search below would stop
    // there at the latest), so every open tile under it takes a wall whatever lies above:
    // that rock stands in for the surface and the search is not needed.
    int surface = INT32_MAX;
    for (int j = std::max(coord.y, first); surface == INT32_MAX && j < open; ++j)
      if (f.front[size_t(f.index(i, j))] >= biome.threshold) surface = j;
    if (surface == INT32_MAX) {
      if (top > SURFACE_DEEPEST) surface = top - 1;
      const int probed = std::max(first, top - kSurfaceProbes);
      for (int j = top - 1; surface == INT32_MAX && j >= probed; --j)
        if (rockAbove(j)) surface = j;
      for (int j = first; surface == INT32_MAX && j <= std::min(bottom, SURFACE_DEEPEST); ++j) {
        if (j >= coord.y) {
          if (f.front[size_t(f.index(i, j))] >= biome.threshold) surface = j;
          continue;
        }
        // The rows just probed hold no rock.
        if (j >= probed && j < top) continue;
        if (rockAbove(j)) surface = j;
      }
      if (surface == INT32_MAX && bottom >= SURFACE_DEEPEST) surface = SURFACE_DEEPEST;
      // Only a surface at or below this chunk's first open tile can move up into a ground
      // piece and change where the walls start: one above it leaves them starting there.
      if (surface == INT32_MAX || surface >= open) {
        surface = std::min(surface, groundPieceAt(i, cells.at(*this, engine::floorDiv(i, CELL))).top);
      }
    }
    for (int j = std::max(open, surface == INT32_MAX ? INT32_MAX : surface + 1); j <= bottom; ++j) {
      const size_t k = size_t(f.index(i, j));
      // Inside a ground piece the wall is the rock's kind, whatever the open-air noise says.
      if (f.backGen[k] == kNoEntry) f.backGen[k] = j < 0 || f.front[k] >= biome.threshold - 0.1 ? bt1 : bt2;
    }
  }
}

template <class Layers>
[[gnu::always_inline]] inline void MapGenerator::backTileRule(int i, int j, int rand, const BiomeData& biome, const Fields& f, Layers& out) const {
  const int bt1 = content ? content->backTile1 : 0;
  const int bt2 = content ? content->backTile2 : 1;
  if (!f.hasBg(i, j)) return;
  const Fields::Around a = f.bgAround(i, j);
  const int kind = a.at, t = a.t, b = a.b, l = a.l, r = a.r;
  if (kind != bt1 && kind != bt2) return;
  out.setBack({i, j}, {kind, false, false});
  // A corner rule writes only beside a neighbour of its test kind or on one draw in eleven
  // (BlockData::generateCorner), so most tiles inside a wall need no call at all.
  auto touches = [&](int test) { return t == test || b == test || l == test || r == test || rand % 11 == 0; };
  if (kind == bt2 && biome.back2 && biome.back2->block_data && touches(bt1))
    biome.back2->block_data->generateCorner(i, j, true, bt1, rand, t, b, l, r, out.backSink());
  if (biome.back1 && biome.back1->block_data && touches(-1))
    biome.back1->block_data->generateCorner(i, j, false, -1, rand, t, b, l, r, out.backSink());
  out.flushBack();
}

MapGenerator::ResourceDraws::ResourceDraws(const BiomeData& biome) : m_list(&biome.resources) {
  const auto& list = biome.resources;
  all = list.size() > 64;
  if (all) return;
  // A tile tries resource k when double(q) < percent for its draw q in 0..99: the draws
  // below the percent rounded up. ends[n] holds the resources tried by exactly q < n.
  std::array<uint64_t, 101> ends{};
  for (size_t k = 0; k < list.size(); ++k) {
    const double percent = list[k].probability * 100;
    const int n = percent > 0 ? (percent >= 100 ? 100 : int(std::ceil(percent))) : 0;
    ends[size_t(n)] |= uint64_t(1) << k;
  }
  uint64_t tried = ends[100];
  for (int q = 99; q >= 0; --q) {
    byDraw[size_t(q)] = tried;
    tried |= ends[size_t(q)];
  }
}

uint64_t MapGenerator::ResourceDraws::inPocket(double value) const {
  for (size_t k = 0; k < m_kept; ++k)
    if (m_value[k] == value) return m_mask[k];
  uint64_t mask = 0;
  for (size_t k = 0; k < m_list->size() && k < 64; ++k) {
    const auto& res = (*m_list)[k];
    if (value > res.min_voro && value < res.max_voro) mask |= uint64_t(1) << k;
  }
  m_value[m_next] = value;
  m_mask[m_next] = mask;
  m_next = (m_next + 1) % kKept;
  m_kept = std::max(m_kept, m_next == 0 ? kKept : m_next);
  return mask;
}

template <class Layers>
void MapGenerator::frontTileRule(int i, int j, int rand, const BiomeData& biome, const ResourceDraws& draws,
                                 const Noises& n, const Fields& f, Layers& out) const {
  if (!f.hasFg(i, j)) return;
  const int g = f.fg(i, j);
  if (g == -1) return;
  if (out.findData({i, j})) return;
  const int def = content ? content->defaultTile : -1;
  const int solid = content ? content->firstSolidTileId : -1;
  if (g == def) {
    int t, l, tr, b, r, br;
    if (f.innerTile(i, j)) {
      // The neighbours lie in the fields: read by index.
      const size_t k = size_t(f.index(i, j));
      constexpr size_t W = Fields::W;
      auto placed = [&](int x, int y, size_t at) [[gnu::always_inline]] {
        const int* d;
        // generate() lays its layers over the fields' tiles, so the slot needs no bounds.
        if constexpr (std::is_same_v<Layers, GenLayers>)
          d = out.data().at(GenLayers::Layer<int>::slotOf(x - f.origin.x, y - f.origin.y));
        else
          d = out.findData({x, y});
        return d ? *d : Fields::orNone(f.frontGen[at]);
      };
      t = Fields::orNone(f.frontGen[k - W]);
      l = Fields::orNone(f.frontGen[k - 1]);
      tr = Fields::orNone(f.frontGen[k - W + 1]);
      b = placed(i, j + 1, k + W);
      r = placed(i + 1, j, k + 1);
      br = placed(i + 1, j + 1, k + W + 1);
    } else {
      auto placed = [&](int x, int y) {
        const int* d = out.findData({x, y});
        return d ? *d : f.fg(x, y);
      };
      t = f.fg(i, j - 1), l = f.fg(i - 1, j), tr = f.fg(i + 1, j - 1);
      b = placed(i, j + 1), r = placed(i + 1, j), br = placed(i + 1, j + 1);
    }
    // The pocket lookup is only needed once a generator's own draw lets it be tried.
    bool looked = false;
    double c = 0, D = 0;
    auto lookUp = [&] {
      if (looked) return;
      const int scale = std::max(1, biome.voro_scale);
      // Rock tiles of a chunk mostly share their pocket cell: the lookup keeps its points.
      thread_local PocketLookup pockets;
      const Vec2 v = pockets(SEED, Vec2{float(double(i) / scale), float(double(j) / scale)});
      c = v.y;
      D = std::sqrt(std::max(0.0, double(v.x))) * 100.0;
      looked = true;
    };
    // True when the resource settles the tile.
    auto tryResource = [&](const BiomeData::blockGenData& res) {
      lookUp();
      if (!(c > res.min_voro && c < res.max_voro)) return false;
      if (res.voro_dist >= 0) {
        if (!(D < res.voro_dist)) return false;
        if (res.min_h >= 0 && !(D > res.min_h - j)) return false;
        if (res.max_h >= 0 && !(D < res.max_h - j)) return false;
      }
      if (res.veins > 0 && !(getRigidValue(i * 0.33, j * 0.27, n.rigidnoise) < res.veins)) return false;
      if (!res.block_data) return false;
      const bool settled = res.block_data->update(i, j, rand, r, b, br, t, tr, 0, out.tileSink(), out.dataSink(),
                                                  out.frontSink(), def, solid);
      out.flushFront();
      return settled;
    };
    const int draw = rand % 100;
    if (draws.all || draw < 0) {
      for (const auto& res : biome.resources)
        if (double(draw) < res.probability * 100 && tryResource(res)) return;
    } else {
      // Only the resources this draw lets be tried and whose pocket window holds the
      // tile's pocket value, in their order.
      uint64_t left = draws.byDraw[size_t(draw)];
      if (left) {
        lookUp();
        left &= draws.inPocket(c);
      }
      for (; left; left &= left - 1)
        if (tryResource(biome.resources[size_t(std::countr_zero(left))])) return;
    }
    int light = 0;
    if (t >= solid && l >= solid && std::abs(r) >= solid && std::abs(b) >= solid) {
      light = 1;
      if (f.fn(i, j) > biome.threshold + 0.2) light = 2;
    }
    if (biome.block && biome.block->block_data) {
      biome.block->block_data->update(i, j, rand, r, b, br, t, tr, light, out.tileSink(), out.dataSink(),
                                      out.frontSink(), def, solid);
      out.flushFront();
    }
    return;
  }
  if (!content) return;
  auto it = content->blocksbyid.find(g);
  if (it == content->blocksbyid.end() || !it->second) return;
  out.setTile({i, j}, it->second->getSingleTileId(rand));
  out.setData({i, j}, it->second->id);
}

void MapGenerator::updateBackTile(int i, int j, const BiomeData& biome, const Fields& f,
                                  std::map<Vec2i, BlockData::CornerTile>& backtiles) const {
  MapLayers out;
  out.backtiles = &backtiles;
  backTileRule(i, j, rnd(SEED, i, j), biome, f, out);
}

void MapGenerator::updateFrontTile(int i, int j, const BiomeData& biome, const Noises& n, const Fields& f,
                                   TileIds& tiles, TileIds& datatiles, TileIds& fronttiles) const {
  MapLayers out;
  out.tiles = &tiles;
  out.datatiles = &datatiles;
  out.fronttiles = &fronttiles;
  frontTileRule(i, j, rnd(SEED, i, j), biome, ResourceDraws(biome), n, f, out);
}

void MapGenerator::addEntities(Vec2i cell, const BiomeData& biome, const MasterTemplateData* mt, const Noises& n,
                               std::vector<GeneratedEntity>& entities) const {
  const Vec2i base{cell.x * CELL, cell.y * CELL};
  auto belongs = [&](Vec2i p) {
    return base.x < p.x && p.x <= base.x + CELL && base.y < p.y && p.y <= base.y + CELL;
  };
  auto chosen = [&](Vec2i p, double probability) {
    return probability > 0.99 || double(rnd(SEED, p.x, p.y) % 100) < probability * 100;
  };
  if (mt) {
    const Vec2i m = cell.floorDiv(MasterTemplateData::kSize);
    for (const auto& [key, g] : mt->machines) {
      const Vec2i p{key.x + m.x * MASTER, key.y + m.y * MASTER};
      if (belongs(p) && chosen(p, g.probability)) entities.push_back({p, g.machine.data, g.getConf(), {}, {}});
    }
    for (const auto& [key, g] : mt->constructs) {
      const Vec2i p{key.x + m.x * MASTER, key.y + m.y * MASTER};
      if (belongs(p) && chosen(p, g.probability)) entities.push_back({p, g.construct.data, g.getConf(), {}, {}});
    }
    if (const ScenarioData* sc = content ? content->scenario : nullptr) {
      auto it = sc->location_map.find(m);
      if (it != sc->location_map.end() && it->second && it->second->master_template.data) return;
    }
  }
  const int64_t rx = rnd(SEED, base.x, base.y);
  const int64_t ry = rnd(SEED, int64_t(base.y) + 11, int64_t(base.x) + 13);
  for (size_t ni = 0; ni < biome.enemy_spawns.size(); ++ni) {
    const auto& sp = biome.enemy_spawns[ni];
    if (!(sp.frequency > 0)) continue;
    int attempts = int(std::min(double(kMaxSpawnAttempts), std::ceil(sp.frequency)));
    const bool dropLast = double(std::abs(rx % 101)) < (std::ceil(sp.frequency) - sp.frequency) * 100;
    const int64_t nn = int64_t(ni);
    for (int k = 0; k < attempts; ++k) {
      if (k == attempts - 1 && dropLast) break;
      const int x = base.x + int((rx + ((ry + k + nn * 10) % 13)) % 8);
      const int y = base.y + int((ry + ((rx + k) % 13)) % 8);
      if (getValue(x, y, n.noise) <= biome.threshold - 0.3 && y > 0 && sp.enemy.data)
        entities.push_back({{x, y}, sp.enemy.data, {}, {}, {}});
    }
  }
  if (biome.hazard.data && rx % 10 > 8 && base.y > 10)
    entities.push_back({{base.x + int(rx % 8), base.y + int(ry % 8)}, biome.hazard.data, {}, {}, {}});
}

template <class Layers>
void MapGenerator::templateRule(Vec2i coord, const MasterTemplateData::templateGenData& entry, const BiomeData& biome,
                                const ResourceDraws& draws, const Noises& n, const TileIds& modified_blocks, Fields& f,
                                Layers& out) const {
  const TemplateData* tpl = entry.template_name.data;
  if (!tpl) return;
  static_assert(CELL == TemplateData::kSize, "a template covers one cell");
  const int def = content ? content->defaultTile : -1;
  // Each cell is queued at most once: either for its stamp or for its saved change.
  std::array<Vec2i, CELL * CELL> queue;
  size_t queued = 0;
  // Each tile's draw rnd(SEED, x, y), its column's part mixed once (as in generate()).
  std::array<ProcGen::Column, CELL> columns;
  for (int c = 0; c < CELL; ++c) columns[size_t(c)] = ProcGen::Column(SEED, coord.x + c);
  for (int row = 0; row < CELL; ++row)
    for (int col = 0; col < CELL; ++col) {
      const Vec2i local{col, row};
      const int x = coord.x + col, y = coord.y + row;
      const Vec2i pos{x, y};
      const TemplateData::StampedCell stamp = tpl->stampedCell(local, entry.alignment);
      out.setAlign(pos, stamp.alignment);
      auto mod = modified_blocks.find(pos);
      const bool saved = mod != modified_blocks.end();
      const BlockData* front = stamp.front;
      if (front && !saved) {
        if (front->name == "generated") {
          if (f.inside(x, y)) f.frontGen[size_t(f.index(x, y))] = def;
          out.setAlign(pos, 0);
          queue[queued++] = pos;
        } else if (front->name == "default") {
          out.setAlign(pos, 0);
          queue[queued++] = pos;
        } else {
          out.setData(pos, front->id);
          if (f.inside(x, y)) f.frontGen[size_t(f.index(x, y))] = def;
          auto dt = [&](int a, int b) {
            const int* d = out.findData({a, b});
            return d ? *d : -1;
          };
          front->generate(x, y, columns[size_t(col)].at(y), dt(x, y - 1), dt(x - 1, y), dt(x - 1, y - 1), 0, out.tileSink(),
                          out.dataSink(), out.frontSink());
          out.flushFront();
        }
      }
      const BlockData* back = stamp.back;
      if (!back || back->name == "defaultBack" || back == tpl->defaultBack_data)
        backTileRule(x, y, columns[size_t(col)].at(y), biome, f, out);
      else
        out.setBack(pos, {back->getSingleTileId(rnd(0, x, y)), false, false});
      if (saved) {
        if (f.inside(x, y)) f.frontGen[size_t(f.index(x, y))] = mod->second;
        queue[queued++] = pos;
      }
    }
  for (size_t q = 0; q < queued; ++q) {
    const Vec2i p = queue[q];
    frontTileRule(p.x, p.y, columns[size_t(p.x - coord.x)].at(p.y), biome, draws, n, f, out);
  }
}

void MapGenerator::generateChunkFromTemplate(Vec2i coord, const MasterTemplateData::templateGenData& entry,
                                             const BiomeData& biome, Work& w) const {
  MapLayers out;
  out.tiles = &w.tiles;
  out.datatiles = &w.datatiles;
  out.fronttiles = &w.fronttiles;
  out.alignments = &w.alignments;
  out.backtiles = &w.backtiles;
  templateRule(coord, entry, biome, ResourceDraws(biome), w.noises, w.modified_blocks, w.fields, out);
}

MapGenerator::SavedChunk MapGenerator::decodeSaved(Vec2i chunkpos, const Json& saved, const Json& names) const {
  SavedChunk out;
  if (!saved.is_object()) {
    engine::Log::warn("Map generator: saved chunk " + where(chunkpos) + " is not a dictionary; ignored");
    return out;
  }
  // Entity states are copied out below; a copy recurses once per level.
  if (!engine::json::withinDepth(saved)) {
    engine::Log::warn("Map generator: saved chunk " + where(chunkpos) + " is nested deeper than " +
                      std::to_string(engine::json::kMaxDepth) + " levels; ignored");
    return out;
  }
  const Vec2i coord{chunkpos.x * CHUNK, chunkpos.y * CHUNK};
  const Json* blockTable = nameTable(names, "Block");
  const Json* systemTable = nameTable(names, "System");
  const Json* entityTable = nameTable(names, "Entity");
  auto tileOf = [&](int64_t p) { return Vec2i{coord.x + int(p % 16), coord.y + int(p / 16)}; };
  auto lookup = [&](std::string_view sys, std::string_view name) -> Record* {
    return content && content->find ? content->find(sys, name) : nullptr;
  };
  int bad = 0;
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    const std::string& key = it.key();
    if (key.empty() || key[0] != 'b') continue;
    int value = -1;
    const std::string rest = key.substr(1);
    if (!rest.empty()) {
      if (rest.size() > 9 || !std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        ++bad;
        continue;
      }
      const std::string* name = tableName(blockTable, std::stoll(rest));
      const auto* block = name ? dynamic_cast<const BlockData*>(lookup("Block", *name)) : nullptr;
      // A block of a package no longer enabled leaves its tiles as generated.
      if (!block) {
        ++bad;
        continue;
      }
      value = block->id;
    }
    if (!it->is_string()) {
      ++bad;
      continue;
    }
    auto bytes = engine::base64Decode(it->get_ref<const std::string&>());
    if (!bytes) {
      ++bad;
      continue;
    }
    for (unsigned char p : *bytes) out.modified[tileOf(p)] = value;
  }
  if (auto e = saved.find("e"); e != saved.end()) {
    if (!e->is_array()) ++bad;
    else
      for (const Json& entry : *e) {
        int64_t si, ri, oid, p;
        if (!entry.is_array() || entry.size() < 4 || !wholeNumber(entry[0], si) || !wholeNumber(entry[1], ri) ||
            !wholeNumber(entry[2], oid) || !wholeNumber(entry[3], p) || p < 0 || p > 255) {
          ++bad;
          continue;
        }
        const std::string* sys = tableName(systemTable, si);
        const std::string* rec = tableName(entityTable, ri);
        if (!sys || !rec) {
          ++bad;
          continue;
        }
        if (!content || !content->entitySystems.count(*sys)) {
          engine::Log::warn("Map generator: saved chunk " + where(chunkpos) + " names system \"" + *sys +
                            "\" for an entity; skipped");
          continue;
        }
        GeneratedEntity ge;
        ge.pos = tileOf(p);
        ge.data = lookup(*sys, *rec);
        ge.oid = oid;
        if (entry.size() > 4) ge.state = entry[4];
        out.entities.push_back(std::move(ge));
      }
  }
  if (auto d = saved.find("d"); d != saved.end()) {
    if (!d->is_object()) ++bad;
    else
      for (auto it = d->begin(); it != d->end(); ++it) {
        const auto* block = dynamic_cast<const BlockData*>(lookup("Block", it.key()));
        if (!block) continue;
        std::optional<std::string> bytes;
        if (it->is_string()) bytes = engine::base64Decode(it->get_ref<const std::string&>());
        if (!bytes) {
          ++bad;
          continue;
        }
        if (bytes->size() % 2) ++bad;  // the odd last byte is dropped
        std::vector<Vec2> pts;
        pts.reserve(bytes->size() / 2);
        for (size_t k = 0; k + 1 < bytes->size(); k += 2)
          pts.push_back({float(uint8_t((*bytes)[k]) + coord.x * 8.0), float(uint8_t((*bytes)[k + 1]) + coord.y * 8.0)});
        out.debris.emplace_back(block, std::move(pts));
      }
  }
  if (auto m = saved.find(""); m != saved.end()) {
    int64_t mask;
    if (wholeNumber(*m, mask) && mask >= 0 && mask <= 0xFFFF) out.darknessMask = int(mask);
    else ++bad;
  }
  if (bad)
    engine::Log::warn("Map generator: saved chunk " + where(chunkpos) + " has " + std::to_string(bad) +
                      " unreadable part(s); they were skipped");
  return out;
}

std::optional<GeneratedChunk> MapGenerator::generate(Vec2i chunkpos, const Json* saved, const Json& names,
                                                     bool host) const {
  if (std::abs(chunkpos.x) > kMaxChunkCoord || std::abs(chunkpos.y) > kMaxChunkCoord) {
    engine::Log::warn("Map generator: chunk " + where(chunkpos) + " lies beyond the world's edge; not generated");
    return std::nullopt;
  }
  const Vec2i coord{chunkpos.x * CHUNK, chunkpos.y * CHUNK};
  const BiomeData* biome = getBiome(coord);
  if (!biome) {
    engine::Log::warn("Map generator: no biome for chunk " + where(chunkpos) + "; it stays ungenerated");
    return std::nullopt;
  }
  const bool hasSaved = saved && !saved->is_null();
  SavedChunk sv;
  if (hasSaved) sv = decodeSaved(chunkpos, *saved, names);

  GeneratedChunk out;
  out.chunkpos = chunkpos;
  out.biome = biome;
  out.entities = std::move(sv.entities);
  const Noises noises = noisesFor(*biome);
  Fields fields;
  generateNoises(coord, *biome, noises, sv.modified, fields);
  GroundCellCache groundCells;
  supportGroundPieces(*biome, fields, groundCells);
  closeBackBelowSurface(coord, *biome, noises, fields, groundCells);
  GenLayers layers;
  layers.reset(fields.origin);
  const ResourceDraws draws(*biome);

  const Vec2i firstCell = coord.floorDiv(CELL);
  for (int ox = 0; ox < 2; ++ox)
    for (int oy = 0; oy < 2; ++oy) {
      const Vec2i area{coord.x + ox * CELL, coord.y + oy * CELL};
      const Vec2i cell{firstCell.x + ox, firstCell.y + oy};
      const MasterTemplateData* mt = getMasterTemplate(cell, *biome);
      const MasterTemplateData::templateGenData* entry = nullptr;
      if (mt) {
        auto it = mt->chunks.find(cell.floorMod(MasterTemplateData::kSize));
        if (it != mt->chunks.end()) entry = &it->second;
      }
      if (entry) {
        templateRule(area, *entry, *biome, draws, noises, sv.modified, fields, layers);
      } else {
        // Each tile's draw is rnd(SEED, x, y), its column's part mixed once.
        std::array<ProcGen::Column, CELL> columns;
        for (int c = 0; c < CELL; ++c) columns[size_t(c)] = ProcGen::Column(SEED, area.x + c);
        for (int y = area.y; y < area.y + CELL; ++y)
          for (int x = area.x; x < area.x + CELL; ++x) {
            // Open air without a back wall needs neither rule, nor its random draw. A tile of
            // the chunk always lies inside its fields.
            const size_t k = size_t(fields.index(x, y));
            if (fields.backGen[k] == kNoEntry && fields.frontGen[k] == kNoEntry) continue;
            const int rand = columns[size_t(x - area.x)].at(y);
            backTileRule(x, y, rand, *biome, fields, layers);
            // An open or emptied tile has no front rule to run (its first test).
            if (const int g = fields.frontGen[k]; g != kNoEntry && g != -1)
              frontTileRule(x, y, rand, *biome, draws, noises, fields, layers);
          }
      }
      if (!hasSaved && host) addEntities(cell, *biome, mt, noises, out.entities);
    }

  // A cell the player emptied stays empty: a rule of a neighbouring cell (a stalagmite
  // growing up from the floor) may have written into it.
  for (const auto& [p, id] : sv.modified)
    if (id < 0) layers.clearFront(p);

  const int r1 = rnd(SEED, chunkpos.x, chunkpos.y);
  const int r2 = rnd(SEED, int64_t(chunkpos.y) - 100, int64_t(chunkpos.x) + 100);
  out.lightColor = biome->light_color;
  out.lightPos = {(chunkpos.x + 1 - r1 % 2) * CHUNK, (chunkpos.y + 1 - r2 % 2) * CHUNK};

  out.ldarkness.reserve(16);
  out.darkness.reserve(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (!hasSaved || !sv.darknessMask || (*sv.darknessMask >> (i + 4 * j)) & 1) out.ldarkness.push_back({i, j});
      const Vec2i b{coord.x + 4 * i, coord.y + 4 * j};
      static constexpr int kProbe[8][2] = {{0, 0}, {3, 3}, {0, 3}, {3, 0}, {-1, -1}, {4, 4}, {-1, 4}, {4, -1}};
      // Every probe lies inside the fields.
      bool dark = true;
      for (auto& o : kProbe) dark = dark && fields.backGen[size_t(fields.index(b.x + o[0], b.y + o[1]))] != kNoEntry;
      if (dark) out.darkness.push_back({i, j});
    }

  // The bulk arrays list a layer's cells of the chunk in the order of a map keyed by
  // position (x, then y): the order the tile layers and the golden chunk hashes have always seen.
  // Offsets within the chunk are 0..15, so the packed position needs no masking. Which tiles
  // hold an entry follows the terrain, so every tile is written and the end only moves on
  // past the ones that do (no branch to mispredict).
  auto bulk = [&](const auto& layer, std::vector<int32_t>& dst, auto&& value) {
    std::array<int32_t, 3 * CHUNK * CHUNK> cells;
    int32_t* cell = cells.data();
    for (int dx = 0; dx < CHUNK; ++dx)
      for (int dy = 0; dy < CHUNK; ++dy) {
        const size_t slot = GenLayers::Layer<int>::slotOf(dx + 1, dy + 1);
        cell[0] = int32_t(dx + dy * 65536);
        cell[1] = value(slot, layer.valueAt(slot));
        cell[2] = 0;
        cell += 3 * size_t(layer.has(slot));
      }
    dst.assign(cells.data(), cell);
  };
  bulk(layers.data(), out.tilemapdata, [](size_t, int id) { return int32_t(id); });
  bulk(layers.front(), out.tilemapfront, [](size_t, int id) { return int32_t(id); });
  bulk(layers.tiles(), out.tilemap, [&](size_t slot, int id) {
    const int code = layers.aligns().has(slot) ? layers.aligns().valueAt(slot) : 0;
    return packTile(id, code & 1, code & 2, code & 4);
  });
  bulk(layers.back(), out.tilemapback,
       [](size_t, const BlockData::CornerTile& c) { return packTile(c.tile, c.flipX, c.flipY, false); });

  if (content && content->water) {
    // Filled in key order, so each cell goes in at the end of the map.
    // A tile of the chunk lies inside the fields and the layers: read by index.
    const double below = biome->water_threshold - 0.6;
    for (int x = coord.x; x < coord.x + CHUNK; ++x)
      for (int y = std::max(coord.y, 11); y < coord.y + CHUNK; ++y) {
        const double fnv = fields.front[size_t(fields.index(x, y))];
        if (!(fnv < below && fnv > -1)) continue;
        const int* dt = layers.data().at(GenLayers::Layer<int>::slotOf(x - fields.origin.x, y - fields.origin.y));
        if (dt && *dt >= content->firstSolidTileId) continue;
        out.cells.emplace_hint(out.cells.end(), Vec2i{x, y}, WaterCell{});
      }
  }
  if (layers.data().hasOverflow()) {
    out.datatiles.reserve(layers.data().size());
    layers.data().forEach([&](Vec2i p, int id) { out.datatiles.append(p, id); });
  } else {
    // The same listing (x, then y), gathered without a branch per tile as above.
    std::array<ChunkTileIds::Entry, GenLayers::W * GenLayers::W> entries;
    ChunkTileIds::Entry* e = entries.data();
    for (int dx = 0; dx < GenLayers::W; ++dx)
      for (int dy = 0; dy < GenLayers::W; ++dy) {
        const size_t slot = GenLayers::Layer<int>::slotOf(dx, dy);
        *e = {Vec2i{fields.origin.x + dx, fields.origin.y + dy}, layers.data().valueAt(slot)};
        e += size_t(layers.data().has(slot));
      }
    out.datatiles.append(entries.data(), e);
  }
  out.modified = std::move(sv.modified);
  out.debris = std::move(sv.debris);
  return out;
}

void MapGenerator::generateChunk(const Json& input) {
  if (!input.is_array() || input.size() < 4 || !input[0].is_array() || input[0].size() < 2) {
    engine::Log::warn("Map generator: a chunk request without a position was ignored");
    return;
  }
  int64_t cx, cy;
  if (!wholeNumber(input[0][0], cx) || !wholeNumber(input[0][1], cy) || std::abs(cx) > kMaxChunkCoord ||
      std::abs(cy) > kMaxChunkCoord) {
    engine::Log::warn("Map generator: a chunk request with a bad position was ignored");
    return;
  }
  const Vec2i pos{int(cx), int(cy)};
  auto result = generate(pos, input[1].is_null() ? nullptr : &input[1], input[2], input[3].is_boolean() && input[3].get<bool>());
  if (!result) return;
  auto shared = std::make_shared<GeneratedChunk>(std::move(*result));
  if (postToMainThread) postToMainThread([this, pos, shared] { onGenerateCompleted.emit(pos, shared); });
  else onGenerateCompleted.emit(pos, shared);
}

namespace {
Json vec(Vec2i v) { return Json::array({v.x, v.y}); }
Json recordName(const Record* r) { return r ? Json(r->pan.empty() ? r->name : r->pan) : Json(nullptr); }
}  // namespace

Json GeneratedChunk::toJson() const {
  Json j = Json::object();
  Json dt = Json::array();
  for (auto& [p, id] : datatiles) dt.push_back(Json::array({p.x, p.y, id}));
  j["datatiles"] = std::move(dt);
  j["tilemapdata"] = tilemapdata;
  j["tilemap"] = tilemap;
  j["tilemapfront"] = tilemapfront;
  j["tilemapback"] = tilemapback;
  j["light"] = Json{{"color", Json::array({lightColor.r, lightColor.g, lightColor.b, lightColor.a})}, {"pos", vec(lightPos)}};
  Json ents = Json::array();
  for (const auto& e : entities) {
    Json o{{"pos", vec(e.pos)}, {"data", recordName(e.data)}};
    if (e.conf) o["conf"] = *e.conf;
    if (e.oid) o["oid"] = *e.oid;
    if (e.state) o["state"] = *e.state;
    ents.push_back(std::move(o));
  }
  j["entities"] = std::move(ents);
  Json deb = Json::object();
  for (const auto& [b, pts] : debris) {
    Json& list = deb[recordName(b).get<std::string>()];
    if (!list.is_array()) list = Json::array();
    for (Vec2 p : pts) list.push_back(Json::array({p.x, p.y}));
  }
  j["debris"] = std::move(deb);
  Json cs = Json::array();
  // A whole flow (always 0 when generated) is written as an integer, as it always was.
  for (auto& [p, c] : cells)
    cs.push_back(Json::array({p.x, p.y, c.amount, c.fell, c.flow == 0 ? Json(0) : Json(c.flow)}));
  j["cells"] = std::move(cs);
  Json mod = Json::array();
  for (auto& [p, v] : modified) mod.push_back(Json::array({p.x, p.y, v}));
  j["modified"] = std::move(mod);
  Json dk = Json::array(), ldk = Json::array();
  for (Vec2i c : darkness) dk.push_back(vec(c));
  for (Vec2i c : ldarkness) ldk.push_back(vec(c));
  j["darkness"] = std::move(dk);
  j["ldarkness"] = std::move(ldk);
  j["biome"] = recordName(biome);
  return j;
}

}  // namespace game
