// Off-screen surfaces on the software renderer: what they composite with each blend mode,
// what their clip lets through, and that the canvas and renderer are as before after end().
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Texture.h"

using engine::BlendMode;
using engine::Color;
using engine::Rect2;
using engine::Rect2i;
using engine::RenderSurface;
using engine::Rgba8;

namespace {

const Rgba8 kBackground{100, 150, 200, 255};

bool near(Rgba8 got, Rgba8 want, int tolerance = 1) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// The window's picture is itself a render target in the game; reading it back.
engine::Image readTarget(SDL_Renderer* r, int w, int h) {
  engine::Image img(w, h);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, img.data(), w * 4);
  return img;
}

}  // namespace

TEST(RenderSurface, CompositesOntoTheBackgroundByEachBlendMode) {
  // The surface's left half is an opaque colour, its right half transparent black.
  const Rgba8 paint{80, 40, 20, 255};
  struct Case {
    BlendMode blend;
    Color modulate;
    Rgba8 left, right;
  };
  const Case cases[] = {
      {BlendMode::Alpha, {}, paint, kBackground},
      {BlendMode::None, {}, paint, {0, 0, 0, 0}},
      {BlendMode::Add, {}, {180, 190, 220, 255}, kBackground},
      {BlendMode::Add, {0.5f, 0.5f, 0.5f, 1}, {140, 170, 210, 255}, kBackground},
      // Multiply darkens to black where the picture has nothing: light falls on nothing.
      {BlendMode::Multiply, {}, {31, 24, 16, 255}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    rendertest::SoftTarget target(8, 4);
    engine::Canvas canvas(target.renderer);
    target.clear(kBackground);
    RenderSurface surface;
    ASSERT_TRUE(surface.begin(canvas, {4, 4}));
    surface.clear({0, 0, 0, 0});
    canvas.fillRect({0, 0, 2, 4}, Color::rgba8(paint.r, paint.g, paint.b));
    surface.end();
    // Scaled up by two across the whole target.
    surface.draw(canvas, {0, 0, 4, 4}, {0, 0, 8, 4}, c.blend, c.modulate);
    const engine::Image out = target.read();
    const int mode = int(c.blend);
    for (int y = 0; y < 4; ++y) {
      EXPECT_TRUE(near(out.pixel(1, y), c.left)) << "mode " << mode << " left " << str(out.pixel(1, y));
      EXPECT_TRUE(near(out.pixel(6, y), c.right)) << "mode " << mode << " right " << str(out.pixel(6, y));
    }
  }
}

TEST(RenderSurface, TheClipLimitsFillsAndAreaClearsButNotAWholeClear) {
  rendertest::SoftTarget target(8, 8);
  engine::Canvas canvas(target.renderer);
  target.clear(kBackground);
  RenderSurface surface;
  ASSERT_TRUE(surface.begin(canvas, {8, 8}));
  surface.clear({0, 0, 1, 1});  // blue everywhere
  surface.setClip({2, 2, 4, 4});
  canvas.fillRect({0, 0, 8, 8}, {0, 1, 0, 1});       // green, clipped
  surface.clear(Rect2i{0, 0, 3, 8}, {1, 0, 0, 1});  // red, clipped to column 2
  surface.end();
  surface.draw(canvas, {0, 0, 8, 8}, {0, 0, 8, 8}, BlendMode::None);
  const engine::Image out = target.read();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inClip = x >= 2 && x < 6 && y >= 2 && y < 6;
      const Rgba8 want = !inClip ? Rgba8{0, 0, 255, 255} : x == 2 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
      EXPECT_EQ(out.pixel(x, y), want) << x << "," << y;
    }

  // A whole clear is not clipped.
  ASSERT_TRUE(surface.begin(canvas, {8, 8}));
  surface.setClip({2, 2, 4, 4});
  surface.clear({1, 1, 1, 1});
  surface.end();
  surface.draw(canvas, {0, 0, 8, 8}, {0, 0, 8, 8}, BlendMode::None);
  EXPECT_EQ(target.read().pixel(0, 0), (Rgba8{255, 255, 255, 255}));
}

