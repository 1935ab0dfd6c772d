#pragma once
// One kind of tile: rock, ore, soil, a built wall, a plant. Besides its stored fields the
// record sorts its tile pictures into fit buckets (role x light level); the tile-choice
// operations below pick pictures from those buckets for the generator, for lone tiles,
// for back-wall corners and for stamping into tile layers.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Numbers.h"
#include "engine/render/Texture.h"
#include "game/content/Record.h"

namespace engine {
class TileCells;
class TileSet;
}  // namespace engine

namespace game {

struct SheetData;

struct BlockData;
// Caller-owned maps keyed by tile position (y grows downward).
using TileBlocks = std::map<Vec2i, const BlockData*>;
using TileAlignments = std::map<Vec2i, int>;
using TileIds = std::map<Vec2i, int>;

struct BlockData : RecordT<BlockData> {
  static constexpr std::string_view kSystem = "Block";
  static constexpr int FITCOUNT = 14;
  static constexpr int LIGHTLEVELS = 3;
  static constexpr int BUCKETCOUNT = FITCOUNT * LIGHTLEVELS;
  enum Fit { FIT_PLAIN, FIT_L, FIT_R, FIT_TL, FIT_TR, FIT_BL, FIT_BR, FIT_S, FIT_YB, FIT_YT, FIT_C1, FIT_C2, FIT_C3, FIT_C4 };

  struct tileData {
    Vec2 spos;
    std::string fit;
    int light = 0;
    int animlength = 0;
    std::vector<int> extend{0, 0, 0};  // x right, y up, z down
    int id = -1;                       // picture id in the visual tile set, never stored

    template <class V>
    void fields(V& v) {
      v.field("spos", spos);
      v.field("fit", fit, Hint::choice({"", "l", "r", "tl", "tr", "bl", "br", "s", "yb", "yt", "c1", "c2", "c3", "c4"}));
      v.field("light", light, Hint::range(0, 2));
      v.field("animlength", animlength, Hint::range(0, 8));
      v.field("extend", extend);
    }
    void postLoad();
    Vec2i cell() const {
      return {engine::clampToInt(spos.x, -engine::kMaxPixelCoord, engine::kMaxPixelCoord),
              engine::clampToInt(spos.y, -engine::kMaxPixelCoord, engine::kMaxPixelCoord)};
    }
    // Extension components, 0 when missing or negative.
    int extendX() const { return ext(0); }
    int extendY() const { return ext(1); }
    int extendZ() const { return ext(2); }
    bool isExtended() const { return extendX() || extendY() || extendZ(); }
    bool isCorner() const { return fit == "c1" || fit == "c2" || fit == "c3" || fit == "c4"; }
    static Json get_tooltips();

   private:
    int ext(size_t i) const { return i < extend.size() && extend[i] > 0 ? extend[i] : 0; }
  };

  struct iconData {
    Vec2 spos;
    template <class V>
    void fields(V& v) { v.field("spos", spos); }
  };

  struct dropTableData {
    Link<const BlockData> block;
    int count = 1;
    template <class V>
    void fields(V& v) {
      v.field("block", block, Hint::link("Block"));
      v.field("count", count);
    }
  };

  using type_tiles = tileData;
  using type_icon = iconData;
  using type_small_icons = iconData;
  using type_drop_table = dropTableData;

  // A back-wall corner piece: picture and flips.
  struct CornerTile {
    int tile = -1;
    bool flipX = false, flipY = false;
    bool operator==(const CornerTile&) const = default;
  };

  std::string title;
  std::string category;
  bool collider = false;
  bool aligns = false;
  Link<const BlockData> broken;
  double drop_chance = 0;
  std::string special;
  Link<const Record> special_sound;
  Link<const Record> special_explosion;
  Link<const Record> special_enemy;
  Vec2 direction;
  std::vector<dropTableData> drop_table;
  int value = 1;
  Link<const Record> stat;
  Link<SheetData> sheet{"tileset"};
  Link<SheetData> icon_sheet{"icons"};
  std::string message;
  int hardness = 0;
  std::optional<iconData> icon;
  std::vector<iconData> small_icons;
  std::vector<tileData> tiles;

