// The sky's day-and-night cycle, its star fade, the fixed time of day and background
// switch of the media-capture options, its tints, and that it is drawn behind the world.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/app/MainLoop.h"
#include "engine/app/Window.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "game/content/MediaCaptureData.h"
#include "game/session/Globals.h"
#include "game/world/SkyBackground.h"
#include "game/world/SkyLayer.h"
#include "game/world/SkyStars.h"

using engine::Color;
using game::SkyBackground;
using game::SkyStars;

namespace {

struct SkyFixture {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::MediaCaptureData media;
  Color clear{0, 0, 0, 1};
  int clearCalls = 0;
  SkyBackground* sky = nullptr;

  explicit SkyFixture(SkyBackground::Pictures pictures = {}) {
    globals.services.mediaCapture = [this](std::string_view name) { return media.get(name); };
    sky = tree.root()->makeChild<SkyBackground>(SkyBackground::Deps{
        globals, std::move(pictures),
        [this](Color c) {
          clear = c;
          ++clearCalls;
        },
        &media});
    skyRef = sky;
  }
  // The scene goes before the singletons, as in the game.
  ~SkyFixture() {
    if (engine::Node* n = skyRef.get()) tree.root()->removeChild(n);
  }
  engine::Ref<engine::Node> skyRef;
  // One frame of the sky at the given game time.
  void at(double time) {
    globals.timeSinceStart = time;
    sky->process(0);
  }
};

void expectColorNear(Color a, Color b, float tol = 1e-4f) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
}

}  // namespace

TEST(SkyCycle, GameTimeZeroStandsSeventyPercentIntoTheNight) {
  SkyFixture f;
  f.at(0);
  EXPECT_NEAR(f.sky->phase(), 2.7, 1e-9);
  const Color expected = f.sky->colors[2].lerp(f.sky->colors[3], 0.7f);
  expectColorNear(f.sky->skyColor(), expected);
  expectColorNear(f.clear, expected);
  EXPECT_TRUE(f.sky->stars()->isVisible());
  EXPECT_NEAR(f.sky->stars()->modulate().a, 0.7f * f.sky->starTint().a, 1e-4);
  // Night is dark but not black: the top of the picture must not look like a missing sky.
  EXPECT_GT(expected.r + expected.g + expected.b, 0.05f);
}

TEST(SkyCycle, StarsFadeInAndOutBetweenKeyframesTwoAndFour) {
  struct Case {
    double time;
    bool shown;
    float opacity;
  };
  const Case cases[] = {
      {0, true, 0.7f},     // d = 2.7
      {15, true, 1.0f},    // d = 3.0: full
      {40, true, 0.5f},    // d = 3.5
      {65, false, 0.0f},   // d = 4.0: gone (the bounds are excluded)
      {115, false, 0.0f},  // d = 5.0: morning
      {215, false, 0.0f},  // d = 1.0: afternoon
      {265, true, 0.0f},   // d = 2.0 + tiny rounding at most; checked below
      {300, true, 0.7f},   // one whole cycle later: as at 0
  };
  SkyFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    f.at(c.time);
    if (c.time == 265) {
      // Exactly on keyframe 2 the stars are either hidden or at (almost) zero opacity.
      if (f.sky->stars()->isVisible()) {
        EXPECT_NEAR(f.sky->stars()->modulate().a, 0.0f, 1e-4);
      }
      continue;
    }
    EXPECT_EQ(f.sky->stars()->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_NEAR(f.sky->stars()->modulate().a, c.opacity * f.sky->starTint().a, 1e-4);
    }
  }
}

TEST(SkyCycle, ColourBlendsTowardTheNextKeyframeAndWrapsAfterTheLast) {
  SkyFixture f;
  f.at(140);  // d = 5.5: halfway from the last keyframe back to the first
  EXPECT_NEAR(f.sky->phase(), 5.5, 1e-9);
  expectColorNear(f.sky->skyColor(), f.sky->colors[5].lerp(f.sky->colors[0], 0.5f));
  f.at(-135);  // d = 0.0: a clock before the start still lands inside the cycle
  EXPECT_NEAR(f.sky->phase(), 0.0, 1e-9);
  expectColorNear(f.sky->skyColor(), f.sky->colors[0]);
}

