/*
 * Exercises the CPU image operations (pixel access, crop, blit, blend and PNG files) and then the
 * renderer copies that a Canvas keeps of textures. The image tests work on tiny pictures whose
 * results can be worked out by hand. The canvas tests draw to a SoftTarget and read it back,
 * checking that copies are reused, refreshed after edits and dropped once their texture is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using engine::Image;
using engine::Rect2i;
using engine::Rgba8;

namespace {
// T is the default pixel value, which is also what a read outside an image returns.
const Rgba8 R{255, 0, 0, 255}, G{0, 255, 0, 255}, T{};
}

TEST(Image, SizesAndPixelAccessOutsideArePeaceful) {
  Image img(3, 2, R);
  EXPECT_EQ(img.pixel(2, 1), R);
  EXPECT_EQ(img.pixel(3, 0), T);
  EXPECT_EQ(img.pixel(-1, 0), T);
  img.setPixel(5, 5, G);  // ignored
  img.setPixel(0, 1, G);
  EXPECT_EQ(img.pixel(0, 1), G);
  EXPECT_TRUE(Image(-4, 3).empty());
  EXPECT_TRUE(Image(4, 0).empty());
}

TEST(Image, CropAndBlitClipOnBothPictures) {
  Image src(4, 4, R);
  src.setPixel(3, 3, G);
  // In the case placed at (-3, -3), only source pixel (3, 3) lands inside the destination, and it
  // is the green one, so no red is expected. The case starting at (3, 3) is clipped to that same
  // pixel.
  struct Case { Rect2i srcRect; engine::Vec2i dst; int expectedRed; };
  // Destination 3 x 3; expected number of red pixels after the copy.
  for (Case c : {Case{{0, 0, 4, 4}, {0, 0}, 9}, Case{{0, 0, 2, 2}, {2, 2}, 1}, Case{{-2, -2, 4, 4}, {0, 0}, 1},  // the part before the source's corner moves the target too
                
                 Case{{0, 0, 4, 4}, {-3, -3}, 0}, Case{{0, 0, 1, 1}, {5, 0}, 0}, Case{{3, 3, 5, 5}, {0, 0}, 0}}) {
    Image dst(3, 3);
    dst.blitRect(src, c.srcRect, c.dst);
    int red = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) red += dst.pixel(x, y) == R;
    EXPECT_EQ(red, c.expectedRed) << c.srcRect.position.x << "," << c.dst.x;
  }
  // The request is clipped to the 2 x 2 pixels that exist, so source pixel (3, 3) ends up at (1,
  // 1).
  Image part = src.crop({2, 2, 10, 10});
  EXPECT_EQ(part.size(), (engine::Vec2i{2, 2}));
  EXPECT_EQ(part.pixel(1, 1), G);
  EXPECT_TRUE(src.crop({5, 5, 2, 2}).empty());
}

TEST(Image, BlitOntoItselfHandlesOverlap) {
  Image img(4, 1);
  for (int x = 0; x < 4; ++x) img.setPixel(x, 0, Rgba8{uint8_t(x * 10), 0, 0, 255});
  // The row 0, 10, 20, 30 must become 0, 0, 10, 20. Copying left to right in place would read
  // pixels already overwritten and smear the first value along the row.
  img.blitRect(img, {0, 0, 3, 1}, {1, 0});
  EXPECT_EQ(img.pixel(1, 0).r, 0);
  EXPECT_EQ(img.pixel(3, 0).r, 20);
}

TEST(Image, BlendCompositesOverAndBlitReplaces) {
  Image over(1, 1, Rgba8{0, 0, 255, 128});
  struct Case { Rgba8 below; Rgba8 blended; };
  // Alpha 128 is about half: over opaque red that leaves red 127 and blue 128. Over the
  // transparent pixel the blue must keep its full 255 and not be darkened by the empty background.
  for (Case c : {Case{R, Rgba8{127, 0, 128, 255}}, Case{T, Rgba8{0, 0, 255, 128}}}) {
    Image a(1, 1, c.below), b(1, 1, c.below);
    a.blendRect(over, {0, 0, 1, 1}, {0, 0});
    b.blitRect(over, {0, 0, 1, 1}, {0, 0});
    Rgba8 p = a.pixel(0, 0);
    EXPECT_NEAR(p.r, c.blended.r, 1);
    EXPECT_NEAR(p.b, c.blended.b, 1);
    EXPECT_NEAR(p.a, c.blended.a, 1);
    EXPECT_EQ(b.pixel(0, 0), (Rgba8{0, 0, 255, 128}));
  }
}

TEST(Image, PngRoundTripAndMissingFile) {
  Image img(5, 3, T);
  img.setPixel(4, 2, Rgba8{1, 2, 3, 4});
  img.setPixel(0, 0, R);
  std::string path = std::string(KORVAN_BINARY_DIR) + "/image_roundtrip.png";
  ASSERT_TRUE(img.savePng(path));
  EXPECT_EQ(Image::load(path), img);
  // Deleting the file turns the same path into the missing-file case below.
  std::remove(path.c_str());
  engine::LogCapture log;
  EXPECT_TRUE(Image::load(path).empty());
  EXPECT_TRUE(log.contains("cannot load"));
  EXPECT_FALSE(Image().savePng(path));
}

TEST(CanvasTextures, CopiesAreMadeOnceAndRefreshedAfterAnEdit) {
  rendertest::SoftTarget target(4, 4);
  engine::Canvas canvas(target.renderer);
  auto tex = engine::Texture::make(Image(2, 2, R));
  SDL_Texture* first = canvas.textureFor(*tex);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(canvas.textureFor(*tex), first);
  EXPECT_EQ(canvas.cachedTextureCount(), 1u);
  target.clear(Rgba8{0, 0, 0, 255});
  canvas.drawTextureRect(*tex, {0, 0, 2, 2}, {0, 0, 4, 4});
  EXPECT_EQ(target.read().pixel(3, 3), R);
  // The edit happens after a copy was cached, so the next draw must notice it and refresh that
  // copy.
  tex->editImage().fill(G);
  canvas.drawTextureRect(*tex, {0, 0, 2, 2}, {0, 0, 4, 4});
  EXPECT_EQ(target.read().pixel(3, 3), G);
  EXPECT_EQ(canvas.textureFor(*engine::Texture::make(Image())), nullptr);
  // The last owner lets go first; only then is the cached copy garbage that the call below can
  // collect.
  tex.reset();
  canvas.collectGarbage();
  EXPECT_EQ(canvas.cachedTextureCount(), 0u);
}

TEST(CanvasTextures, CopiesOfFreedTexturesDoNotPileUp) {
  rendertest::SoftTarget target(4, 4);
  engine::Canvas canvas(target.renderer);
  for (int i = 0; i < 1000; ++i) {
    auto tex = engine::Texture::make(Image(1, 1, R));
    ASSERT_NE(canvas.textureFor(*tex), nullptr);
  }
  // collectGarbage is never called here, so textureFor itself has to keep the number of dead
  // copies bounded.
  EXPECT_LE(canvas.cachedTextureCount(), 128u);
}
