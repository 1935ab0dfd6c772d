// What the world's effects do to the picture, on the software renderer: lights brighten
// only the lit surfaces, the back walls' glow stays on the walls, darkness shades.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "engine/render/RenderTestUtil.h"
#include "game/world/BackgroundLight.h"
#include "game/world/LightMap.h"
#include "game/world/WorldSurface.h"

using namespace tilemapstest;
using engine::Color;
using engine::Rgba8;

namespace {

// Opaque and unlike every fill used here, so a pixel equal to it proves that nothing was drawn or
// lit there.
const Rgba8 kSky{10, 20, 30, 255};

struct Fill : engine::Node2D {
  engine::Rect2 rect;
  Color color;
  Fill(engine::Rect2 r, Color c) : engine::Node2D("Fill"), rect(r), color(c) {}
  void draw(engine::Canvas& canvas) override { canvas.fillRect(rect, color); }
};

// The canvas is built from the target's renderer, so target must stay declared before it; members
// are initialised in the order of declaration.
struct Picture {
  engine::SceneTree tree;
  rendertest::SoftTarget target;
  engine::Canvas canvas{target.renderer};
  Picture(int w, int h) : target(w, h) { tree.setViewportSize({float(w), float(h)}); }
  engine::Image render() {
    target.clear(kSky);
    // SDL starts with blending off, and then a translucent fill would replace the pixels below it
    // instead of mixing with them.
    SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_BLEND);
    tree.render(canvas);
    return target.read();
  }
};

}  // namespace

TEST(TileMapsPicture, LightsBrightenTheLitSurfacesInTheirColourAndNothingElse) {
  Picture pic(32, 16);
  auto* front = pic.tree.root()->makeChild<engine::Node2D>("Front");
  front->makeChild<Fill>(engine::Rect2{0, 0, 16, 16}, Color::rgba8(100, 100, 100));
  auto* lights = pic.tree.root()->makeChild<game::LightMap>();
  // Surfaces under these roots take the light. The sky has no surface there, so it must come out
  // unchanged.
  lights->setLitRoots({front});
  const engine::Image dark = pic.render();
  EXPECT_EQ(dark.pixel(8, 8), (Rgba8{100, 100, 100, 255}));

  lights->onSetLightSource({16, 8}, Color{1, 0.5f, 0, 1}, 64, 1.0f, -1);
  // Rendering the tree does not advance it, so the test updates the lights by hand. A step of zero
  // seconds takes the new light in without ageing it.
  lights->updateLights(0);
  const engine::Image lit = pic.render();
  // This pixel is two away from the light at x 16. The light's colour is full red, half green and
  // no blue, so from an even 100 red must rise more than green while blue stays.
  const Rgba8 p = lit.pixel(14, 8);
  EXPECT_GT(p.r, 100 + 40);
  EXPECT_GT(p.g, 100);
  EXPECT_LT(p.g, p.r);
  EXPECT_EQ(p.b, 100) << "no blue in the light";
  EXPECT_GT(lit.pixel(14, 8).r, lit.pixel(1, 8).r) << "brighter nearer the light";
  // Four pixels from the light, but past the fill's right edge at 16.
  EXPECT_EQ(lit.pixel(20, 8), kSky) << "empty space takes no light";
  // Faded out: the picture is as before.
  lights->updateLights(2.0);
  EXPECT_EQ(pic.render(), dark);
}

TEST(TileMapsPicture, TheGlowOfTheBackSurfaceStaysOnTheWalls) {
  Picture pic(32, 16);
  auto* back = pic.tree.root()->makeChild<game::WorldSurface>("Back", game::WorldSurface::Mode::Plain);
  back->content()->makeChild<Fill>(engine::Rect2{0, 0, 16, 16}, Color::rgba8(60, 60, 60));
  const engine::Image plain = pic.render();
  EXPECT_EQ(plain.pixel(8, 8), (Rgba8{60, 60, 60, 255}));
  EXPECT_EQ(plain.pixel(24, 8), kSky);
  auto* glow = back->content()->makeChild<game::BackgroundLight>();
  // The glow sits on the wall's right edge, so half of it falls over the sky. Pixel 24 is as near
  // as pixel 8 on the wall, and it is the surface that keeps the light off it.
  glow->setPosition({16, 8});
  glow->setColor({1, 1, 1, 0.5f});
  const engine::Image lit = pic.render();
  EXPECT_GT(lit.pixel(14, 8).r, 60 + 20);
  EXPECT_EQ(lit.pixel(24, 8), kSky) << "the sky behind the walls is not lit";
}

TEST(TileMapsPicture, DarknessShadesAroundItsBlobsAndNowhereElse) {
  Picture pic(256, 64);
  pic.tree.root()->makeChild<Fill>(engine::Rect2{0, 0, 256, 64}, Color::rgba8(200, 200, 200));
  auto* darkness = pic.tree.root()->makeChild<game::WorldSurface>("Darkness", game::WorldSurface::Mode::Darkness);
  auto* chunk = darkness->content()->makeChild<engine::Node2D>("ChunkDarkness");
  // The shade's strength is set once on the parent and reaches the blobs through its modulate.
  chunk->setModulate({1, 1, 1, 0.4f});
  // The centres are at x 24, 32 and 40. Pixel 32 lies where all three overlap, pixel 100 is 60
  // from the nearest centre and pixel 250 is 210 away.
  for (int i = 0; i < 3; ++i) chunk->makeChild<game::BackgroundLight>()->setPosition({float(24 + 8 * i), 32});
  const engine::Image img = pic.render();
  EXPECT_LT(img.pixel(32, 32).r, 200 - 80) << "dark near the blobs";
  EXPECT_LT(img.pixel(32, 32).r, img.pixel(100, 32).r) << "lighter further out";
  EXPECT_EQ(img.pixel(250, 32), (Rgba8{200, 200, 200, 255})) << "beyond the blobs' reach";
  // The blobs themselves are never drawn by the tree.
  EXPECT_FALSE(darkness->content()->isVisible());
}
