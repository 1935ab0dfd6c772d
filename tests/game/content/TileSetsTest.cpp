/*
 * Checks how a list of blocks becomes two tile sets: a data set with one id per block plus a
 * default tile, and a visual set with one tile per picture entry. A rebuild writes the new ids
 * back into the blocks. Other tests cover the sheet copy that moves 8-pixel cells to a 9-pixel
 * grid, and the switch that takes animated materials off the tiles and puts them back. The last
 * ones follow the results outward to update signals, block previews and attached collections.
 */
#include <gtest/gtest.h>

#include "BlockFixture.h"
#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/packages/PackageManager.h"

using blocktest::BlockSet;
using engine::Rect2i;
using engine::Rgba8;
using game::Rect2;
using game::TileSets;

// The order of ids carries meaning: ids below firstSolidTileId are non-solid, so one comparison
// tells the two kinds apart. Here air_plant and moss take 0 and 1, the default tile 2, and rock
// and crystal 3 and 4.
TEST(TileSets, DataTileSetPutsNonSolidBlocksBeforeTheDefaultTile) {
  BlockSet f;
  const auto& s = f.sets;
  EXPECT_EQ(f.block("air_plant")->id, 0);
  EXPECT_EQ(f.block("moss")->id, 1);
  EXPECT_EQ(s.firstSolidTileId, 2);
  EXPECT_EQ(s.defaultTile, 2);
  EXPECT_EQ(f.block("rock")->id, 3);
  EXPECT_EQ(f.block("crystal")->id, 4);
  EXPECT_EQ(s.blocksbyid.size(), 5u);
  EXPECT_EQ(s.blocksbyid.at(0), f.block("air_plant"));
  EXPECT_EQ(s.blocksbyid.at(2), nullptr);  // the default block, none given here
  EXPECT_EQ(s.blocksbyid.at(4), f.block("crystal"));
  const auto* def = s.dataTileset->tile(2);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->name, "default");
  EXPECT_EQ(def->region, (Rect2i{45, 0, 8, 8}));
  EXPECT_EQ(def->collision, (std::vector<Rect2>{{0, 0, 8, 8}}));
  EXPECT_TRUE(s.dataTileset->tile(0)->collision.empty()) << "non-solid blocks have no shape";
  // A solid block takes its first entry's extension: two cells wide and tall, upward.
  EXPECT_EQ(s.dataTileset->tile(4)->collision, (std::vector<Rect2>{{0, -8, 16, 16}}));
  EXPECT_EQ(s.dataTileset->tile(3)->collision, (std::vector<Rect2>{{0, 0, 8, 8}}));
}

// Visual ids count entries, not blocks, and are separate from data ids: two back tiles, one entry
// of air_plant, seven of rock (3 to 9), one of moss and one of crystal make 12. Rock's entry 6
// thus has id 3 + 6 = 9.
TEST(TileSets, VisualTileSetListsEveryEntryAfterTheTwoBackTiles) {
  BlockSet f;
  const auto& ts = *f.sets.tileset;
  EXPECT_EQ(f.sets.backTile1, 0);
  EXPECT_EQ(f.sets.backTile2, 1);
  EXPECT_EQ(ts.size(), 12u);
  struct Case { int id; const char* name; Rect2i region; game::Vec2 offset; };
  const Case cases[] = {
      {0, "backTile1", {0, 0, 9, 9}, {0, 0}},
      {1, "backTile2", {9, 0, 9, 9}, {0, 0}},
      {2, "air_plant_0", {18, 9, 8, 8}, {0, 0}},
      {3, "rock_0", {0, 0, 8, 8}, {0, 0}},
      {7, "rock_4", {9, 9, 8, 8}, {0, 0}},
      {9, "rock_6", {0, 0, 9, 9}, {0, 0}},  // a corner piece bleeds into its gutter
      {10, "moss_0", {27, 9, 8, 8}, {0, 0}},
      {11, "crystal_0", {9, 0, 16, 16}, {0, -8}},
  };
  for (const auto& c : cases) {
    const auto* t = ts.tile(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->name, c.name);
    EXPECT_EQ(t->region, c.region) << c.name;
    EXPECT_EQ(t->offset, c.offset) << c.name;
    EXPECT_EQ(t->texture, f.sets.textureFor("tileset")) << c.name;
  }
  EXPECT_EQ(f.block("rock")->tiles[6].id, 9);
  EXPECT_EQ(f.block("crystal")->tiles[0].id, 11);
}

