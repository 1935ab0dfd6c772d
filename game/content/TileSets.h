#pragma once
// The tile sets built from the block records and their sheets:
//  - the texture map: per sheet, a copy whose 8 x 8 cells sit at a 9-pixel pitch, each
//    followed by a one-pixel gutter repeating its last column and row, so that scaled
//    drawing never samples the neighbouring cell;
//  - the visual tile set: ids 0 and 1 the two plain back-wall tiles, then one tile per
//    tile entry of each block, in collection order;
//  - the data tile set: the non-solid blocks, the default tile (firstSolidTileId), then
//    the solid blocks with their collision rectangles. Its ids are the block ids.
// Every build replaces the sets and reassigns all ids; layers made earlier keep the sets
// they were given.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/render/TileSet.h"
#include "game/content/BlockData.h"

namespace game {

class Collections;

class TileSets {
 public:
  // The blocks in collection order with their collection keys.
  using BlockList = std::vector<std::pair<std::string, BlockData*>>;

  void setBlocks(BlockList blocks, Record* defaultBlock);
  const BlockList& blocks() const { return m_blocks; }

  void updateAllTilesets(bool notify = true);
  void updateTilesetTextureMap(bool notify = true);
  void updateTileset(bool notify = true);
  void updateDataTileset(bool notify = true);
  void createTilesetTextureMap();
  void createTileset();
  void createDataTileset();

  // The padded copy of a sheet's picture.
  static engine::Image padSheet(const engine::Image& sheet);
  // Adds one tile and returns its id. `extend` is (right, up, down); `bleed` 0 or 1.
  int addTileToTileset(engine::TileSet& set, engine::TexturePtr texture, const std::string& name, Vec2i cell,
                       int animlength, Vec2i extendXY, int extendZ, int bleed, bool shape);
  // Adds a block's tile entries, named "<name>_<k>", and sets each entry's id.
  void addTilesToTileset(engine::TileSet& set, engine::TexturePtr texture, std::vector<BlockData::tileData>& entries,
                         const std::string& name, bool shape);
  // Animated tiles of the visual set show their animation (true) or their first frame.
  void enableAnimatedTiles(bool value);
  bool animatedTilesEnabled() const { return m_animationsOn; }

  engine::TexturePtr textureFor(std::string_view sheetKey) const;
  engine::TexturePtr firstTexture() const {
    return tilesetTextureMap.empty() ? nullptr : tilesetTextureMap.front().second;
  }

  // Makes `c` rebuild through this object and copies the ids into it after each build.
  // This object must outlive `c`'s use of the hook.
  void attach(Collections& c);

  std::vector<std::pair<std::string, engine::TexturePtr>> tilesetTextureMap;  // sheet key -> padded picture
  engine::TileSetPtr tileset = std::make_shared<engine::TileSet>();
  engine::TileSetPtr dataTileset = std::make_shared<engine::TileSet>();
  std::map<int, Record*> blocksbyid;
  int firstSolidTileId = -1;
  int defaultTile = -1;
  int backTile1 = -1;
  int backTile2 = -1;
  std::vector<std::pair<int, engine::TileMaterialPtr>> animatedTiles;
  bool loading = false;
  engine::Signal<> onTilesetsUpdated;

 private:
  void notifyIfDone(bool notify);
  BlockList m_blocks;
  Record* m_defaultBlock = nullptr;
  bool m_animationsOn = true;
};

}  // namespace game