  template <class V>
  void fields(V& v) {
    v.field("title", title);
    v.field("category", category);
    v.field("collider", collider);
    v.field("aligns", aligns);
    v.field("broken", broken, Hint::link("Block"));
    v.field("drop_chance", drop_chance, Hint::range(0, 1, 0.1));
    v.field("special", special, Hint::choice({"", "explode", "fall", "damage", "proximity", "spawn"}));
    v.field("special_sound", special_sound, Hint::link("Sound"));
    v.field("special_explosion", special_explosion, Hint::link("Explosion"));
    v.field("special_enemy", special_enemy, Hint::link("Enemy"));
    v.field("direction", direction);
    v.field("drop_table", drop_table);
    v.field("value", value);
    v.field("stat", stat, Hint::link("Stat"));
    v.field("sheet", sheet, Hint::link("Spritesheet"));
    v.field("icon_sheet", icon_sheet, Hint::link("Spritesheet"));
    v.field("message", message);
    v.field("hardness", hardness);
    v.field("icon", icon);
    v.field("small_icons", small_icons);
    v.field("tiles", tiles);
  }

  // Working members.
  int id = -1;  // block id, set when the data tile set is built
  std::array<std::vector<int>, BUCKETCOUNT> tts;  // indices into `tiles`, stored order
  bool hasDefaultTiles = false;
  bool hasLeftRightTiles = false;
  bool hasSquareTiles = false;
  bool hasTopTiles = false;
  bool hasBottomTiles = false;
  bool hasSpecialTiles = false;
  bool extendsRight = false;
  engine::TextureRegion iconAtlas;  // the icon cut from the icon sheet, set when linking

  // Record operations.
  void postLoad() override;
  void connectWith(const RecordLookup& find) override;
  Json get_tooltips() override;
  std::string getDisplayName() override;
  // The picture of the tile chosen for random value 0, else the icon.
  engine::TextureRegion getPrevewTexture(const engine::TileSet* tileset, bool allowTile = true) const;

  // Fit index of a fit text, -1 when the text is no fit.
  static int fitIndex(std::string_view fit);
  // The bucket of that fit and light level (clamped into 0..2); null for no fit.
  const std::vector<int>* getTileList(std::string_view fit, int light) const;
  // Tile id of entry rand mod n of bucket `bucket`; -1 for an empty or unknown bucket.
  int pick(int bucket, int rand) const;

  // Tile choice; all return tile ids of the visual tile set.
  int getSingleTileId(int rand, int light = 0) const;
  int getTTSBucket(int tileId) const;
  int getTileIdFromBucket(int bucket, int rand) const;
  // The rules below write into `Ids` (TileIds, or the generator's TileSink<int>) and
  // `Corners` (a map of CornerTile or TileSink<CornerTile>); both are instantiated in the .cpp.
  // First pass for a cell stamped from a template; false when nothing was written.
  template <class Ids>
  bool generate(int i, int j, int rand, int pt, int pl, int ptl, int light, Ids& tiles, Ids& datatiles,
                Ids& fronttiles) const;
  // Second pass for a generated cell; true when (i, j) is settled. `def` is the default
  // tile id and `solid` the first solid id of the current data tile set.
  template <class Ids>
  bool update(int i, int j, int rand, int r, int b, int br, int t, int tr, int light, Ids& tiles, Ids& datatiles,
              Ids& fronttiles, int def, int solid) const;
  // Back-wall decoration; true when something was written.
  template <class Corners>
  bool generateCorner(int i, int j, bool flip, int test, int rand, int t, int b, int l, int r, Corners& tiles) const;

  // Alignment codes: 1 flip x, 2 flip y, 4 transpose.
  static int encodeAlignment(bool flipx, bool flipy, bool transpose) {
    return (flipx ? 1 : 0) + (flipy ? 2 : 0) + (transpose ? 4 : 0);
  }
  static bool isAlignmentFlippedX(int code) { return code & 1; }
  static bool isAlignmentFlippedY(int code) { return code & 2; }
  static bool isAlignmentTransposed(int code) { return code & 4; }
  static int combineAlignments(int code1, int code2);

  // The block as a one-cell stamp.
  void getAllBlocks(Vec2i startPos, int alignment, TileBlocks& blocks, TileBlocks& backs,
                    TileAlignments& alignments) const;
  // Writes stamped blocks into layers; data, front and back layers may be null.
  static void addBlocksToMap(engine::TileCells* dataMap, engine::TileCells* map, engine::TileCells* frontMap,
                             engine::TileCells* backMap, const TileBlocks& blocks, const TileBlocks& backs,
                             const TileAlignments& alignments);

 private:
  // Pick for `fit` at level base/14, stepping to lower levels while the bucket is empty.
  int pickDown(int base, int fit, int rand) const;
};

}  // namespace game