TEST(SkyCycle, WithoutKeyframesNothingBreaks) {
  SkyFixture f;
  f.sky->colors.clear();
  f.at(0);
  EXPECT_FALSE(f.sky->stars()->isVisible());
}

TEST(SkyTimeOfDay, FixedFractionOverridesTheClockAndOneEqualsZero) {
  SkyFixture f;
  f.media.time_of_day = 0;
  f.at(123);
  const double phase0 = f.sky->phase();
  const Color colour0 = f.sky->skyColor();
  EXPECT_NEAR(phase0, 2.7, 1e-9);
  f.media.time_of_day = 1;
  f.at(77);
  EXPECT_NEAR(f.sky->phase(), phase0, 1e-9);
  expectColorNear(f.sky->skyColor(), colour0);
  EXPECT_EQ(f.sky->stars()->isVisible(), true);
  // 0.5 of six keyframes: 3 + 2.7 = 5.7.
  f.media.time_of_day = 0.5;
  f.at(0);
  EXPECT_NEAR(f.sky->phase(), 5.7, 1e-9);
}

TEST(SkyTimeOfDay, SettingTheOptionMovesTheSkyAtOnceOnlyWhileItExists) {
  SkyFixture f;
  f.at(0);
  ASSERT_TRUE(f.media.setValue("time_of_day", 0.5));
  EXPECT_NEAR(f.sky->phase(), 5.7, 1e-9);  // no frame needed
  // Back to the clock: the sky keeps its picture until the next frame follows the clock.
  ASSERT_TRUE(f.media.setValue("time_of_day", -0.05));
  EXPECT_NEAR(f.sky->phase(), 5.7, 1e-9);
  f.at(0);
  EXPECT_NEAR(f.sky->phase(), 2.7, 1e-9);

  std::unique_ptr<engine::Node> gone = f.tree.root()->removeChild(f.sky);
  EXPECT_FALSE(f.media.updateSkyTime);
  EXPECT_TRUE(f.media.setValue("time_of_day", 0.25));
  EXPECT_DOUBLE_EQ(f.media.time_of_day, 0.25);
  EXPECT_NEAR(f.sky->phase(), 2.7, 1e-9);
}

TEST(SkyTimeOfDay, ShowBackgroundOffKeepsTheStarsHiddenEvenAtNight) {
  SkyFixture f;
  f.media.show_background = false;
  f.at(15);
  EXPECT_FALSE(f.sky->stars()->isVisible());
  for (game::SkyLayer* l : {f.sky->farLayer(), f.sky->layer1(), f.sky->layer2(), f.sky->clouds(), f.sky->moon()})
    EXPECT_FALSE(l->isVisible()) << l->name();
  f.media.show_background = true;
  f.at(40);
  EXPECT_TRUE(f.sky->stars()->isVisible());
  EXPECT_NEAR(f.sky->stars()->modulate().a, 0.5f * f.sky->starTint().a, 1e-4);
  EXPECT_TRUE(f.sky->farLayer()->isVisible());
}

TEST(SkyTints, FarLayerDarkensAndCloudsAndMoonLightenWithinRange) {
  struct Case {
    Color sky;
    Color far, light;
  };
  const float k = 1 / 255.f;
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f}, {0.5f - 17 * k, 0.5f - 17 * k, 0.5f - 11 * k}, {0.5f + 25 * k, 0.5f + 20 * k, 0.5f + 15 * k}},
      {{0, 0, 0}, {0, 0, 0}, {25 * k, 20 * k, 15 * k}},  // never below 0
      {{1, 1, 1}, {1 - 17 * k, 1 - 17 * k, 1 - 11 * k}, {1, 1, 1}},  // never above 1
  };
  for (const Case& c : cases) {
    SkyFixture f;
    f.sky->colors = {c.sky};
    f.at(0);
    expectColorNear(f.clear, c.sky);
    expectColorNear(f.sky->farLayer()->modulate(), c.far);
    expectColorNear(f.sky->clouds()->modulate(), c.light);
    expectColorNear(f.sky->moon()->modulate(), c.light);
  }
}

