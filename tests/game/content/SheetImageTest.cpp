/*
 * Checks how sheets find and load their picture and how images cut regions out of it. A sheet
 * either loads its file through connectPaths() or is given a blank texture directly; an image then
 * gets the sheet through connectSheet() and hands regions to sprite frames, sprites and previews.
 * Most checks concern rectangle arithmetic, so the pixels themselves hardly matter.
 */
#include <gtest/gtest.h>

#include "BlockFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "game/content/ImageData.h"

using game::ImageData;
using game::SheetData;
using engine::Rect2i;

namespace {

// Puts a blank texture straight into the sheet, so no file is read. The file name is only a label
// here and nothing connects the paths.
SheetData sheetWith(engine::Vec2i size, game::Vec2 counts) {
  SheetData s;
  s.name = s.pan = "s";
  s.tile_count = counts;
  s.file = "x.png";
  s.file_data = engine::Texture::make(engine::Image(size.x, size.y));
  return s;
}

}  // namespace

TEST(SheetData, TileAtlasCutsGridCells) {
  struct Case { engine::Vec2i size; game::Vec2 counts, cell; Rect2i expected; };
  // A tile is the picture size divided by the counts, and the cell times that size gives its
  // corner. For 30 by 20 pixels and 3 by 2 tiles, a tile is 10 by 10 and cell (2, 1) starts at
  // (20, 10).
  const Case cases[] = {
      {{64, 32}, {8, 4}, {2, 1}, {16, 8, 8, 8}},
      {{64, 32}, {1, 1}, {0, 0}, {0, 0, 64, 32}},
      {{30, 20}, {3, 2}, {2, 1}, {20, 10, 10, 10}},
      {{64, 32}, {0, -4}, {0, 0}, {0, 0, 64, 32}},  // counts below 1 count as 1
  };
  for (const auto& c : cases) {
    SheetData s = sheetWith(c.size, c.counts);
    auto r = s.getTileAtlas(c.cell);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.region, c.expected);
  }
  SheetData none;
  EXPECT_FALSE(none.getTileAtlas({0, 0}));
}

TEST(SheetData, LoadsItsPictureAndLogsAMissingOne) {
  SheetData s;
  s.name = s.pan = "tileset";
  s.file = "sheet.png";
  s.connectPaths(blocktest::fixtureDir(), "");
  ASSERT_TRUE(s.hasPicture());
  EXPECT_EQ(s.file_data->size(), (engine::Vec2i{32, 16}));

  engine::LogCapture log;
  SheetData missing;
  missing.pan = "gone";
  missing.file = "nothing.png";
  missing.connectPaths(blocktest::fixtureDir(), "");
  EXPECT_FALSE(missing.hasPicture());
  EXPECT_TRUE(log.contains("gone"));
  EXPECT_FALSE(missing.getTileAtlas({0, 0}));

  SheetData empty;
  empty.connectPaths(blocktest::fixtureDir(), "");
  EXPECT_EQ(empty.getTexture(), nullptr);
}

TEST(SheetData, FilePathsStayInsideTheirPackage) {
  engine::LogCapture log;
  SheetData s;
  s.pan = "evil";
  s.external = true;
  for (const char* bad : {"../blocks/sheet.png", "/etc/passwd", "a/../../sheet.png"}) {
    s.file = bad;
    // The first folder serves built-in sheets and the second external ones. With a first folder
    // that doesn't exist, a picture can only come from the second.
    s.connectPaths("/nonexistent-res", blocktest::fixtureDir());
    EXPECT_FALSE(s.getTexturePath().has_value()) << bad;
    EXPECT_FALSE(s.hasPicture()) << bad;
  }
  EXPECT_TRUE(log.contains("outside its package"));
  s.file = "sheet.png";
  s.connectPaths("/nonexistent-res", blocktest::fixtureDir());
  EXPECT_TRUE(s.hasPicture()) << "an external sheet reads from its package folder";
}

TEST(ImageData, FramesFollowTheGridRowByRow) {
  ImageData img;
  img.rect = {10, 20, 35, 16};
  img.h_frames = 2;
  img.v_frames = 1;
  // The frame size is a whole-number division: 35 / 2 is 17, and the spare pixel column is left
  // unused. The second frame therefore starts at 10 + 17 = 27.
  EXPECT_EQ(img.getSpriteSize(), (engine::Vec2i{17, 16}));
  EXPECT_EQ(img.frameRegions(), (std::vector<Rect2i>{{10, 20, 17, 16}, {27, 20, 17, 16}}));
  img.insert_empty_frame_end = true;
  // The extra frame is one pixel placed just past the grid's lower right corner: 10 + 2 * 17 = 44
  // and 20 + 16 = 36.
  EXPECT_EQ(img.frameRegions(), (std::vector<Rect2i>{{10, 20, 17, 16}, {27, 20, 17, 16}, {44, 36, 1, 1}}));

  ImageData grid;
  grid.rect = {0, 0, 30, 20};
  grid.h_frames = 3;
  grid.v_frames = 2;
  // Frames count from 0 along each row. With 3 columns, frame 4 is column 1 of row 1.
  EXPECT_EQ(grid.frameRegion(4), (Rect2i{10, 10, 10, 10}));

  ImageData bad;
  bad.readFields(engine::json::parse(R"({"h_frames":0,"v_frames":-3,"rect":[0,0,-5,8]})").value());
  // Reading keeps the raw values; the frame counts are raised to 1 and the negative width becomes
  // 0 by the end of this call, so no division by zero can follow.
  bad.postLoad();
  EXPECT_EQ(bad.h_frames, 1);
  EXPECT_EQ(bad.v_frames, 1);
  EXPECT_EQ(bad.frameRegions(), (std::vector<Rect2i>{{0, 0, 0, 8}}));
}