// A region starts at cell * 9 and spans 8 pixels per covered cell. An upward extension moves the
// start and the drawing offset up: cell {3, 2} with ext {1, 1} starts at (27, (2 - 1) * 9) = (27,
// 9), is 16 by 16 and has offset -8. extZ lengthens the region downward, bleed adds a pixel to
// width and height, and neither changes the collision shape.
TEST(TileSets, TileRegionsOffsetsAndShapesFromEntries) {
  TileSets s;
  engine::TileSet set;
  struct Case {
    game::Vec2i cell, ext;
    int extZ, bleed;
    Rect2i region;
    game::Vec2 offset;
    Rect2 shape;
  };
  const Case cases[] = {
      {{3, 2}, {1, 1}, 0, 0, {27, 9, 16, 16}, {0, -8}, {0, -8, 16, 16}},
      {{0, 4}, {0, 0}, 0, 1, {0, 36, 9, 9}, {0, 0}, {0, 0, 8, 8}},
      {{2, 2}, {0, 0}, 1, 0, {18, 18, 8, 16}, {0, 0}, {0, 0, 8, 8}},
      {{1, 3}, {0, 2}, 0, 0, {9, 9, 8, 24}, {0, -16}, {0, -8, 8, 16}},  // shapes cover at most two cells up
      {{1, 1}, {2, 0}, 0, 0, {9, 9, 24, 8}, {0, 0}, {0, 0, 16, 8}},
  };
  for (const auto& c : cases) {
    int id = s.addTileToTileset(set, nullptr, "t", c.cell, 0, c.ext, c.extZ, c.bleed, true);
    const auto* t = set.tile(id);
    EXPECT_EQ(t->region, c.region);
    EXPECT_EQ(t->offset, c.offset);
    EXPECT_EQ(t->collision, (std::vector<Rect2>{c.shape}));
  }
}

TEST(TileSets, AnimatedTilesGetStaggeredSpeedsAndDelays) {
  TileSets s;
  engine::TileSet set;
  // Takes ids 0 to 6, so that the tile added next gets 7.
  for (int i = 0; i < 7; ++i) set.createTile(i);
  int id = s.addTileToTileset(set, nullptr, "anim", {0, 0}, 4, {0, 0}, 0, 0, false);
  ASSERT_EQ(id, 7);
  auto m = set.tile(7)->material;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->len, 4);
  EXPECT_FLOAT_EQ(m->speed, 0.8f);
  EXPECT_FLOAT_EQ(m->delay, 0.2f);
  EXPECT_EQ(m->tileCount, 0);
  int wide = s.addTileToTileset(set, nullptr, "wide", {0, 0}, 2, {1, 0}, 0, 0, false);
  EXPECT_FLOAT_EQ(set.tile(wide)->material->speed, 0.7f);
  EXPECT_FLOAT_EQ(set.tile(wide)->material->delay, 0.4f);
  EXPECT_EQ(set.tile(wide)->material->tileCount, 16);
  EXPECT_EQ(s.animatedTiles.size(), 2u);
}