TEST(SkyLayers, RidgesDriftWithTimeAtTheirOwnRate) {
  SkyFixture f;
  f.at(100);
  EXPECT_NEAR(f.sky->layer1()->drift(), 100 * f.sky->layer1()->motionScale.x * 7, 1e-4);
  EXPECT_NEAR(f.sky->layer2()->drift(), 100 * f.sky->layer2()->motionScale.x * 7, 1e-4);
  EXPECT_NE(f.sky->layer1()->drift(), f.sky->layer2()->drift());
  EXPECT_EQ(f.sky->farLayer()->drift(), 0);
}

TEST(SkyLayers, NearerLayersScrollFartherAsTheViewMoves) {
  SkyFixture f;
  f.tree.setViewportSize({640, 360});
  f.at(0);
  const float far0 = f.sky->farLayer()->position().y, near0 = f.sky->layer2()->position().y;
  f.tree.setCanvasTransform(engine::Transform2D::make({0, 1000}, 0, {1, 1}));  // the view 1000 px higher
  f.at(0);
  const float farMove = f.sky->farLayer()->position().y - far0, nearMove = f.sky->layer2()->position().y - near0;
  EXPECT_GT(farMove, 0);
  EXPECT_GT(nearMove, farMove);
}

TEST(SkyLifecycle, RegistersAsParallaxBackgroundAndLeavesBlackBehind) {
  SkyFixture f;
  EXPECT_EQ(f.globals.parallaxBackground.get(), f.sky);
  f.at(0);
  EXPECT_NE(f.clear, (Color{0, 0, 0, 1}));
  std::unique_ptr<engine::Node> gone = f.tree.root()->removeChild(f.sky);
  EXPECT_EQ(f.globals.parallaxBackground.get(), nullptr);
  EXPECT_EQ(f.clear, (Color{0, 0, 0, 1}));
}

TEST(SkyStars, FieldIsTheSameInEveryGame) {
  const std::vector<SkyStars::Star> a = SkyStars::makeStars(), b = SkyStars::makeStars();
  ASSERT_EQ(a.size(), 100u);
  int kinds[3] = {0, 0, 0};
  uint64_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_GE(a[i].position.x, 0);
    EXPECT_LT(a[i].position.x, SkyStars::FIELD_WIDTH);
    EXPECT_GE(a[i].position.y, 0);
    EXPECT_LT(a[i].position.y, SkyStars::FIELD_HEIGHT);
    ++kinds[a[i].kind];
    sum = sum * 31 + uint64_t(std::floor(a[i].position.x)) * 1024 + uint64_t(std::floor(a[i].position.y));
  }
  EXPECT_EQ(kinds[0], 31);  // stars 0..30: the star picture's own cut
  EXPECT_EQ(kinds[1], 30);  // 31..60: the 3 x 3 star
  EXPECT_EQ(kinds[2], 39);  // 61..99: the single pixel
  EXPECT_EQ(a[0].kind, 0);
  EXPECT_EQ(a[31].kind, 1);
  EXPECT_EQ(a[61].kind, 2);
  // Pinned: a change of the generator or its seed would change every player's night sky.
  EXPECT_EQ(sum, 10306573685842223791u);
}

