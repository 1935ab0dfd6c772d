// The darkness surface on the software renderer: shade made only of blobs is tinted as its
// blobs are drawn and then blends untinted; it must look as the tinted blend did, up to
// the rounding of SDL's other blend path in the soft, scaled-up shade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/RenderTestUtil.h"
#include "game/world/BackgroundLight.h"
#include "game/world/WorldSurface.h"

namespace {

// Draws nothing, but is no blob: the surface takes its general path with it.
struct Other : engine::Node2D {
  Other() : engine::Node2D("Other") {}
  void draw(engine::Canvas&) override {}
};

engine::Image shade(bool withOther) {
  const int W = 160, H = 96;
  engine::SceneTree tree;
  tree.setViewportSize({float(W), float(H)});
  auto* surface = tree.root()->makeChild<game::WorldSurface>("Darkness", game::WorldSurface::Mode::Darkness);
  surface->darknessColor = {0.1f, 0.05f, 0.2f, 1};
  const engine::TexturePtr blob = game::BackgroundLight::makeBlob(64);
  const engine::Vec2 at[] = {{0, 0}, {40, 30}, {75.5f, 20.25f}, {150, 90}, {-20, 60}, {90, 64}};
  for (engine::Vec2 p : at) {
    auto* b = static_cast<game::BackgroundLight*>(surface->content()->addChild(std::make_unique<game::BackgroundLight>(blob)));
    b->setPosition(p);
  }
  if (withOther) surface->content()->addChild(std::make_unique<Other>());
  rendertest::SoftTarget target(W, H);
  target.clear({200, 180, 160, 255});
  engine::Canvas canvas(target.renderer);
  tree.render(canvas);
  return target.read();
}

}  // namespace

TEST(DarknessSurface, BlobShadeLooksAsTheTintedScaledBlendDid) {
  const engine::Image fast = shade(false), general = shade(true);
  // Shade reached the picture: darker than the ground under a blob, the ground elsewhere.
  EXPECT_LT(fast.pixel(40, 30).r, 150);
  int worst = 0;
  EXPECT_EQ(rendertest::countDifferent(fast, general, 8, &worst), 0) << "worst " << worst;
  EXPECT_GT(worst, 0);  // two paths really ran
}

// Frames after the first keep the shade (scaled up once to the screen's size); a moved blob
// draws it again. Each frame looks exactly as a new surface's first frame of the same blobs.
TEST(DarknessSurface, AKeptShadeLooksAsTheShadeFirstDrawn) {
  const int W = 163, H = 97;
  struct Scene {
    engine::SceneTree tree;
    game::WorldSurface* surface;
    std::vector<game::BackgroundLight*> blobs;
    rendertest::SoftTarget target{W, H};
    engine::Canvas canvas{target.renderer};
    Scene(bool tinted, engine::Vec2 last) {
      tree.setViewportSize({float(W), float(H)});
      surface = tree.root()->makeChild<game::WorldSurface>("Darkness", game::WorldSurface::Mode::Darkness);
      // A see-through colour takes the tinted path.
      surface->darknessColor = {0.1f, 0.05f, 0.2f, tinted ? 0.7f : 1.f};
      const engine::TexturePtr blob = game::BackgroundLight::makeBlob(64);
      for (engine::Vec2 p : {engine::Vec2{0, 0}, engine::Vec2{75.5f, 20.25f}, engine::Vec2{150, 90}, last}) {
        blobs.push_back(static_cast<game::BackgroundLight*>(
            surface->content()->addChild(std::make_unique<game::BackgroundLight>(blob))));
        blobs.back()->setPosition(p);
      }
    }
    engine::Image render() {
      target.clear({200, 180, 160, 255});
      tree.render(canvas);
      return target.read();
    }
  };
  for (bool tinted : {false, true}) {
    SCOPED_TRACE(tinted ? "tinted" : "untinted");
    Scene s(tinted, {40, 30});
    const engine::Image first = s.render();
    s.render();
    EXPECT_EQ(rendertest::countDifferent(s.render(), first, 0), 0);
    EXPECT_EQ(s.surface->pictureDraws(), 1);
    s.blobs.back()->setPosition({90, 64});
    const engine::Image moved = s.render();
    EXPECT_EQ(s.surface->pictureDraws(), 2);
    Scene fresh(tinted, {90, 64});
    EXPECT_EQ(rendertest::countDifferent(moved, fresh.render(), 0), 0);
    EXPECT_GT(rendertest::countDifferent(moved, first, 0), 0);
    EXPECT_EQ(rendertest::countDifferent(s.render(), moved, 0), 0);
  }
}

// A blob the surface cannot tell from any other kind: it never leaves it out.
struct OtherBlob : game::BackgroundLight {
  using game::BackgroundLight::BackgroundLight;
};

