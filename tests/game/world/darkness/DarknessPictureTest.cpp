// The darkness on screen, through the real tile layers and their darkness surface on the
// software renderer: revealed ground shows what lies below, unrevealed ground is shaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "game/world/tilemaps/TileMapsFixture.h"
#include "engine/render/RenderTestUtil.h"
#include "game/world/DarknessReveal.h"

using namespace tilemapstest;
using engine::Color;
using engine::Rgba8;
namespace dr = game::darknessreveal;

namespace {

const Rgba8 kGround{200, 180, 160, 255};

// Stands for the tiles: one flat colour under everything the tile layers draw.
struct Fill : engine::Node2D {
  engine::Rect2 rect;
  explicit Fill(engine::Rect2 r) : engine::Node2D("Fill"), rect(r) {}
  void draw(engine::Canvas& canvas) override { canvas.fillRect(rect, Color::rgba8(kGround.r, kGround.g, kGround.b)); }
};

int64_t tickForCentre() {
  for (int64_t t = 0; t < 100000; ++t)
    if (auto d = dr::sampleOffset(t, 0, dr::NEAR_REACH, 5); d && *d == Vec2i{0, 0}) return t;
  return 0;
}

bool darkCell(const game::TileMapChunks& chunks, Vec2i cell) {
  const game::chunkData* rec = chunks.findChunk(dr::chunkOfCell(cell));
  if (!rec || !rec->darkness.valid()) return false;
  auto it = rec->darkness_lights.find(dr::localCell(cell));
  return it != rec->darkness_lights.end() && it->second.valid();
}

}  // namespace

TEST(DarknessPicture, ARevealedAreaShowsTheGroundWhileUnrevealedGroundStaysShaded) {
  const int W = 320, H = 224;
  World w;
  rendertest::SoftTarget target(W, H);
  engine::Canvas canvas{target.renderer};
  auto* away = w.scene->makeChild<engine::Node2D>("Away");
  away->setPosition({-1e6f, -1e6f});
  w.globals.localPlayer = away;  // no free-fly reveal around the view
  const Vec2 viewAt{0, 1600};    // underground in the fixture world
  w.tree.setViewportSize({float(W), float(H)});
  w.look(viewAt);
  auto* fill = w.scene->makeChild<Fill>(engine::Rect2{-4096, -4096, 8192, 8192});
  w.scene->moveChild(fill, 0);
  ASSERT_TRUE(w.settle());
  game::TileMapChunks& chunks = *w.maps->tilemapchunks();

  // A revealed square of 7 x 7 cells in the left part of the view: no blob is left
  // within a blob's reach of its centre, whatever the ground held.
  const Vec2i first = dr::cellOfPixel(viewAt);
  const Vec2i centre = first + Vec2i{3, 3};
  // Unrevealed dark ground elsewhere in the view: 2 x 2 cells with blobs, so the corner
  // they share is covered from four sides.
  auto inSquare = [&](Vec2i c) { return std::abs(c.x - centre.x) <= 3 && std::abs(c.y - centre.y) <= 3; };
  std::optional<Vec2i> dark;
  for (int y = first.y; y < first.y + H / 32 - 1 && !dark; ++y)
    for (int x = first.x; x < first.x + W / 32 - 1 && !dark; ++x) {
      bool all = true;
      for (Vec2i c : {Vec2i{x, y}, Vec2i{x + 1, y}, Vec2i{x, y + 1}, Vec2i{x + 1, y + 1}})
        all = all && darkCell(chunks, c) && !inSquare(c);
      if (all) dark = Vec2i{x, y};
    }
  ASSERT_TRUE(dark) << "the fixture's ground in view has a dark patch";
  w.globals.ticksSinceStart = tickForCentre();
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const Vec2i c = centre + Vec2i{dx, dy};
      ASSERT_TRUE(chunks.removeDarkness(0, dr::NEAR_REACH, 5, c, {dr::cellCorner(c) + Vec2{16, 16}, nullptr}, nullptr));
    }
  for (int i = 0; i < 23; ++i) chunks.fadeDarkness();
  EXPECT_TRUE(chunks.removingDarknessLights().empty());
  w.frames(1);  // the faded blobs are freed at the end of the frame

  target.clear({0, 0, 0, 255});
  w.tree.render(canvas);
  const engine::Image img = target.read();
  // The screen pixel of a cell's top-left corner.
  auto screen = [&](Vec2i cell) {
    const Vec2 p = dr::cellCorner(cell) - viewAt;
    return Vec2i{int(p.x), int(p.y)};
  };
  // The revealed square's middle, and the corner the dark patch's four cells share.
  const Vec2i open = screen(centre), shut = screen(*dark + Vec2i{1, 1});
  ASSERT_TRUE(open.x >= 0 && open.y >= 0 && open.x < W && open.y < H);
  ASSERT_TRUE(shut.x >= 0 && shut.y >= 0 && shut.x < W && shut.y < H);
  const Rgba8 o = img.pixel(open.x, open.y), s = img.pixel(shut.x, shut.y);
  EXPECT_NEAR(o.r, kGround.r, 4) << "the revealed cell shows the ground";
  EXPECT_NEAR(o.g, kGround.g, 4);
  EXPECT_NEAR(o.b, kGround.b, 4);
  EXPECT_LT(s.r, kGround.r / 4) << "the unrevealed cell is shaded";
  EXPECT_LT(s.g, kGround.g / 4);
}