// Switching off clears the material on the tile while animatedTiles keeps it, which is what lets
// switching on put the same one back.
TEST(TileSets, AnimationSwitchRestoresMaterialsAndSurvivesRebuilds) {
  BlockSet f;
  auto& s = f.sets;
  ASSERT_EQ(s.animatedTiles.size(), 1u);
  // The binding copies the pair, so material still means the first set's material after the
  // rebuild below has refilled animatedTiles.
  auto [id, material] = s.animatedTiles[0];
  EXPECT_EQ(id, 11);
  EXPECT_EQ(s.tileset->tile(id)->material, material);
  s.enableAnimatedTiles(false);
  EXPECT_EQ(s.tileset->tile(id)->material, nullptr);
  s.enableAnimatedTiles(true);
  EXPECT_EQ(s.tileset->tile(id)->material, material);

  s.enableAnimatedTiles(false);
  // The copy keeps the old set alive for the last check: switching animation on touches the new
  // set and leaves the old tile bare.
  auto oldSet = s.tileset;
  s.updateAllTilesets(false);
  EXPECT_NE(s.tileset, oldSet) << "a rebuild makes a new set; old layers keep theirs";
  ASSERT_EQ(s.animatedTiles.size(), 1u);
  EXPECT_NE(s.animatedTiles[0].second, material);
  EXPECT_EQ(s.tileset->tile(11)->material, nullptr) << "the setting holds across rebuilds";
  s.enableAnimatedTiles(true);
  EXPECT_EQ(s.tileset->tile(11)->material, s.animatedTiles[0].second);
  EXPECT_EQ(oldSet->tile(11)->material, nullptr);
}

// The spare column and row of each 9-pixel cell repeat the cell's own edge pixels, so 4 by 2 cells
// of 8 pixels give 36 by 18.
TEST(TileSets, TextureMapPadsEachCellWithItsLastColumnAndRow) {
  BlockSet f;
  ASSERT_EQ(f.sets.tilesetTextureMap.size(), 1u);
  EXPECT_EQ(f.sets.tilesetTextureMap[0].first, "tileset");
  const engine::Image& sheet = f.sheet.file_data->image();
  const engine::Image& pad = f.sets.firstTexture()->image();
  ASSERT_EQ(pad.size(), (engine::Vec2i{36, 18}));
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 4; ++cx) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          ASSERT_EQ(pad.pixel(cx * 9 + x, cy * 9 + y), sheet.pixel(cx * 8 + x, cy * 8 + y)) << cx << "," << cy;
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(pad.pixel(cx * 9 + 8, cy * 9 + k), sheet.pixel(cx * 8 + 7, cy * 8 + k));
        EXPECT_EQ(pad.pixel(cx * 9 + k, cy * 9 + 8), sheet.pixel(cx * 8 + k, cy * 8 + 7));
      }
      EXPECT_EQ(pad.pixel(cx * 9 + 8, cy * 9 + 8), sheet.pixel(cx * 8 + 7, cy * 8 + 7));
    }
  // The fixture's bottom-right pixels are magenta, so the gutter corner shows it.
  EXPECT_EQ(pad.pixel(17, 8), (Rgba8{255, 0, 255, 255}));
}

// The image grows by one pixel per whole cell: 20 by 17 holds 2 by 2 cells and becomes 22 by 19.
// The copied area ends at 2 * 9 = 18, so columns 18 to 21 and row 18 stay transparent.
TEST(TileSets, PartialCellsAtTheEdgeAreNotCopied) {
  engine::Image sheet(20, 17, Rgba8{10, 20, 30, 255});
  engine::Image pad = TileSets::padSheet(sheet);
  EXPECT_EQ(pad.size(), (engine::Vec2i{22, 19}));
  EXPECT_EQ(pad.pixel(17, 17), (Rgba8{10, 20, 30, 255}));
  for (int y = 0; y < 19; ++y)
    for (int x = 18; x < 22; ++x) EXPECT_EQ(pad.pixel(x, y).a, 0) << x << "," << y;
  for (int x = 0; x < 22; ++x) EXPECT_EQ(pad.pixel(x, 18).a, 0) << x;
  engine::Image tiny = TileSets::padSheet(engine::Image(5, 5, Rgba8{1, 1, 1, 255}));
  EXPECT_EQ(tiny.size(), (engine::Vec2i{5, 5})) << "no whole cell: nothing copied";
  EXPECT_EQ(tiny.pixel(2, 2).a, 0);
}

