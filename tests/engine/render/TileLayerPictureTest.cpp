#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/TileLayer.h"

using engine::Rgba8;
using engine::TileLayer;
using engine::Vec2i;

namespace {

const Rgba8 kBackground{40, 40, 40, 255};
const Rgba8 kDark{20, 20, 20, 255}, kLight{240, 240, 240, 255}, kMarker{255, 255, 255, 255};

// Fixture sheet cells are 8 x 8 with a dark top row, a light left column, a white marker
// at (1..2, 1..2) and a magenta bottom-right pixel, so every flip and transpose shows.
engine::TileSetPtr fixtureTileSet() {
  auto tex = engine::Texture::make(engine::Image::load(rendertest::fixtureDir() + "/sheet.png"));
  auto set = std::make_shared<engine::TileSet>();
  auto& plain = set->createTile(0);
  plain.texture = tex;
  plain.region = {0, 0, 8, 8};
  auto& big = set->createTile(1);  // two cells across and two up
  big.texture = tex;
  big.region = {8, 0, 16, 16};
  big.offset = {0, -8};
  auto& anim = set->createTile(2);  // frames: cell 4 then cell 5 of the sheet's top row... row 1
  anim.texture = tex;
  anim.region = {0, 8, 8, 8};
  anim.material = std::make_shared<engine::TileMaterial>();
  anim.material->len = 2;
  anim.material->speed = 1;
  anim.material->frameStep = 8;
  return set;
}

struct Scene {
  engine::SceneTree tree;
  TileLayer* layer;
  rendertest::SoftTarget target{96, 24};
  engine::Canvas canvas{target.renderer};
  explicit Scene(engine::TileSetPtr set) {
    layer = tree.root()->makeChild<TileLayer>("Layer", std::move(set));
  }
  engine::Image render() {
    target.clear(kBackground);
    tree.render(canvas);
    return target.read();
  }
};

void stampAlignments(TileLayer& layer) {
  for (int code = 0; code < 8; ++code) layer.setCell({code, 1}, 0, code & 1, code & 2, code & 4);
  layer.setCell({9, 2}, 1);
}

}  // namespace

TEST(TileLayerPicture, EightAlignmentsAndAnExtendedTileMatchTheGolden) {
  Scene s(fixtureTileSet());
  ASSERT_NE(s.target.renderer, nullptr);
  stampAlignments(*s.layer);
  engine::Image got = s.render();
  got.savePng(std::string(KORVAN_BINARY_DIR) + "/tilelayer_alignments.png");
  const std::string golden = rendertest::fixtureDir() + "/tilelayer_alignments_golden.png";
  if (std::getenv("KORVAN_UPDATE_GOLDEN")) got.savePng(golden);
  engine::Image want = engine::Image::load(golden);
  ASSERT_FALSE(want.empty()) << "golden missing: " << golden;
  int worst = 0;
  EXPECT_EQ(rendertest::countDifferent(got, want, 12, &worst), 0) << "worst channel difference " << worst;
}

TEST(TileLayerPicture, FlagsTurnThePictureAsTheirCodeSays) {
  Scene s(fixtureTileSet());
  stampAlignments(*s.layer);
  engine::Image img = s.render();
  auto at = [&](int code, int x, int y) { return img.pixel(code * 8 + x, 8 + y); };
  EXPECT_EQ(at(0, 1, 1), kMarker);
  EXPECT_EQ(at(0, 3, 0), kDark);
  EXPECT_EQ(at(0, 0, 3), kLight);
  EXPECT_EQ(at(1, 6, 1), kMarker) << "flip x moves the marker right";
  EXPECT_EQ(at(1, 7, 3), kLight);
  EXPECT_EQ(at(2, 1, 6), kMarker) << "flip y moves it down";
  EXPECT_EQ(at(2, 3, 7), kDark);
  EXPECT_EQ(at(4, 0, 3), kDark) << "transpose turns the top row into the left column";
  EXPECT_EQ(at(4, 3, 0), kLight);
  EXPECT_EQ(at(4, 7, 7), (Rgba8{255, 0, 255, 255}));
  EXPECT_EQ(at(7, 6, 6), kMarker) << "all three: the marker ends in the far corner";
  EXPECT_EQ(at(7, 7, 3), kDark);
  // The extended tile grows upward from its cell: rows 8..23, columns 72..87.
  EXPECT_EQ(img.pixel(72 + 1, 8 + 1), kMarker);
  EXPECT_EQ(img.pixel(72 + 9, 8 + 9), kMarker);
  EXPECT_EQ(img.pixel(71, 12), kBackground);
  EXPECT_EQ(img.pixel(88, 12), kBackground);
  EXPECT_EQ(img.pixel(3, 3), kBackground);
}

