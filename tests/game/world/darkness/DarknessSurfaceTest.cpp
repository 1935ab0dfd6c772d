// The darkness surface on the software renderer: shade made only of blobs is tinted as its
// blobs are drawn and then blends untinted; it must look as the tinted blend did, up to
// the rounding of SDL's other blend path in the soft, scaled-up shade.
#include <gtest/gtest.h>

#include <memory>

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