// A back wall under the lights, where their glow shows (an item the surface cannot tell
// apart from an earlier one: with it the picture is always drawn).
struct Wall : engine::Node2D {
  Wall() : engine::Node2D("Wall") {}
  void draw(engine::Canvas& c) override { c.fillRect({-1000, -1000, 3000, 3000}, {0.3f, 0.25f, 0.2f, 1}); }
};

// Blobs wholly beyond the picture are left out of it before it is drawn (the shade's and the
// back walls' lights alike): under any view, whole-pixel or fractional, the picture looks
// exactly as one of blobs it draws all of, and blobs moving about out there keep it.
TEST(DarknessSurface, BlobsBeyondThePictureChangeNothing) {
  const int W = 160, H = 96;
  // On either side of the blobs' reach from the picture's edges (a blob reaches 64 pixels
  // from its centre; the shade's pixels are 8 wide), and far beyond under every view below.
  const std::vector<engine::Vec2> near = {{40, 30}, {-60, 20}, {-68, 50}, {-74, 70}, {210, 40},
                                          {228, 80}, {70, -66}, {100, 150}, {20, 165},
                                          {-63.5f, 40}, {223.5f, 60}, {100, -63}, {60, 159}, {-50, 40}, {210, 60}, {120, 146}};
  const std::vector<engine::Vec2> far = {{-700, 30}, {900, 900}, {60, -400}, {-90, 48}, {250, 40}, {80, 185}};
  struct Scene {
    engine::SceneTree tree;
    game::WorldSurface* surface;
    std::vector<game::BackgroundLight*> blobs;
    rendertest::SoftTarget target{W, H};
    engine::Canvas canvas{target.renderer};
    Scene(game::WorldSurface::Mode mode, const std::vector<engine::Vec2>& at, bool plain) {
      tree.setViewportSize({float(W), float(H)});
      surface = tree.root()->makeChild<game::WorldSurface>("Surface", mode);
      surface->darknessColor = {0.1f, 0.05f, 0.2f, 1};
      if (mode == game::WorldSurface::Mode::Plain) surface->content()->addChild(std::make_unique<Wall>());
      const engine::TexturePtr blob = game::BackgroundLight::makeBlob(64);
      for (engine::Vec2 p : at) {
        std::unique_ptr<game::BackgroundLight> b =
            plain ? std::make_unique<game::BackgroundLight>(blob) : std::make_unique<OtherBlob>(blob);
        blobs.push_back(static_cast<game::BackgroundLight*>(surface->content()->addChild(std::move(b))));
        blobs.back()->setPosition(p);
      }
    }
    engine::Image render(engine::Vec2 view) {
      engine::Transform2D t;
      t.origin = view;
      tree.setCanvasTransform(t);
      target.clear({200, 180, 160, 255});
      tree.render(canvas);
      return target.read();
    }
  };
  std::vector<engine::Vec2> all = near;
  all.insert(all.end(), far.begin(), far.end());
  // Away from the picture, along the axis it lies beyond on.
  auto away = [](engine::Vec2 p) {
    const float dx = p.x - 80, dy = p.y - 48;
    return std::abs(dx) > std::abs(dy) ? engine::Vec2{0, dy < 0 ? -40.f : 40.f} : engine::Vec2{dx < 0 ? -40.f : 40.f, 0};
  };
  const engine::Vec2 views[] = {{0, 0}, {3, -2}, {-7, 5}, {8, 8}, {2.5f, -1.75f}, {-0.5f, 0.25f}, {13.3f, -9.9f}};
  for (auto mode : {game::WorldSurface::Mode::Darkness, game::WorldSurface::Mode::Plain}) {
  const bool dark = mode == game::WorldSurface::Mode::Darkness;
  SCOPED_TRACE(dark ? "darkness" : "back walls");
  Scene left(mode, all, true), every(mode, all, false);
  for (engine::Vec2 v : views) {
    SCOPED_TRACE(testing::Message() << "view " << v.x << ", " << v.y);
    const engine::Image shade = left.render(v);
    EXPECT_EQ(rendertest::countDifferent(shade, every.render(v), 0), 0);
    const int draws = left.surface->pictureDraws();
    for (size_t k = near.size(); k < all.size(); ++k) left.blobs[k]->setPosition(all[k] + away(all[k]));
    EXPECT_EQ(rendertest::countDifferent(left.render(v), shade, 0), 0);
    if (dark) EXPECT_EQ(left.surface->pictureDraws(), draws);
    for (size_t k = near.size(); k < all.size(); ++k) left.blobs[k]->setPosition(all[k]);
  }
  // A blob coming in from beyond draws the shade again.
  const engine::Image before = left.render({0, 0});
  const int draws = left.surface->pictureDraws();
  left.blobs.back()->setPosition({80, 60});
  EXPECT_GT(rendertest::countDifferent(left.render({0, 0}), before, 0), 0);
  if (dark) EXPECT_EQ(left.surface->pictureDraws(), draws + 1);
  }
}
