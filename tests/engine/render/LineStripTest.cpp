// The textured band along a polyline: its mesh for the shapes a beam or a cable takes, and
// what it draws on the software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/LineStrip.h"

using engine::LineStrip;
using engine::Rgba8;
using engine::Vec2;

namespace {

// Its three channels differ, so a mix-up of channels would show in the blended colours expected
// below.
const Rgba8 kBackground{20, 40, 60, 255};

std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Compares colour only, channel by channel, and ignores alpha. The default tolerance of 2 absorbs
// rounding in blending; 0 demands an untouched pixel.
bool near(Rgba8 got, Rgba8 want, int tolerance = 2) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// A profile without soft edges, so the band's colour is the same across its whole width and the
// expected values depend only on colour and blend mode.
engine::TexturePtr solidProfile() { return engine::Texture::make(engine::Image(1, 2, Rgba8{255, 255, 255, 255})); }

}  // namespace

// For n distinct neighbouring points the mesh has 2n corners and 2(n - 1) triangles: the wave's 4
// points give 8 corners and 6 triangles, thus 18 indices. Input without any length or width gives
// an empty mesh.
TEST(LineStrip, MeshHasTwoCornersPerPointAndTwoTrianglesPerSegment) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    float width;
    size_t corners, triangles;
  };
  const Case cases[] = {
      {"no points", {}, 4, 0, 0},
      {"one point", {{1, 1}}, 4, 0, 0},
      {"the same point twice", {{1, 1}, {1, 1}}, 4, 0, 0},
      {"no width", {{0, 0}, {10, 0}}, 0, 0, 0},
      {"one segment", {{0, 0}, {10, 0}}, 4, 4, 2},
      {"a repeated point is dropped", {{0, 0}, {5, 0}, {5, 0}, {10, 0}}, 4, 6, 4},
      {"a wave", {{0, 0}, {10, 3}, {20, -3}, {30, 0}}, 2, 8, 6},
  };
  for (const Case& c : cases) {
    LineStrip s;
    s.setPoints(c.points);
    s.setWidth(c.width);
    const LineStrip::Mesh m = s.buildMesh();
    EXPECT_EQ(m.positions.size(), c.corners) << c.what;
    EXPECT_EQ(m.uvs.size(), c.corners) << c.what;
    EXPECT_EQ(m.indices.size(), c.triangles * 3) << c.what;
  }
}

TEST(LineStrip, CornersLieHalfTheWidthAcrossAndJointsStayWithinTheMitreLimit) {
  LineStrip s;
  s.setWidth(4);
  s.setPoints({{0, 0}, {10, 0}});
  LineStrip::Mesh m = s.buildMesh();
  ASSERT_EQ(m.positions.size(), 4u);
  // Corners come in pairs, one pair per point: 0 and 1 belong to the first point, 2 and 3 to the
  // second. Each lies half of the width 4 from the line.
  EXPECT_NEAR(m.positions[0].y, -2, 1e-4);
  EXPECT_NEAR(m.positions[1].y, 2, 1e-4);
  EXPECT_NEAR(m.uvs[2].x, 1, 1e-6) << "u runs from the first point to the last";
  EXPECT_NEAR(m.uvs[1].y, 1, 1e-6) << "v runs across the band";
  // A hairpin would throw its joint far out without the limit.
  s.setPoints({{0, 0}, {10, 0}, {0, 0.5f}});
  m = s.buildMesh();
  // Corners 2 and 3 form the joint at (10, 0). The limit is twice the half width, here 4 pixels,
  // plus a little rounding room.
  for (size_t i = 2; i < 4; ++i) EXPECT_LE((m.positions[i] - Vec2{10, 0}).length(), 2 * 2 + 1e-3f);
}

TEST(LineStrip, DrawsABandOfItsColourWithItsBlendMode) {
  struct Case {
    const char* what;
    engine::BlendMode blend;
    engine::Color color;
    Rgba8 inside;
  };
  // The half transparent case averages white with the background: (20 + 255) / 2 is about 138. The
  // additive one adds 127.5 to each channel: 20 becomes about 148 and 60 about 188.
  const Case cases[] = {
      {"alpha", engine::BlendMode::Alpha, {1, 0.5f, 0, 1}, {255, 128, 0, 255}},
      {"half transparent", engine::BlendMode::Alpha, {1, 1, 1, 0.5f}, {138, 148, 158, 255}},
      {"additive", engine::BlendMode::Add, {0.5f, 0.5f, 0.5f, 1}, {148, 168, 188, 255}},
  };
  for (const Case& c : cases) {
    engine::SceneTree tree;
    auto* s = tree.root()->makeChild<LineStrip>();
    s->setTexture(solidProfile());
    s->setWidth(4);
    s->setColor(c.color);
    s->setBlend(c.blend);
    // Along row 8 of the target, then up to the right: a joint in the middle.
    s->setPoints({{2, 8}, {16, 8}, {30, 2}});
    rendertest::SoftTarget target(32, 16);
    engine::Canvas canvas(target.renderer);
    target.clear(kBackground);
    tree.render(canvas);
    const engine::Image img = target.read();
    // The band covers y 6..10 here, so pixel (8, 13) further down is clear of it. At x 28 the
    // second segment has climbed to about y 3, which leaves (28, 12) as background too.
    EXPECT_TRUE(near(img.pixel(8, 8), c.inside)) << c.what << ": " << str(img.pixel(8, 8));
    EXPECT_TRUE(near(img.pixel(16, 8), c.inside)) << c.what << " at the joint: " << str(img.pixel(16, 8));
    EXPECT_TRUE(near(img.pixel(8, 13), kBackground, 0)) << c.what << " below the band: " << str(img.pixel(8, 13));
    EXPECT_TRUE(near(img.pixel(28, 12), kBackground, 0)) << c.what << " past the turn: " << str(img.pixel(28, 12));
  }
}

TEST(LineStrip, TheSoftProfileFadesToNothingAtItsEdges) {
  const engine::TexturePtr p = LineStrip::softProfile(8);
  ASSERT_EQ(p->size(), (engine::Vec2i{1, 8}));
  // The texture is one pixel wide and its 8 rows run across the band: both outer rows must be
  // nearly transparent and a middle one fully opaque.
  EXPECT_LT(p->image().pixel(0, 0).a, 80);
  EXPECT_LT(p->image().pixel(0, 7).a, 80);
  EXPECT_EQ(p->image().pixel(0, 3).a, 255);
  engine::SceneTree tree;
  auto* s = tree.root()->makeChild<LineStrip>();
  // No texture is set on purpose, so that the default profile is what gets drawn.
  s->setPoints({{0, 4}, {16, 4}});
  s->setWidth(6);
  rendertest::SoftTarget target(16, 8);
  engine::Canvas canvas(target.renderer);
  target.clear(kBackground);
  tree.render(canvas);
  // The wider tolerance allows for sampling between profile rows, where the band may be slightly
  // less than opaque.
  EXPECT_TRUE(near(target.read().pixel(8, 4), Rgba8{255, 255, 255, 255}, 10)) << "drawn with the soft profile by default";
}
