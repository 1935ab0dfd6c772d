/*
 * Chooses which tile of a block to draw in a cell. postLoad sorts the tiles into buckets, one per
 * fit and light level, and sets the flags that tell which fits the block offers; the pickers and
 * the generators read both, so it must run first and again after the tiles change. generate,
 * update and generateCorner write their choices into the containers passed in, while
 * addBlocksToMap paints a finished set of blocks onto tile layers.
 */
#include "game/content/BlockData.h"

#include "game/content/TileSink.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/render/TileLayer.h"
#include "engine/render/TileSet.h"
#include "game/content/ProcGen.h"
#include "game/content/SheetData.h"

namespace game {

namespace {
// The position in this list is the fit number used in bucket arithmetic, so the order must match
// the FIT_ constants: "tl" is 3, and the empty string is the plain fit.
constexpr std::array<std::string_view, BlockData::FITCOUNT> kFits = {"",  "l", "r",  "tl", "tr", "bl", "br",
                                                                     "s", "yb", "yt", "c1", "c2", "c3", "c4"};
}

void BlockData::tileData::postLoad() {
  // The light level becomes part of a bucket index, so it has to stay within the three levels.
  light = std::clamp(light, 0, 2);
  animlength = std::clamp(animlength, 0, 8);
}

Json BlockData::tileData::get_tooltips() {
  return Json{{"spos", "Sprite position on sprite sheet."},
              {"fit", "Determines the block allignment related to other blocks."},
              {"light", "Darkness value of the block."},
              {"animlength", "Animation length for animated tiles in frames."},
              {"extend", "Extend for bigger tiles. x - right, y - up, x - down."}};
}

int BlockData::fitIndex(std::string_view fit) {
  for (int i = 0; i < FITCOUNT; ++i)
    if (kFits[size_t(i)] == fit) return i;
  return -1;
}

// The list holds positions in tiles, not tile ids. The pointer leads into the block's own buckets,
// whose contents change at the next postLoad. An unknown fit gives null, a known one without tiles
// an empty list.
const std::vector<int>* BlockData::getTileList(std::string_view fit, int light) const {
  int f = fitIndex(fit);
  if (f < 0) return nullptr;
  return &tts[size_t(std::clamp(light, 0, 2) * FITCOUNT + f)];
}

void BlockData::postLoad() {
  // Emptied first, so that running this again after an edit does not list tiles twice.
  for (auto& b : tts) b.clear();
  extendsRight = false;
  for (size_t k = 0; k < tiles.size(); ++k) {
    tileData& t = tiles[k];
    t.postLoad();
    // Tested before the fit, so a tile with an unknown fit still marks the block as extending
    // although it enters no bucket.
    if (t.extendX() > 0) extendsRight = true;
    int f = fitIndex(t.fit);
    if (f < 0) continue;
    tts[size_t(t.light * FITCOUNT + f)].push_back(int(k));
  }
  // The flags look at light 0 only. pickDown ends its search at that level, so a set flag
  // guarantees that it finds a tile at any light. Fits made of several pieces count only when
  // every piece is there.
  hasDefaultTiles = !tts[FIT_PLAIN].empty();
  hasLeftRightTiles = !tts[FIT_L].empty() && !tts[FIT_R].empty();
  hasSquareTiles = !tts[FIT_TL].empty() && !tts[FIT_TR].empty() && !tts[FIT_BL].empty() && !tts[FIT_BR].empty();
  hasTopTiles = !tts[FIT_YT].empty();
  hasBottomTiles = !tts[FIT_YB].empty();
  hasSpecialTiles = !tts[FIT_S].empty();
}

// The lookup is not used: the icon sheet's link must already be resolved when this runs, or the
// block gets no icon.
void BlockData::connectWith(const RecordLookup&) {
  iconAtlas = {};
  if (icon && icon_sheet.data) iconAtlas = icon_sheet.data->getTileAtlas(icon->spos);
}

Json BlockData::get_tooltips() {
  return Json{{"collider", "If checked, the block is solid."},
              {"aligns", "If checked, the block aligns with chunk rotation and flip."},
              {"broken", "Broken block that falls down when this block is destroyed."},
              {"drop_chance", "Change that this block will drop a resouce or a broken block."},
              {"special", "Custom scripted effect of this block."},
              {"direction", "Used for directional special effects, currently explode."},
              {"drop_table", "If defined, resource drops are chosen from this table."}};
}

std::string BlockData::getDisplayName() { return displayNameOf(name); }

// Prefers the block's own light 0 tile, and falls back to the icon when tiles are not allowed,
// there is no tile set, or the set has no texture for that tile.
engine::TextureRegion BlockData::getPrevewTexture(const engine::TileSet* tileset, bool allowTile) const {
  int tile = getSingleTileId(0);
  if (tile >= 0 && allowTile && tileset)
    if (const engine::TileDef* t = tileset->tile(tile); t && t->texture) return {t->texture, t->region};
  return iconAtlas;
}

// Returns a tile id, or -1 for an empty or invalid bucket. With three tiles, rand 7 takes position
// 1, and rand -1 gives remainder -1, moved up to 2.
int BlockData::pick(int bucket, int rand) const {
  if (bucket < 0 || bucket >= BUCKETCOUNT) return -1;
  const auto& b = tts[size_t(bucket)];
  if (b.empty()) return -1;
  // Callers pass non-negative numbers; a negative one still lands inside the bucket.
  // Many buckets hold one tile, and a division is slow next to the rest of a tile rule.
  const int n = int(b.size());
  int k = 0;
  if (n > 1) {
    k = rand % n;
    if (k < 0) k += n;
  }
  int idx = b[size_t(k)];
  // A position past the end, left from before tiles got shorter, gives -1 as well.
  return idx >= 0 && idx < int(tiles.size()) ? tiles[size_t(idx)].id : -1;
}

// Chooses a tile without looking at neighbours. One random number in seven shows a special tile,
// such as 8, since 8 % 7 is 1. Only the bucket of the given light is tried, unlike in pickDown.
int BlockData::getSingleTileId(int rand, int light) const {
  int base = std::clamp(light, 0, 2) * FITCOUNT;
  if (hasDefaultTiles) {
    if (hasSpecialTiles && rand % 7 == 1) return pick(base + FIT_S, rand);
    return pick(base + FIT_PLAIN, rand);
  }
  if (hasTopTiles) return pick(base + FIT_YT, rand);
  if (hasBottomTiles) return pick(base + FIT_YB, rand);
  return -1;
}

// Searches from light 0 upward, so an id found in several buckets reports the darkness level with
// the lowest number; -1 if no bucket holds it.
int BlockData::getTTSBucket(int tileId) const {
  for (int b = 0; b < BUCKETCOUNT; ++b)
    for (int idx : tts[size_t(b)])
      if (idx >= 0 && size_t(idx) < tiles.size() && tiles[size_t(idx)].id == tileId) return b;
  return -1;
}

// Each step back by FITCOUNT keeps the fit and lowers the light by one. A negative bucket, such as
// the -1 of getTTSBucket, skips the loop and gets a single tile.
int BlockData::getTileIdFromBucket(int bucket, int rand) const {
  if (bucket >= BUCKETCOUNT) return getSingleTileId(rand);
  for (int b = bucket; b >= 0; b -= FITCOUNT)
    if (!tts[size_t(b)].empty()) return pick(b, rand);
  return getSingleTileId(rand);
}

// Same descent as getTileIdFromBucket, but without the change to another fit: -1 when no light
// level has this one.
int BlockData::pickDown(int base, int fit, int rand) const {
  for (int b = base + fit; b >= 0; b -= FITCOUNT)
    if (!tts[size_t(b)].empty()) return pick(b, rand);
  return -1;
}

// Tries the larger shapes first and returns true once something is written. pt, pl and ptl are the
// neighbours above, left and above left; a shape of several cells needs them to hold this block's
// negated id. The parameter tiles hides the member of the same name.
template <class Ids>
bool BlockData::generate(int i, int j, int rand, int pt, int pl, int ptl, int light, Ids& tiles, Ids& datatiles,
                         Ids& fronttiles) const {
  int base = std::clamp(light, 0, 2) * FITCOUNT;
  auto p = [&](int fit) { return pickDown(base, fit, rand); };
  if (hasTopTiles) {
    fronttiles[{i, j}] = p(FIT_YT);
    return true;
  }
  if (hasBottomTiles) {
    fronttiles[{i, j}] = p(FIT_YB);
    return true;
  }
  if (hasSquareTiles && rand % 2 == 0 && pt == -id && pl == -id && ptl == -id) {
    // The shape reaches back over neighbours: from cell (5, 5) it covers (4, 4), (5, 4), (4, 5)
    // and (5, 5), replacing what the maps held there.
    for (Vec2i c : {Vec2i{i - 1, j - 1}, Vec2i{i, j - 1}, Vec2i{i - 1, j}, Vec2i{i, j}}) datatiles[c] = id;
    tiles[{i - 1, j - 1}] = p(FIT_TL);
    tiles[{i, j - 1}] = p(FIT_TR);
    tiles[{i - 1, j}] = p(FIT_BL);
    tiles[{i, j}] = p(FIT_BR);
    return true;
  }
  if (hasLeftRightTiles && rand % 3 == 0 && pl == -id) {
    datatiles[{i - 1, j}] = id;
    datatiles[{i, j}] = id;
    tiles[{i - 1, j}] = p(FIT_L);
    tiles[{i, j}] = p(FIT_R);
    return true;
  }
  if (hasSpecialTiles && rand % 7 == 0) {
    tiles[{i, j}] = p(FIT_S);
    return true;
  }
  if (hasDefaultTiles) {
    tiles[{i, j}] = p(FIT_PLAIN);
    return true;
  }
  return false;
}

// Works forward, to the right and below, where generate reaches back. def is the value a neighbour
// must hold to join a larger shape; values from solid upward count as solid. A false result lets
// the next candidate block try this cell.
template <class Ids>
bool BlockData::update(int i, int j, int rand, int r, int b, int br, int t, int tr, int light, Ids& tiles,
                       Ids& datatiles, Ids& fronttiles, int def, int solid) const {
  int base = std::clamp(light, 0, 2) * FITCOUNT;
  // Without a plain tile at light 1 the block is drawn with its light 0 tiles at every light.
  if (tts[FITCOUNT + FIT_PLAIN].empty()) base = 0;
  auto p = [&](int fit, int rnd) { return pickDown(base, fit, rnd); };
  // Decorations stand on (or hang from) this cell; the cell itself stays open for the
  // next candidate block.
  auto decoration = [&](int fit, int dy, int side, int diag) {
    // A decoration wider than one cell needs solid ground under its right part too.
    if (extendsRight && r < solid) return false;
    fronttiles[{i, j + dy}] = p(fit, rand);
    datatiles[{i, j + dy}] = id;
    // The right neighbour gets one as well if it is solid and the cell next to the decoration is
    // open. The shifted random number can pick a different tile.
    if (diag < solid && r >= solid && !extendsRight) {
      fronttiles[{i + 1, j + dy}] = p(fit, rand + 3);
      datatiles[{i + 1, j + dy}] = id;
    }
    (void)side;
    return false;
  };
  if (hasTopTiles && t < solid) return decoration(FIT_YT, -1, t, tr);
  if (hasBottomTiles && b < solid) return decoration(FIT_YB, 1, b, br);
  // Remainders 7 to 12 allow the square and 0 to 3 the pair further down, so the two never
  // compete. For rand 14 the remainder is 1: a pair if the right cell fits, otherwise a special
  // tile, as 14 % 7 is 0.
  if (hasSquareTiles && rand % 13 > 6 && r == def && b == def && br == def) {
    tiles[{i, j}] = p(FIT_TL, rand);
    tiles[{i + 1, j}] = p(FIT_TR, rand);
    tiles[{i, j + 1}] = p(FIT_BL, rand);
    tiles[{i + 1, j + 1}] = p(FIT_BR, rand);
    for (Vec2i c : {Vec2i{i, j}, Vec2i{i + 1, j}, Vec2i{i, j + 1}, Vec2i{i + 1, j + 1}}) datatiles[c] = id;
    return true;
  }
  if (hasLeftRightTiles && rand % 13 < 4 && r == def) {
    tiles[{i, j}] = p(FIT_L, rand);
    tiles[{i + 1, j}] = p(FIT_R, rand);
    datatiles[{i, j}] = id;
    datatiles[{i + 1, j}] = id;
    return true;
  }
  if (hasSpecialTiles && rand % 7 == 0) {
    tiles[{i, j}] = p(FIT_S, rand);
    datatiles[{i, j}] = id;
    return true;
  }
  // The last resort. Tiles reaching to the right go to the front layer, as they do in
  // addBlocksToMap.
  if (hasDefaultTiles) {
    (extendsRight ? fronttiles : tiles)[{i, j}] = p(FIT_PLAIN, rand);
    datatiles[{i, j}] = id;
    return true;
  }
  return false;
}

// Places one edge piece next to cells that hold test, checking above, below, left, then right.
// Only light 0 buckets are used. The result is true when a piece was written.
template <class Corners>
bool BlockData::generateCorner(int i, int j, bool flip, int test, int rand, int t, int b, int l, int r,
                               Corners& tiles) const {
  bool c1 = !tts[FIT_C1].empty(), c2 = !tts[FIT_C2].empty(), c3 = !tts[FIT_C3].empty(), c4 = !tts[FIT_C4].empty();
  auto put = [&](Vec2i at, int fit, bool fx, bool fy) {
    tiles[at] = CornerTile{pick(fit, rand), fx, fy};
    return true;
  };
  if (t == test && c1 && c2) {
    // With a match above and on just one side, the piece stays in this cell and is mirrored
    // towards that side. Otherwise the other piece goes into the matching cell above.
    if (l != test && r == test) return put({i, j}, FIT_C2, flip, !flip);
    if (l == test && r != test) return put({i, j}, FIT_C2, !flip, !flip);
    return put({i, j - 1}, FIT_C1, rand % 3 == 0, flip);
  }
  if (b == test && c1 && c2) {
    if (l != test && r == test) return put({i, j}, FIT_C2, flip, flip);
    if (l == test && r != test) return put({i, j}, FIT_C2, !flip, flip);
    return put({i, j + 1}, FIT_C1, rand % 3 == 0, !flip);
  }
  if (c3 && l == test) return put({i - 1, j}, FIT_C3, flip, flip);
  if (c3 && r == test) return put({i + 1, j}, FIT_C3, !flip, flip);
  // Rare loose piece: rand 33 passes and is flipped both ways, since 33 % 3 is 0 and 33 % 5 is 3;
  // rand 22 passes unflipped.
  if (rand % 11 == 0 && c4) return put({i, j}, FIT_C4, rand % 3 == 0, rand % 5 > 2);
  return false;
}

// The template bodies live in this source file, so every container type that callers use needs its
// own instantiation here, or the program does not link.
template bool BlockData::generate(int, int, int, int, int, int, int, TileIds&, TileIds&, TileIds&) const;
template bool BlockData::generate(int, int, int, int, int, int, int, TileSink<int>&, TileSink<int>&,
                                  TileSink<int>&) const;
template bool BlockData::update(int, int, int, int, int, int, int, int, int, TileIds&, TileIds&, TileIds&, int,
                                int) const;
template bool BlockData::update(int, int, int, int, int, int, int, int, int, TileSink<int>&, TileSink<int>&,
                                TileSink<int>&, int, int) const;
template bool BlockData::generateCorner(int, int, bool, int, int, int, int, int, int,
                                        std::map<Vec2i, CornerTile>&) const;
template bool BlockData::generateCorner(int, int, bool, int, int, int, int, int, int,
                                        TileSink<CornerTile>&) const;

int BlockData::combineAlignments(int code1, int code2) {
  bool fx = isAlignmentFlippedX(code1) != isAlignmentFlippedX(code2);
  bool fy = isAlignmentFlippedY(code1) != isAlignmentFlippedY(code2);
  bool tr = isAlignmentTransposed(code1) != isAlignmentTransposed(code2);
  if (isAlignmentTransposed(code1) && isAlignmentTransposed(code2)) {
    fx = !fx;
    fy = !fy;
  }
  return encodeAlignment(fx, fy, tr);
}

// A single block fills just its start cell and has no back blocks, so that argument stays
// untouched.
void BlockData::getAllBlocks(Vec2i startPos, int alignment, TileBlocks& blocks, TileBlocks&,
                             TileAlignments& alignments) const {
  blocks[startPos] = this;
  alignments[startPos] = alignment;
}

void BlockData::addBlocksToMap(engine::TileCells* dataMap, engine::TileCells* map, engine::TileCells* frontMap,
                               engine::TileCells* backMap, const TileBlocks& blocks, const TileBlocks& backs,
                               const TileAlignments& alignments) {
  for (const auto& [pos, block] : blocks) {
    // A null block means erase: the cell is emptied on each layer given, except the back layer.
    if (!block) {
      for (engine::TileCells* l : {frontMap, map, dataMap})
        if (l) l->setCell(pos, -1);
      continue;
    }
    int tile = block->getSingleTileId(ProcGen::getRandom(0, int64_t(pos.x), int64_t(pos.y)));
    auto found = alignments.find(pos);
    // A position without an entry in alignments uses code 0.
    int code = found == alignments.end() ? 0 : found->second;
    bool fx = isAlignmentFlippedX(code), fy = isAlignmentFlippedY(code), tr = isAlignmentTransposed(code);
    // Decorations and tiles reaching to the right go in front; without a front layer they share
    // the main one.
    bool front = frontMap && (block->hasTopTiles || block->hasBottomTiles || block->extendsRight);
    engine::TileCells* target = front ? frontMap : map;
    if (target) target->setCell(pos, tile, fx, fy, tr);
    else engine::Log::warn("addBlocksToMap: no main layer for block \"" + block->name + "\"; cell skipped");
    // This layer stores block ids, while the others store tile ids.
    if (dataMap) dataMap->setCell(pos, block->id);
  }
  // Checked after the main loop, so the blocks themselves are already painted when this returns.
  if (!backs.empty() && !backMap) {
    engine::Log::warn("addBlocksToMap: back blocks given without a back layer; skipped");
    return;
  }
  for (const auto& [pos, back] : backs)
    backMap->setCell(pos, back ? back->getSingleTileId(ProcGen::getRandom(0, int64_t(pos.x), int64_t(pos.y))) : -1);
}

}  // namespace game
