// Texture regions land on the target pixel for pixel.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Texture.h"

using engine::Rgba8;

namespace {

// Every pixel of the sheet tells where it came from.
Rgba8 sheetPixel(int x, int y) { return Rgba8{uint8_t(x % 251), uint8_t(y % 241), uint8_t((x / 251) * 16 + y / 241), 255}; }

// The source sheet for the copy tests. Since each pixel encodes its own coordinates, a sample that
// is off by one column or row shows up as a wrong colour.
engine::TexturePtr gridSheet() {
  // The size of the built-in tile sheet: 40 x 25 cells of 9 pixels (8 and a gutter).
  engine::Image img(360, 225);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, sheetPixel(x, y));
  return engine::Texture::make(std::move(img));
}

}  // namespace

TEST(CanvasCopy, GridCellsAreCopiedExactlyInEveryAlignment) {
  auto sheet = gridSheet();
  struct Case {
    int col, row;
  };
  // Cells whose float texture coordinates are not exact, and two that are.
  const Case cells[] = {{13, 0}, {21, 2}, {26, 5}, {4, 13}, {13, 13}, {0, 0}, {39, 24}};
  for (const Case& cell : cells)
    for (int code = 0; code < 8; ++code) {
      // The three bits of code cover all eight alignments; 5, for example, is flipX with
      // transpose.
      const bool flipX = code & 1, flipY = code & 2, transpose = code & 4;
      // A fresh target for each alignment, so no earlier copy can hide a pixel that was not drawn.
      rendertest::SoftTarget target(8, 8);
      engine::Canvas canvas(target.renderer);
      target.clear({0, 0, 0, 255});
      const float sx = float(cell.col * 9), sy = float(cell.row * 9);
      canvas.drawTextureRect(*sheet, {sx, sy, 8, 8}, {0, 0, 8, 8}, engine::Color{}, flipX, flipY, transpose);
      const engine::Image out = target.read();
      int wrong = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Flips act on the drawn picture, the transpose on the source cell.
          const int dx = flipX ? 7 - x : x, dy = flipY ? 7 - y : y;
          // With flipX and transpose, target pixel (0, 2) gives dx 7 and dy 2, so it must show the
          // source pixel at u 2, v 7.
          const int u = transpose ? dy : dx, v = transpose ? dx : dy;
          const Rgba8 want = sheetPixel(int(sx) + u, int(sy) + v), got = out.pixel(x, y);
          // Alpha is left out of the comparison; the sheet and the cleared background are both
          // opaque.
          wrong += (want.r != got.r || want.g != got.g || want.b != got.b);
        }
      EXPECT_EQ(wrong, 0) << "cell (" << cell.col << "," << cell.row << ") alignment " << code;
    }
}

TEST(CanvasCopy, ModulateTintsTheCopyAndLeavesTheTextureUntinted) {
  auto sheet = gridSheet();
  rendertest::SoftTarget target(16, 8);
  engine::Canvas canvas(target.renderer);
  target.clear({0, 0, 0, 255});
  // Column 117 has red 117 and green 0, so the halved tint is visible in the red channel. The
  // tinted draw must come first: the plain draw after it would show any tint that stuck to the
  // texture.
  canvas.drawTextureRect(*sheet, {117, 0, 8, 8}, {0, 0, 8, 8}, engine::Color{0.5f, 1, 1, 1});
  canvas.drawTextureRect(*sheet, {117, 0, 8, 8}, {8, 0, 8, 8});
  const engine::Image out = target.read();
  const Rgba8 src = sheetPixel(117, 0);
  // Half of 117 is not a whole number, so either rounding is accepted.
  EXPECT_NEAR(out.pixel(0, 0).r, src.r / 2, 1);
  EXPECT_EQ(out.pixel(8, 0).r, src.r) << "a tint is not left behind on the shared texture";
}

