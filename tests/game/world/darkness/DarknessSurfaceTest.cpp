// The darkness surface on the software renderer: shade made only of blobs is tinted as its
// blobs are drawn and then blends untinted; it must look as the tinted blend did, up to
// the rounding of SDL's other blend path in the soft, scaled-up shade.
#include <gtest/gtest.h>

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