TEST(TileLayerCache, RedrawsOnlyWhenACellOrTheTileSetChanges) {
  auto set = fixtureTileSet();
  Scene s(set);
  s.layer->setCell({0, 0}, 0);
  s.render();
  s.render();
  EXPECT_EQ(s.layer->cacheRedraws(), 1);
  s.layer->setCell({0, 0}, 0);  // the same content
  s.render();
  EXPECT_EQ(s.layer->cacheRedraws(), 1);
  s.layer->setCell({1, 0}, 0, true);
  engine::Image img = s.render();
  EXPECT_EQ(s.layer->cacheRedraws(), 2);
  EXPECT_EQ(img.pixel(8 + 6, 1), kMarker);
  set->tile(0)->region = {8, 0, 8, 8};
  s.render();
  EXPECT_EQ(s.layer->cacheRedraws(), 3);
  s.layer->setCell({1, 0}, -1);
  img = s.render();
  EXPECT_EQ(img.pixel(8 + 6, 1), kBackground);
  EXPECT_EQ(s.layer->cellCount(), 1u);
}

TEST(TileLayerCache, AnimatedCellsPickTheirFrameFromTheClockWithoutRedrawingTheCache) {
  auto set = fixtureTileSet();
  Scene s(set);
  s.layer->setCell({0, 0}, 0);
  s.layer->setCell({2, 0}, 2);
  Rgba8 frame0{150, 60, 170, 255}, frame1{40, 170, 170, 255};  // the two cells' fill colours
  s.layer->setAnimationTime(0.1);
  EXPECT_EQ(s.render().pixel(16 + 4, 4), frame0);
  s.layer->setAnimationTime(0.6);
  EXPECT_EQ(s.render().pixel(16 + 4, 4), frame1);
  s.tree.processFrame(0.5);  // the layer's clock runs with the frames: 1.1 s is frame 0 again
  EXPECT_NEAR(s.layer->animationTime(), 1.1, 1e-9);
  EXPECT_EQ(s.render().pixel(16 + 4, 4), frame0);
  EXPECT_EQ(s.layer->cacheRedraws(), 1);
  // Without its material the tile shows its first frame.
  set->tile(2)->material = nullptr;
  s.layer->setAnimationTime(0.6);
  EXPECT_EQ(s.render().pixel(16 + 4, 4), frame0);
}

TEST(TileLayerCache, UncachedDrawingGivesTheSamePicture) {
  Scene cached(fixtureTileSet());
  Scene direct(fixtureTileSet());
  stampAlignments(*cached.layer);
  stampAlignments(*direct.layer);
  direct.layer->setCached(false);
  EXPECT_EQ(rendertest::countDifferent(cached.render(), direct.render(), 0), 0);
  EXPECT_EQ(direct.layer->cacheRedraws(), 0);
}

// Layers beyond the picture (chunks attached ahead of the view) make their caches a few a
// frame; a layer in view always makes its own, and one coming into view shows at once.
TEST(TileLayerCache, LayersOutsideThePictureMakeTheirCachesAFewAFrameAndShowOnceInView) {
  constexpr int kBudget = engine::Canvas::kOffTargetCachesPerFrame;
  Scene s(fixtureTileSet());
  s.layer->setCell({0, 0}, 0);
  std::vector<TileLayer*> outside;
  for (int k = 0; k < kBudget + 2; ++k) {
    auto* l = s.tree.root()->makeChild<TileLayer>("Outside" + std::to_string(k), fixtureTileSet());
    l->setCell({0, 0}, 0);
    l->setPosition({200.f + 16.f * float(k), 0});  // the picture is 96 px wide
    outside.push_back(l);
  }
  auto made = [&] {
    int n = 0;
    for (TileLayer* l : outside) n += l->cacheRedraws();
    return n;
  };
  s.canvas.newFrame();
  engine::Image img = s.render();
  EXPECT_EQ(s.layer->cacheRedraws(), 1) << "the layer in view makes its cache whatever the budget";
  EXPECT_EQ(img.pixel(1, 1), kMarker);
  EXPECT_EQ(made(), kBudget);
  // Without a new frame the budget stays spent; a layer moved into view still shows.
  TileLayer* late = nullptr;
  for (TileLayer* l : outside)
    if (l->cacheRedraws() == 0) late = l;
  ASSERT_NE(late, nullptr);
  late->setPosition({40, 0});
  img = s.render();
  EXPECT_EQ(late->cacheRedraws(), 1);
  EXPECT_EQ(img.pixel(40 + 1, 1), kMarker);
  s.canvas.newFrame();
  s.render();
  EXPECT_EQ(made(), kBudget + 2) << "the rest are made on the next frame";
  s.canvas.newFrame();
  s.render();
  EXPECT_EQ(made(), kBudget + 2) << "and never again while nothing changes";
}

TEST(TileLayer, CellsReadBackWithTheirAlignment) {
  TileLayer layer("L", fixtureTileSet());
  layer.setCell({-3, 5}, 1, true, false, true);
  layer.setCell({2, -1}, 0);
  layer.setCell({0, 0}, 0);
  EXPECT_EQ(layer.getCell({-3, 5}), 1);
  EXPECT_EQ(layer.getCellAlignment({-3, 5}), 5);
  EXPECT_EQ(layer.getCell({7, 7}), -1);
  EXPECT_EQ(layer.getCellAlignment({7, 7}), 0);
  EXPECT_EQ(layer.usedCells(), (std::vector<Vec2i>{{2, -1}, {0, 0}, {-3, 5}}));
  // Bounds include the large tile's upward growth.
  EXPECT_EQ(layer.drawnRect(), (engine::Rect2{-24, -8, 48, 56}));
  layer.clear();
  EXPECT_EQ(layer.cellCount(), 0u);
}