TEST(SkyPicture, SkyIsDrawnBehindTheWorld) {
  engine::Image white(16, 16, engine::Rgba8{255, 255, 255, 255});
  SkyBackground::Pictures pics;
  pics.far = {engine::Texture::make(white), {0, 0, 16, 16}};
  engine::SceneTree tree;
  engine::MainLoop loop(tree);
  engine::Window::Options o;
  o.headless = true;
  o.baseWidth = 64;
  o.baseHeight = 64;
  ASSERT_TRUE(loop.openWindow(o));
  game::Globals globals(tree);
  auto* sky = tree.root()->makeChild<SkyBackground>(
      SkyBackground::Deps{globals, pics, [&loop](Color c) { loop.window()->setClearColor(c); }, nullptr});
  // The world: a red ground filling the lower half, added after the sky.
  struct Ground : engine::Node2D {
    void draw(engine::Canvas& c) override { c.fillRect({0, 32, 64, 32}, {1, 0, 0, 1}); }
  };
  tree.root()->makeChild<Ground>();
  sky->farLayer()->baseOffset = {0, -8};  // the far layer from y 24 down, under the ground too
  loop.step(1 / 60.0);  // game time 0: deep night
  loop.step(1 / 60.0);
  SDL_Surface* s = loop.window()->readPicture();
  ASSERT_NE(s, nullptr);
  auto rgb = [s](int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  const Color sc = sky->skyColor();
  const auto top = rgb(32, 2);
  EXPECT_GT(top[0] + top[1] + top[2], 0) << "the top of the picture is black";
  EXPECT_NEAR(top[0], sc.r * 255, 2);
  EXPECT_NEAR(top[2], sc.b * 255, 2);
  const auto farPixel = rgb(32, 28);  // the far layer, tinted a little darker than the sky
  EXPECT_NEAR(farPixel[2], std::max(0.f, sc.b - 11 / 255.f) * 255, 2);
  EXPECT_EQ(rgb(32, 48), (std::array<int, 3>{255, 0, 0}));  // the ground covers the sky
  SDL_FreeSurface(s);
  tree.root()->removeChild(sky);  // the scene goes before Globals
}

TEST(SkyPicture, DeepUndergroundTheLayersBehindTheCoveringRidgeAreSkippedAndThePictureStaysTheSame) {
  auto solid = [](engine::Rgba8 c) { return engine::Texture::make(engine::Image(16, 16, c)); };
  SkyBackground::Pictures pics;
  pics.far = {solid({200, 200, 200, 255}), {0, 0, 16, 16}};
  pics.layer1 = {solid({0, 200, 0, 255}), {0, 0, 16, 16}};
  pics.layer2 = {solid({0, 0, 200, 255}), {0, 0, 16, 16}};
  pics.clouds = {solid({250, 250, 250, 128}), {0, 0, 16, 16}};
  pics.moon = {solid({250, 250, 0, 255}), {0, 0, 16, 16}};
  engine::SceneTree tree;
  engine::MainLoop loop(tree);
  engine::Window::Options o;
  o.headless = true;
  o.baseWidth = 64;
  o.baseHeight = 64;
  ASSERT_TRUE(loop.openWindow(o));
  loop.setDrawing(false);
  game::Globals globals(tree);
  auto* sky = tree.root()->makeChild<SkyBackground>(
      SkyBackground::Deps{globals, pics, [&loop](Color c) { loop.window()->setClearColor(c); }, nullptr});
  auto picture = [&loop] {
    loop.drawFrame();
    SDL_Surface* s = loop.window()->readPicture();
    std::vector<Uint32> px;
    if (s) px.assign(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + s->h * (s->pitch / 4));
    SDL_FreeSurface(s);
    return px;
  };
  struct Case {
    const char* what;
    float viewY;  // world y at the middle of the view
    bool farCovered, layer2Covered;
  };
  const Case cases[] = {
      {"high above the scenery", -2000, false, false},
      {"deep underground", 100000, true, false},
  };
  for (const Case& c : cases) {
    tree.setCanvasTransform(engine::Transform2D::make({0, -c.viewY}, 0, {1, 1}));
    loop.step(1 / 60.0);  // game time near 0: deep night, the stars are out
    EXPECT_EQ(sky->farLayer()->covered(), c.farCovered) << c.what;
    EXPECT_EQ(sky->layer1()->covered(), c.farCovered) << c.what;
    EXPECT_EQ(sky->moon()->covered(), c.farCovered) << c.what;
    EXPECT_EQ(sky->stars()->covered(), c.farCovered) << c.what;
    EXPECT_EQ(sky->layer2()->covered(), c.layer2Covered) << c.what;
    EXPECT_FALSE(sky->clouds()->covered()) << c.what;
    const std::vector<Uint32> skipped = picture();
    for (game::SkyLayer* l : {sky->farLayer(), sky->layer1(), sky->layer2(), sky->moon()}) l->setCovered(false);
    sky->stars()->setCovered(false);
    const std::vector<Uint32> full = picture();
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(skipped, full) << c.what;
  }
  // A see-through ridge hides nothing behind it; the opaque one behind it still does.
  sky->layer2()->setSelfModulate({1, 1, 1, 0.5f});
  loop.step(1 / 60.0);
  EXPECT_FALSE(sky->layer1()->covered());
  EXPECT_TRUE(sky->farLayer()->covered());
  tree.root()->removeChild(sky);  // the scene goes before Globals
}