TEST(ImageData, AddSpriteFramesOnceWithLoopAndSpeed) {
  SheetData s = sheetWith({64, 64}, {1, 1});
  ImageData img;
  img.name = "fan";
  img.pan = "pkg:fan";
  img.rect = {0, 0, 32, 16};
  img.h_frames = 2;
  img.looping = true;
  img.animation_speed = 12;
  img.connectSheet(&s);
  engine::SpriteFrames frames;
  img.addSpriteFrames(frames);
  ImageData other = img;
  other.rect = {0, 32, 8, 8};
  other.h_frames = 1;
  other.addSpriteFrames(frames);  // same name: the first image wins
  // Animations are filed under pan, not name, and the copy shares that key, so its differing
  // rectangle must not add to or replace the first frames.
  EXPECT_EQ(frames.getAnimationNames(), (std::vector<std::string>{"pkg:fan"}));
  EXPECT_EQ(frames.getFrameCount("pkg:fan"), 2);
  EXPECT_EQ(frames.getFrame("pkg:fan", 1).region, (Rect2i{16, 0, 16, 16}));
  EXPECT_TRUE(frames.getAnimationLoop("pkg:fan"));
  EXPECT_DOUBLE_EQ(frames.getAnimationSpeed("pkg:fan"), 12);
}

TEST(ImageData, ApplySpritePutsThePivotOnThePosition) {
  SheetData s = sheetWith({256, 256}, {1, 1});
  // The origin is given in sheet pixels, and the offset is the rectangle's corner minus the
  // origin: 100 - 108 = -8. An origin of (0, 0) counts as unset and gives no offset, not (100,
  // 50).
  struct Case { game::Vec2 origin, offset; };
  for (Case c : {Case{{108, 58}, {-8, -8}}, Case{{0, 0}, {0, 0}}, Case{{100, 66}, {0, -16}}}) {
    ImageData img;
    img.rect = {100, 50, 16, 16};
    img.origin = c.origin;
    img.connectSheet(&s);
    engine::Sprite sprite;
    img.applySprite(&sprite);
    EXPECT_EQ(sprite.texture(), s.file_data);
    EXPECT_FALSE(sprite.centered());
    EXPECT_TRUE(sprite.regionEnabled());
    EXPECT_EQ(sprite.regionRect(), (game::Rect2{100, 50, 16, 16}));
    EXPECT_EQ(sprite.offset(), c.offset);
  }
  ImageData noSheet;
  engine::Sprite sprite;
  noSheet.applySprite(&sprite);
  EXPECT_EQ(sprite.texture(), nullptr);
  noSheet.applySprite(nullptr);
}

TEST(ImageData, PreviewCropIsAtMost19By20) {
  SheetData s = sheetWith({256, 256}, {1, 1});
  // A preview offset other than (0, 0) is a position on the sheet that replaces the rectangle's
  // corner; it isn't added to it. Smaller images keep their own size.
  struct Case { game::Rect2 rect; game::Vec2 previewOffset; Rect2i expected; };
  for (Case c : {Case{{10, 10, 40, 40}, {0, 0}, {10, 10, 19, 20}}, Case{{10, 10, 8, 12}, {0, 0}, {10, 10, 8, 12}},
                 Case{{10, 10, 40, 40}, {30, 25}, {30, 25, 19, 20}}}) {
    ImageData img;
    img.rect = c.rect;
    img.preview_offset = c.previewOffset;
    img.connectSheet(&s);
    EXPECT_EQ(img.getPreviewRegion().region, c.expected);
  }
}

TEST(ImageData, EditorHintsDescribeTheFrameGrid) {
  ImageData img;
  img.h_frames = 3;
  img.v_frames = 2;
  EXPECT_EQ(img.fieldEditor("rect"), (engine::Json{{"rect", {0, 0}}, {"rectSections", {3, 2}}}));
  EXPECT_EQ(img.fieldEditor("origin"), (engine::Json{{"marker", {0, 0}}}));
  EXPECT_EQ(img.getEditorInfo().value("showPainter", false), true);
}
