// The flash over placed and removed blocks.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "engine/render/TileLayer.h"
#include "engine/render/RenderTestUtil.h"
#include "game/world/BlockEffect.h"

using namespace tilemapstest;
using game::BlockEffect;

namespace {

// One block whose single tile picture is an L: the left column and the top row opaque.
struct FlashSet {
  engine::TileSetPtr set = std::make_shared<engine::TileSet>();
  std::unique_ptr<BlockData> block = std::make_unique<BlockData>();
  // The picture has 15 opaque pixels: eight in the column and eight in the row, less the corner at
  // (0, 0) that both share. The alignment test below counts on that number.
  FlashSet() {
    engine::Image img(8, 8);
    for (int i = 0; i < 8; ++i) {
      img.setPixel(0, i, engine::Rgba8{200, 10, 10, 255});
      img.setPixel(i, 0, engine::Rgba8{200, 10, 10, 255});
    }
    auto& t = set->createTile(7);
    t.texture = engine::Texture::make(img);
    t.region = {0, 0, 8, 8};
    block->name = block->pan = "wall";
    block->readFields(Json{{"collider", true}, {"tiles", Json::array({Json{{"spos", {0, 0}}}})}});
    block->postLoad();
    // The id ties the block's only tile to tile 7 of the set made above. It is assigned last
    // because `tiles[0]` exists only once the fields have been read.
    block->tiles[0].id = 7;
  }
};

}  // namespace

TEST(TileMapsBlockEffect, FlashesFromWhiteToNothingInFourTenthsAndGoesAfterASecond) {
  engine::SceneTree tree;
  FlashSet fs;
  auto* fx = tree.root()->makeChild<BlockEffect>(fs.set);
  // The effect hangs in the tree, so `processFrame` is what moves its clock. The steps below add
  // up to 0.1, 0.3, 0.4, 0.95 and 1.0 seconds.
  fx->addBlocks({{{1, 2}, fs.block.get()}});
  EXPECT_EQ(fx->color(), (engine::Color{1, 1, 1, 1}));
  tree.processFrame(0.1);
  const float early = fx->color().r;
  EXPECT_LT(early, 1.0f);
  tree.processFrame(0.2);
  EXPECT_LT(fx->color().r, early);
  tree.processFrame(0.1);
  EXPECT_EQ(fx->color().r, 0.0f);
  tree.processFrame(0.55);
  EXPECT_EQ(tree.root()->childCount(), 1u) << "still there at 0.95 seconds";
  tree.processFrame(0.05);
  // The effect has left the tree by itself, and the tree owned it, so `fx` must not be used from
  // here on.
  EXPECT_EQ(tree.root()->childCount(), 0u);
}

TEST(TileMapsBlockEffect, TheSilhouetteIsWhatTheTileLayerDrawsForEveryAlignment) {
  FlashSet fs;
  for (int code = 0; code < 8; ++code) {
    // What the layer draws of the cell, on a transparent picture.
    engine::SceneTree tree;
    auto* layer = tree.root()->makeChild<engine::TileLayer>("Layer", fs.set);
    // The three bits of the code become the layer's three flags: code 5, for example, sets the
    // first and the third. The effect gets the same code as one number.
    layer->setCell({1, 2}, 7, code & 1, code & 2, code & 4);
    rendertest::SoftTarget target(24, 32);
    engine::Canvas canvas(target.renderer);
    // With a fully transparent start, alpha above 0 in the result means that the layer drew there.
    target.clear({0, 0, 0, 0});
    tree.render(canvas);
    const engine::Image drawn = target.read();

    BlockEffect fx(fs.set);
    fx.removeBlocks({{{1, 2}, fs.block.get()}}, {{{1, 2}, code}});
    const engine::Image& mask = fx.mask();
    // Tile (1, 2) times 8 pixels gives (8, 16), which is also the offset used to look up the drawn
    // pixels below.
    ASSERT_EQ(fx.maskOrigin(), (Vec2{8, 16}));
    ASSERT_EQ(mask.size(), (Vec2i{8, 8}));
    int opaque = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inMask = mask.pixel(x, y).a > 0;
        opaque += inMask;
        EXPECT_EQ(inMask, drawn.pixel(8 + x, 16 + y).a > 0) << "code " << code << " at " << x << "," << y;
        if (inMask) {
          EXPECT_EQ(mask.pixel(x, y), (engine::Rgba8{255, 255, 255, 255}));
        }
      }
    // Two empty pictures would agree at every pixel as well, so the count proves that the whole L
    // was there to compare.
    EXPECT_EQ(opaque, 15) << "code " << code;
  }
}
