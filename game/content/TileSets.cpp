/*
 * Builds two tile sets from the block list: one for drawing, with a tile per entry of a block's
 * `tiles`, and one for data, with a single tile per block and collision shapes for solid ones.
 * Sheets are first repacked from 8 to 9 pixel cells, and the drawn tiles take their regions from
 * those textures. Building writes the new ids into the block records, so ids from an earlier build
 * no longer apply. attach hooks the whole run into the collections and copies the results over.
 */
#include "game/content/TileSets.h"

#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/SheetData.h"

namespace game {

namespace {
constexpr int kCell = 8;
constexpr int kPitch = 9;
}  // namespace

void TileSets::setBlocks(BlockList blocks, Record* defaultBlock) {
  m_blocks = std::move(blocks);
  m_defaultBlock = defaultBlock;
}

void TileSets::notifyIfDone(bool notify) {
  if (notify && !loading) onTilesetsUpdated.emit();
}

void TileSets::updateAllTilesets(bool notify) {
  // createTileset looks its sheets up in this map, so the map comes first.
  createTilesetTextureMap();
  createTileset();
  createDataTileset();
  notifyIfDone(notify);
}

void TileSets::updateTilesetTextureMap(bool notify) {
  createTilesetTextureMap();
  notifyIfDone(notify);
}

void TileSets::updateTileset(bool notify) {
  createTileset();
  notifyIfDone(notify);
}

void TileSets::updateDataTileset(bool notify) {
  createDataTileset();
  notifyIfDone(notify);
}

// Each 8-pixel cell gets a ninth column and row repeating its last ones, so sampling just past the
// edge meets the tile's own colour. A 16 x 16 sheet becomes 18 x 18; pixels beyond the last whole
// cell are not copied.
engine::Image TileSets::padSheet(const engine::Image& sheet) {
  int w = sheet.width(), h = sheet.height();
  int tx = w / kCell, ty = h / kCell;
  engine::Image out(w + tx, h + ty);
  for (int y = 0; y < ty; ++y)
    for (int x = 0; x < tx; ++x) {
      int sx = x * kCell, sy = y * kCell, dx = x * kPitch, dy = y * kPitch;
      out.blitRect(sheet, {sx, sy, kCell, kCell}, {dx, dy});
      out.blitRect(sheet, {sx + 7, sy, 1, kCell}, {dx + 8, dy});
      out.blitRect(sheet, {sx, sy + 7, kCell, 1}, {dx, dy + 8});
      // Reads the output, not the sheet, so the row copy above must already be done.
      out.setPixel(dx + 8, dy + 8, out.pixel(dx + 7, dy + 8));
    }
  return out;
}

void TileSets::createTilesetTextureMap() {
  tilesetTextureMap.clear();
  std::vector<const SheetData*> seen;
  for (const auto& [key, block] : m_blocks) {
    const SheetData* s = block ? block->sheet.data : nullptr;
    // Blocks that share a sheet record share one texture.
    if (!s || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
    seen.push_back(s);
    std::string sheetKey = s->pan.empty() ? s->name : s->pan;
    engine::Image padded;
    if (s->hasPicture()) padded = padSheet(s->file_data->image());
    else engine::Log::warn("Tile sets: sheet \"" + sheetKey + "\" has no picture; its tiles draw nothing");
    tilesetTextureMap.emplace_back(sheetKey, engine::Texture::make(std::move(padded), sheetKey));
  }
}

engine::TexturePtr TileSets::textureFor(std::string_view sheetKey) const {
  for (const auto& [k, t] : tilesetTextureMap)
    if (k == sheetKey) return t;
  return nullptr;
}

// The region grows right by `ex` cells, up by `ey` and down by `ez`, starting on the 9-pixel
// pitch. Cell (2, 3) extended by (1, 1) without bleed reads 16 x 16 pixels from (18, 18), and the
// offset of -8 keeps the base cell in place.
int TileSets::addTileToTileset(engine::TileSet& set, engine::TexturePtr texture, const std::string& name, Vec2i cell,
                               int animlength, Vec2i extendXY, int extendZ, int bleed, bool shape) {
  int ex = std::max(0, extendXY.x), ey = std::max(0, extendXY.y), ez = std::max(0, extendZ);
  int id = set.nextId();
  engine::TileDef& t = set.createTile(id);
  t.name = name;
  t.texture = std::move(texture);
  // Extra cells measure 8 pixels: a large picture is drawn whole across its gutters' pitch.
  t.region = {cell.x * kPitch, (cell.y - ey) * kPitch, (1 + ex) * kCell + bleed, (1 + ey + ez) * kCell + bleed};
  if (animlength > 0) {
    auto m = std::make_shared<engine::TileMaterial>();
    m->len = animlength;
    // Speed and delay depend on the id, so neighbouring ids run out of step: id 5 gets speed 0.8
    // and delay 0.4.
    m->speed = float(id % 2) * 0.1f + 0.7f;
    m->delay = float(id % 3) * 0.2f;
    if (ex > 0) m->tileCount = 16;
    m->frameStep = (1 + ex) * kPitch;
    t.material = m;
    animatedTiles.emplace_back(id, m);
  }
  if (ex || ey || ez) t.offset = {0, float(-ey * kCell)};
  if (shape) {
    // A plain shape spans 0 to 8 on both axes; extending right makes x span 0 to 16, extending up
    // makes y span -8 to 8.
    Vec2 half{4, 4}, centre{4, 4};
    if (ex > 0) half.x = 8, centre.x = 8;
    if (ey > 0) half.y = 8, centre.y = 0;
    t.collision.push_back(Rect2{centre - half, half * 2});
  }
  return id;
}

void TileSets::addTilesToTileset(engine::TileSet& set, engine::TexturePtr texture,
                                 std::vector<BlockData::tileData>& entries, const std::string& name, bool shape) {
  for (size_t k = 0; k < entries.size(); ++k) {
    auto& e = entries[k];
    e.id = addTileToTileset(set, texture, name + "_" + std::to_string(k), e.cell(), e.animlength,
                            {e.extendX(), e.extendY()}, e.extendZ(), e.isCorner() ? 1 : 0, shape);
  }
}

void TileSets::createTileset() {
  auto set = std::make_shared<engine::TileSet>();
  // The old entries hold ids of the set being replaced.
  animatedTiles.clear();
  engine::TexturePtr first = firstTexture();
  backTile1 = addTileToTileset(*set, first, "backTile1", {0, 0}, 0, {0, 0}, 0, 1, false);
  backTile2 = addTileToTileset(*set, first, "backTile2", {1, 0}, 0, {0, 0}, 0, 1, false);
  for (const auto& [key, block] : m_blocks) {
    if (!block || block->tiles.empty()) continue;
    engine::TexturePtr tex = textureFor(block->sheet.name);
    if (!tex) engine::Log::warn("Tile sets: block \"" + key + "\" names sheet \"" + block->sheet.name + "\", which has no picture");
    addTilesToTileset(*set, tex, block->tiles, key, false);
  }
  tileset = std::move(set);
  // The setting applies to every new set.
  enableAnimatedTiles(m_animationsOn);
}

void TileSets::createDataTileset() {
  auto set = std::make_shared<engine::TileSet>();
  blocksbyid.clear();
  engine::TexturePtr first = firstTexture();
  for (const auto& [key, block] : m_blocks) {
    if (!block || block->collider) continue;
    block->id = addTileToTileset(*set, first, key, {0, 0}, 0, {0, 0}, 0, 0, false);
    blocksbyid[block->id] = block;
  }
  // Blocks without a collider were added above; the default and solid ones follow, so with rising
  // ids this value divides the two groups.
  firstSolidTileId = set->nextId();
  defaultTile = addTileToTileset(*set, first, "default", {5, 0}, 0, {0, 0}, 0, 0, true);
  blocksbyid[defaultTile] = m_defaultBlock;
  for (const auto& [key, block] : m_blocks) {
    if (!block || !block->collider) continue;
    Vec2i ext{0, 0};
    int ez = 0;
    if (!block->tiles.empty()) {
      const auto& e = block->tiles.front();
      ext = {e.extendX(), e.extendY()};
      ez = e.extendZ();
    }
    block->id = addTileToTileset(*set, first, key, {0, 0}, 0, ext, ez, 0, true);
    blocksbyid[block->id] = block;
  }
  dataTileset = std::move(set);
}

void TileSets::enableAnimatedTiles(bool value) {
  m_animationsOn = value;
  // The materials stay in `animatedTiles`, so switching back on restores the same ones.
  for (const auto& [id, material] : animatedTiles)
    if (engine::TileDef* t = tileset->tile(id)) t->material = value ? material : nullptr;
}

void TileSets::attach(Collections& c) {
  // The callback keeps this object's address and a reference to `c`, so both must outlive its use.
  c.tilesetBuilder = [this, &c](bool notify) {
    BlockList list;
    for (auto [key, r] : *c.blocks)
      if (auto* b = dynamic_cast<BlockData*>(r)) list.emplace_back(key, b);
    setBlocks(std::move(list), c.defaultBlock.get());
    // Copied before the update, since notifyIfDone stays silent while it is set.
    loading = c.loading;
    updateAllTilesets(notify);
    c.blocksbyid = blocksbyid;
    c.firstSolidTileId = firstSolidTileId;
    c.defaultTile = defaultTile;
    c.backTile1 = backTile1;
    c.backTile2 = backTile2;
  };
}

}  // namespace game