TEST(CanvasCopy, DrawsWhollyOutsideTheTargetAreDroppedAndEdgesStillDrawn) {
  auto sheet = gridSheet();
  rendertest::SoftTarget target(16, 16);
  engine::Canvas canvas(target.renderer);
  target.clear({0, 0, 0, 255});
  struct Case {
    const char* what;
    engine::Rect2 dst;
    bool drawn;
  };
  const Case cases[] = {
      {"left of the picture", {-40, 4, 8, 8}, false},
      {"below the picture", {4, 30, 8, 8}, false},
      {"overlapping the left edge", {-6, 4, 8, 8}, true},
      {"overlapping the bottom right corner", {12, 12, 8, 8}, true},
  };
  for (const Case& c : cases) {
    // The counter is cleared for each case, so the check below sees just this case's three draws.
    canvas.resetStats();
    canvas.drawTextureRect(*sheet, {0, 0, 8, 8}, c.dst);  // a plain copy
    canvas.fillRect(c.dst, engine::Color{1, 0, 0, 1});    // triangles
    // The turn is about the target's origin, and the two outside rectangles remain outside after
    // it.
    canvas.setTransform(engine::Transform2D::make({0, 0}, 0.3f, {1, 1}));
    canvas.fillRect(c.dst, engine::Color{0, 1, 0, 1});  // rotated triangles
    // Back to the identity, otherwise the next case's plain copy would be drawn rotated.
    canvas.setTransform({});
    EXPECT_EQ(canvas.drawCalls(), c.drawn ? 3 : 0) << c.what;
  }
  // What overlaps the edges reached the picture.
  const engine::Image out = target.read();
  // Pixel (0, 6) lies in the rectangle that reaches x -6..2, and (15, 15) in the one that starts
  // at (12, 12). Pixel (8, 0) belongs to neither and must keep the clear colour.
  EXPECT_NE(out.pixel(0, 6), (Rgba8{0, 0, 0, 255}));
  EXPECT_NE(out.pixel(15, 15), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(out.pixel(8, 0), (Rgba8{0, 0, 0, 255}));
}

// Draws each case twice, once with fillRect and once as a four-corner polygon, and requires
// identical pictures. This pins the rectangle path to the triangle path in coverage, rounding and
// blending.
TEST(CanvasCopy, RectangleFillCoversThePixelsAndColoursOfTheSameQuadAsTriangles) {
  struct Case {
    const char* what;
    engine::Rect2 rect;
    engine::Color color;
    engine::Transform2D transform;
    engine::Color modulate{1, 1, 1, 1};
    // Where the triangles go instead: SDL drops a quad of reversed winding, the fill draws
    // the mirrored rectangle where it lands.
    const engine::Rect2* landsAt = nullptr;
  };
  // The mirror maps x to 20 - x, so the rectangle's x range 2..11 becomes 9..18 while y stays at
  // 3..8.
  const engine::Rect2 mirroredLanding{9, 3, 9, 5};
  engine::Transform2D moved;
  moved.origin = {3, -2};
  engine::Transform2D scaled;
  scaled.x = {2, 0};
  scaled.y = {0, 2};
  // Doubling and then shifting by 1 takes the case's rectangle from y 3..8 to 7..17, one row past
  // the 16-row target, so this case is clipped as well.
  scaled.origin = {1, 1};
  engine::Transform2D mirrored;
  mirrored.x = {-1, 0};
  mirrored.origin = {20, 0};
  const Case cases[] = {
      {"opaque", {2, 3, 9, 5}, {0.8f, 0.2f, 0.4f, 1}, {}},
      {"see-through", {2, 3, 9, 5}, {0.8f, 0.2f, 0.4f, 0.5f}, {}},
      {"faint", {0, 0, 16, 16}, {1, 1, 1, 0.02f}, {}},
      {"moved", {2, 3, 9, 5}, {0.1f, 0.9f, 0.3f, 0.7f}, moved},
      {"scaled", {2, 3, 4, 5}, {0.1f, 0.9f, 0.3f, 1}, scaled},
      {"mirrored", {2, 3, 9, 5}, {0.1f, 0.9f, 0.3f, 0.6f}, mirrored, {1, 1, 1, 1}, &mirroredLanding},
      {"tinted by the modulate", {2, 3, 9, 5}, {0.8f, 0.8f, 0.8f, 1}, {}, {0.5f, 1, 1, 0.5f}},
      {"half-pixel corners", {2.5f, 3.25f, 9, 5.5f}, {0.8f, 0.2f, 0.4f, 0.5f}, {}},
      {"over the edge", {-4, 10, 40, 40}, {0.3f, 0.3f, 0.9f, 0.8f}, {}},
      {"wholly outside", {-40, 2, 8, 8}, {1, 1, 1, 1}, {}},
      {"empty", {4, 4, 0, 6}, {1, 1, 1, 1}, {}},
  };
  for (const Case& c : cases) {
    engine::Image pictures[2];
    for (int way = 0; way < 2; ++way) {
      rendertest::SoftTarget target(24, 16);
      engine::Canvas canvas(target.renderer);
      // A coloured background lets the see-through cases reveal a difference in blending, which
      // black would partly hide.
      target.clear({40, 90, 160, 255});
      canvas.setTransform(c.transform);
      canvas.setModulate(c.modulate);
      if (way == 0) {
        canvas.fillRect(c.rect, c.color);
      } else {
        // The landing rectangle is already in target pixels, so the mirror must not be applied to
        // it again.
        if (c.landsAt) canvas.setTransform({});
        const engine::Rect2 r = c.landsAt ? *c.landsAt : c.rect;
        const engine::Vec2 a = r.position, b = r.end();
        // The corners run top left, top right, bottom right, bottom left, the winding that gets
        // drawn.
        canvas.fillPolygon({a, {b.x, a.y}, b, {a.x, b.y}}, c.color);
      }
      pictures[way] = target.read();
    }
    int worst = 0;
    // The tolerance is 0: one channel off by one in one pixel is enough to fail. The worst
    // difference is only there for the message.
    EXPECT_EQ(rendertest::countDifferent(pictures[0], pictures[1], 0, &worst), 0) << c.what << ", worst " << worst;
  }
}