TEST(RenderSurface, EndGivesBackTheCallersTargetTransformModulateAndClip) {
  rendertest::SoftTarget window(8, 8);
  // Drawing goes into a base picture, as the game's does, clipped to its left half.
  SDL_Texture* base = SDL_CreateTexture(window.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  ASSERT_NE(base, nullptr);
  SDL_SetRenderTarget(window.renderer, base);
  window.clear(kBackground);
  const SDL_Rect left{0, 0, 4, 8};
  SDL_RenderSetClipRect(window.renderer, &left);

  engine::Canvas canvas(window.renderer);
  engine::Transform2D shifted;
  shifted.origin = {1, 0};
  canvas.setTransform(shifted);
  canvas.setModulate({1, 1, 1, 1});
  RenderSurface surface;
  ASSERT_TRUE(surface.begin(canvas, {8, 8}));
  EXPECT_NE(SDL_GetRenderTarget(window.renderer), base);
  surface.clear({0, 0, 0, 1});
  surface.setClip({0, 0, 2, 2});
  canvas.setTransform({});
  canvas.setModulate({0, 0, 0, 1});
  surface.end();

  EXPECT_EQ(SDL_GetRenderTarget(window.renderer), base);
  EXPECT_EQ(canvas.transform().origin.x, 1.f);
  EXPECT_EQ(canvas.modulate(), (Color{1, 1, 1, 1}));
  ASSERT_TRUE(SDL_RenderIsClipEnabled(window.renderer));
  SDL_Rect clip{};
  SDL_RenderGetClipRect(window.renderer, &clip);
  EXPECT_EQ(clip.x, 0);
  EXPECT_EQ(clip.w, 4);
  EXPECT_EQ(clip.h, 8);

  // The whole view filled: only the caller's clip takes it.
  canvas.fillRect({-1, 0, 8, 8}, {1, 1, 1, 1});
  const engine::Image out = readTarget(window.renderer, 8, 8);
  EXPECT_EQ(out.pixel(3, 4), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(out.pixel(5, 4), kBackground);
  SDL_SetRenderTarget(window.renderer, nullptr);
  SDL_DestroyTexture(base);
}

TEST(RenderSurface, KeepsItsPictureBetweenUsesAndDrawsNothingItDoesNotHave) {
  rendertest::SoftTarget target(4, 4);
  engine::Canvas canvas(target.renderer);
  target.clear(kBackground);
  RenderSurface surface;
  // No picture yet: nothing to put down.
  surface.draw(canvas, {0, 0, 4, 4}, {0, 0, 4, 4}, BlendMode::None);
  EXPECT_EQ(target.read().pixel(0, 0), kBackground);

  ASSERT_TRUE(surface.begin(canvas, {4, 4}));
  EXPECT_FALSE(surface.begin(canvas, {4, 4})) << "already drawing into it";
  surface.clear({1, 0, 0, 1});
  // Not onto itself.
  surface.draw(canvas, {0, 0, 4, 4}, {0, 0, 4, 4}, BlendMode::None);
  surface.end();
  surface.end();  // a second end changes nothing

  // Drawn into again without a clear: the picture is still there.
  ASSERT_TRUE(surface.begin(canvas, {4, 4}));
  surface.end();
  surface.draw(canvas, {0, 0, 4, 4}, {0, 0, 4, 4}, BlendMode::Alpha);
  EXPECT_EQ(target.read().pixel(2, 2), (Rgba8{255, 0, 0, 255}));

  engine::Canvas headless;
  EXPECT_FALSE(surface.begin(headless, {4, 4}));
  EXPECT_FALSE(surface.begin(canvas, {0, 4}));
  EXPECT_FALSE(surface.isActive());
}

TEST(CanvasBlend, ABlendedDrawLeavesTheTextureAsItsOtherDrawersKnowIt) {
  // A half-transparent orange: added at x 0, then drawn plainly at x 1.
  auto tex = engine::Texture::make(engine::Image(1, 1));
  tex->editImage().setPixel(0, 0, Rgba8{200, 100, 50, 128});
  rendertest::SoftTarget target(2, 1);
  engine::Canvas canvas(target.renderer);
  target.clear({20, 20, 20, 255});
  canvas.drawTextureBlended(*tex, {0, 0, 1, 1}, {0, 0, 1, 1}, BlendMode::Add);
  canvas.drawTextureRect(*tex, {0, 0, 1, 1}, {1, 0, 1, 1});
  const engine::Image out = target.read();
  EXPECT_TRUE(near(out.pixel(0, 0), {120, 70, 45, 255})) << str(out.pixel(0, 0));
  // The software renderer's alpha blending rounds down a little.
  EXPECT_TRUE(near(out.pixel(1, 0), {110, 60, 35, 255}, 2)) << str(out.pixel(1, 0));
}

TEST(RenderSurface, ASmoothSurfaceBlendsBetweenItsPixelsWhenScaledUpAndASharpOneDoesNot) {
  // A black and a white pixel drawn eight times wider: sharp gives only the two, smooth
  // grades between them.
  for (bool smooth : {false, true}) {
    rendertest::SoftTarget target(16, 1);
    engine::Canvas canvas(target.renderer);
    target.clear(kBackground);
    RenderSurface surface;
    ASSERT_TRUE(surface.begin(canvas, {2, 1}));
    surface.clear({0, 0, 0, 1});
    canvas.fillRect({1, 0, 1, 1}, {1, 1, 1, 1});
    surface.end();
    surface.setSmooth(smooth);
    surface.draw(canvas, {0, 0, 2, 1}, {0, 0, 16, 1}, BlendMode::None);
    const engine::Image out = target.read();
    int between = 0;
    for (int x = 0; x < 16; ++x) between += out.pixel(x, 0).r > 20 && out.pixel(x, 0).r < 235;
    if (smooth) {
      EXPECT_GT(between, 2);
    } else {
      EXPECT_EQ(between, 0);
    }
  }
}