// A sheet that cannot be found costs the block its texture, not its ids: the entry still gets 2,
// after the back tiles, and the block gets data id 0. The log has to name the sheet.
TEST(TileSets, BlockWithoutSheetKeepsIdsButDrawsNothing) {
  engine::LogCapture log;
  auto lonely = blocktest::makeBlock("lonely", engine::json::parse(R"({"sheet":"missing","tiles":[{"spos":[0,0]}]})").value());
  TileSets s;
  s.setBlocks({{"lonely", lonely.get()}}, nullptr);
  s.updateAllTilesets(false);
  EXPECT_TRUE(s.tilesetTextureMap.empty());
  EXPECT_EQ(lonely->tiles[0].id, 2);
  EXPECT_EQ(s.tileset->tile(2)->texture, nullptr);
  EXPECT_EQ(lonely->id, 0);
  EXPECT_EQ(s.firstSolidTileId, 1);
  EXPECT_TRUE(log.contains("missing"));
}

// The argument asks for a signal and loading overrides it. updateAllTilesets sends one signal
// although it rebuilds both sets.
TEST(TileSets, UpdatesNotifyOnlyOutsideALoad) {
  BlockSet f;
  int notes = 0;
  f.sets.onTilesetsUpdated.connect([&] { ++notes; });
  f.sets.updateAllTilesets(false);
  EXPECT_EQ(notes, 0);
  f.sets.updateAllTilesets(true);
  f.sets.updateTileset(true);
  EXPECT_EQ(notes, 2);
  f.sets.loading = true;
  f.sets.updateDataTileset(true);
  EXPECT_EQ(notes, 2);
}

// The tile picture lies on the padded texture and the icon on the original sheet, so a region is
// valid just for the texture returned with it. Passing false rules out the tile picture.
TEST(BlockPreview, TilePictureFirstThenIcon) {
  BlockSet f;
  auto* rock = f.block("rock");
  auto tile = rock->getPrevewTexture(f.sets.tileset.get());
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile.region, (Rect2i{0, 0, 8, 8}));
  EXPECT_EQ(tile.texture, f.sets.firstTexture());
  auto icon = rock->getPrevewTexture(f.sets.tileset.get(), false);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.region, (Rect2i{8, 0, 8, 8}));
  EXPECT_EQ(icon.texture, f.sheet.file_data);
  EXPECT_FALSE(f.block("moss")->getPrevewTexture(f.sets.tileset.get(), false)) << "no icon, no tile allowed";
  EXPECT_EQ(rock->broken.data, nullptr) << "an unresolved link stays empty";
}

// Without blocks the default tile is the single data tile and takes id 0, which is then also the
// first solid id. The collection's own update call runs the attached tile sets and receives their
// ids.
TEST(TileSets, AttachedCollectionsRebuildThroughTheHookAndGetTheIds) {
  game::ContentPaths paths;
  paths.resDir = std::string(KORVAN_BINARY_DIR) + "/blocks-empty-res";  // no content at all
  game::PackageManager packages(paths);
  game::Collections c(packages);
  TileSets sets;
  sets.attach(c);
  c.updateAllTilesets(false);
  EXPECT_EQ(c.firstSolidTileId, 0);
  EXPECT_EQ(c.defaultTile, 0);
  EXPECT_EQ(c.backTile1, 0);
  EXPECT_EQ(c.backTile2, 1);
  EXPECT_EQ(c.blocksbyid.size(), 1u);
  EXPECT_EQ(sets.tileset->size(), 2u) << "only the two back tiles, without a texture";
  EXPECT_EQ(sets.dataTileset->tile(0)->name, "default");
}
