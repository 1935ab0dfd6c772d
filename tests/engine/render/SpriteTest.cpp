/*
 * Checks the arithmetic behind sprites, animations and cameras, mostly without drawing. Sprite
 * tests compare source and destination rectangles, then render one small picture to confirm flip
 * and modulate on real pixels. The animation test drives the clock by hand through advance(), and
 * the camera test reads the canvas transform after a processed frame.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Sprite.h"

using engine::Rect2;
using engine::Rgba8;
using engine::Vec2;

// The 64 x 32 picture in 4 columns and 2 rows gives 16 x 16 frames. Frame 5 is column 5 % 4 = 1,
// row 5 / 4 = 1, so it starts at (16, 16). Indices outside 0..7 are clamped: 99 shows frame 7 and
// -2 shows frame 0.
TEST(Sprite, FramesSplitTheRegionRowByRow) {
  engine::Sprite s;
  s.setTexture(engine::Texture::make(engine::Image(64, 32)));
  s.setHframes(4);
  s.setVframes(2);
  struct Case { int frame; Rect2 src; };
  for (Case c : {Case{0, {0, 0, 16, 16}}, Case{3, {48, 0, 16, 16}}, Case{5, {16, 16, 16, 16}}, Case{99, {48, 16, 16, 16}},
                 Case{-2, {0, 0, 16, 16}}}) {
    s.setFrame(c.frame);
    EXPECT_EQ(s.frameRect(), c.src) << c.frame;
  }
  s.setHframes(0);  // clamped to 1
  EXPECT_EQ(s.hframes(), 1);
  // With the region on, frames divide that rectangle instead of the whole texture; one column and
  // one row leave it entire.
  s.setRegionEnabled(true);
  s.setRegionRect({10, 4, 20, 12});
  s.setVframes(1);
  s.setFrame(0);
  EXPECT_EQ(s.frameRect(), (Rect2{10, 4, 20, 12}));
  // Centred drawing shifts by half the frame size: -20 / 2 and -12 / 2.
  EXPECT_EQ(s.drawRect(), (Rect2{-10, -6, 20, 12}));
  s.setCentered(false);
  s.setOffset({-8, -8});
  EXPECT_EQ(s.drawRect(), (Rect2{-8, -8, 20, 12}));
}

TEST(Sprite, DrawsItsRegionWithModulateAndFlip) {
  engine::Image pic(2, 1);
  pic.setPixel(0, 0, Rgba8{255, 0, 0, 255});
  pic.setPixel(1, 0, Rgba8{0, 0, 255, 255});
  engine::SceneTree tree;
  auto* s = tree.root()->makeChild<engine::Sprite>();
  s->setTexture(engine::Texture::make(pic));
  s->setCentered(false);
  s->setPosition({1, 1});
  s->setFlipH(true);
  s->setSelfModulate({1, 1, 1, 0.5f});
  rendertest::SoftTarget target(4, 3);
  engine::Canvas canvas(target.renderer);
  target.clear(Rgba8{0, 0, 0, 255});
  tree.render(canvas);
  engine::Image img = target.read();
  // Half alpha over black leaves 255 * 0.5, about 128.
  EXPECT_NEAR(img.pixel(1, 1).b, 128, 2) << "flipped: blue first, half strength";
  EXPECT_NEAR(img.pixel(2, 1).r, 128, 2);
  EXPECT_EQ(img.pixel(0, 0), (Rgba8{0, 0, 0, 255}));
}

TEST(AnimatedSprite, AdvancesLoopsAndReportsTheEndOnce) {
  auto frames = std::make_shared<engine::SpriteFrames>();
  auto tex = engine::Texture::make(engine::Image(30, 10));
  ASSERT_TRUE(frames->addAnimation("walk"));
  EXPECT_FALSE(frames->addAnimation("walk"));
  frames->addAnimation("die");
  for (int i = 0; i < 3; ++i) {
    frames->addFrame("walk", {tex, {i * 10, 0, 10, 10}});
    frames->addFrame("die", {tex, {i * 10, 0, 10, 10}});
  }
  // Ten frames a second: each frame lasts 0.1 s.
  frames->setAnimationSpeed("walk", 10);
  frames->setAnimationSpeed("die", 10);
  frames->setAnimationLoop("die", false);
  engine::AnimatedSprite a;
  a.setSpriteFrames(frames);
  int finished = 0;
  a.onAnimationFinished.connect([&] { ++finished; });
  a.play("walk");
  // 0.25 s is two and a half frames, and the leftover 0.05 s is kept: the next 0.1 s reaches 0.35
  // s, past the third frame.
  a.advance(0.25);
  EXPECT_EQ(a.frame(), 2);
  a.advance(0.1);
  EXPECT_EQ(a.frame(), 0) << "looping wraps";
  a.play("die");
  EXPECT_EQ(a.frame(), 0);
  // Far longer than the 0.3 s animation: it stops on its last frame, and the further advance must
  // not signal the end again.
  a.advance(1.0);
  EXPECT_EQ(a.frame(), 2);
  EXPECT_FALSE(a.isPlaying());
  a.advance(1.0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(a.currentFrame().region, (engine::Rect2i{20, 0, 10, 10}));
  a.setSpeedScale(2);
  a.play("walk");
  // At double speed 0.1 s counts as 0.2 s, two frames on from the restart at frame 0.
  a.advance(0.1);
  EXPECT_EQ(a.frame(), 2);
}

TEST(Camera2D, CurrentCameraCentresItsPositionInTheViewport) {
  engine::SceneTree tree;
  tree.setViewportSize({480, 270});
  auto* world = tree.root()->makeChild<engine::Node2D>("World");
  auto* a = world->makeChild<engine::Camera2D>("A");
  auto* b = world->makeChild<engine::Camera2D>("B");
  a->setPosition({100, 50});
  a->setZoom({2, 2});
  a->makeCurrent();
  // The canvas transform is read after a frame is processed. The viewport centre is (240, 135); at
  // zoom 2 a point 10 to the right of the camera lands 20 px from it.
  tree.processFrame(0.016);
  EXPECT_EQ(tree.canvasTransform().xform({100, 50}), (Vec2{240, 135}));
  EXPECT_EQ(tree.canvasTransform().xform({110, 50}), (Vec2{260, 135}));
  b->setPosition({-20, 0});
  // The offset moves the viewed point, so (-20, 0) + (0, 10) is what lands in the centre.
  b->setOffset({0, 10});
  b->makeCurrent();
  EXPECT_FALSE(a->isCurrent());
  tree.processFrame(0.016);
  EXPECT_EQ(tree.canvasTransform().xform({-20, 10}), (Vec2{240, 135}));
  b->setZoom({0, -1});  // ignored
  EXPECT_EQ(b->zoom(), (Vec2{1, 1}));
}
