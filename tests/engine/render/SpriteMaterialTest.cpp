// Sprite looks made of blend modes, colour modulation and CPU-prepared pictures, drawn on
// the software renderer: each material's colour where the picture is opaque, and nothing
// where it is transparent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"

using engine::BlendMode;
using engine::Color;
using engine::Rgba8;
using engine::SpriteMaterial;

namespace {

const Rgba8 kBackground{100, 150, 200, 255};
const Rgba8 kPaint{200, 100, 50, 255};

std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Alpha is not compared, and two steps per channel are allowed for rounding in the blends.
bool near(Rgba8 got, Rgba8 want, int tolerance = 2) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// A 4 x 2 picture: opaque paint, except its last column, which is transparent.
engine::TexturePtr picture() {
  engine::Image img(4, 2, kPaint);
  img.setPixel(3, 0, Rgba8{});
  img.setPixel(3, 1, Rgba8{});
  return engine::Texture::make(std::move(img));
}

// Draws the picture once over the background in a fresh tree and target, so nothing from an
// earlier call remains on screen. The material and texture belong to the caller and can be passed
// again, which is how the tests below edit one between two draws. A null material gives the plain
// sprite.
engine::Image drawWith(const std::shared_ptr<SpriteMaterial>& m, const engine::TexturePtr& tex) {
  engine::SceneTree tree;
  auto* s = tree.root()->makeChild<engine::Sprite>();
  s->setTexture(tex);
  // Puts the sprite's top-left corner at the origin, so picture pixel (x, y) lands on target pixel
  // (x, y).
  s->setCentered(false);
  s->setMaterial(m);
  rendertest::SoftTarget target(4, 2);
  engine::Canvas canvas(target.renderer);
  target.clear(kBackground);
  tree.render(canvas);
  return target.read();
}

}  // namespace

// Runs each material over the same picture and background and checks both the painted columns and
// the transparent one. Expected colours are worked out from kPaint and kBackground, so changing
// either constant means recomputing the table.
TEST(SpriteMaterial, EachLookColoursTheOpaquePartOnly) {
  auto flashWhite = std::make_shared<SpriteMaterial>();
  flashWhite->flash = 0.5f;
  auto flashRed = std::make_shared<SpriteMaterial>();
  flashRed->flash = 1;
  flashRed->flashColor = {1, 0, 0, 1};
  auto swapped = std::make_shared<SpriteMaterial>();
  // Each pair reads from, to: the first colour equals kPaint, so every opaque pixel of the picture
  // is replaced.
  swapped->setPalette({{Rgba8{200, 100, 50, 255}, Rgba8{10, 20, 30, 255}}});
  auto additiveFlash = SpriteMaterial::additive();
  // Worked through for red: background 100, plus paint 200 * 0.25 = 50, plus flash 0.1 * 255 =
  // 25.5, gives about 175. Green is 150 + 25 + 25.5 and blue 200 + 12.5 + 25.5.
  additiveFlash->tint = {0.25f, 0.25f, 0.25f, 1};
  additiveFlash->flash = 1;
  additiveFlash->flashColor = {0.1f, 0.1f, 0.1f, 1};
  struct Case {
    const char* what;
    std::shared_ptr<SpriteMaterial> material;
    Rgba8 opaque;
  };
  // The additive glow is background plus paint, with red 100 + 200 held at 255. The highlights
  // replace the background where the paint is opaque, so their results come from the paint alone.
  // The half flash goes midway from paint to white: red 200 + 55 / 2 = 227.5, rounded to 228.
  const Case cases[] = {
      {"plain", nullptr, kPaint},
      {"default material", std::make_shared<SpriteMaterial>(), kPaint},
      {"additive glow", SpriteMaterial::additive(), {255, 250, 250, 255}},
      {"placement highlight", SpriteMaterial::placementHighlight(), {110, 100, 28, 255}},
      {"deletion highlight", SpriteMaterial::deletionHighlight(), {200, 35, 15, 255}},
      {"half flash to white", flashWhite, {228, 178, 153, 255}},
      {"full flash to red", flashRed, {255, 0, 0, 255}},
      {"palette swap", swapped, {10, 20, 30, 255}},
      // The quarter-strength picture and the flash silhouette both add to the background.
      {"additive with flash", additiveFlash, {175, 200, 238, 255}},
  };
  for (const Case& c : cases) {
    const engine::Image img = drawWith(c.material, picture());
    for (int y = 0; y < 2; ++y) {
      // Columns 0 and 2 are the two ends of the opaque part.
      EXPECT_TRUE(near(img.pixel(0, y), c.opaque)) << c.what << ": " << str(img.pixel(0, y));
      EXPECT_TRUE(near(img.pixel(2, y), c.opaque)) << c.what << ": " << str(img.pixel(2, y));
      // Tolerance 0: the background must come through untouched, so neither a tint nor a flash may
      // spill over the transparent column.
      EXPECT_TRUE(near(img.pixel(3, y), kBackground, 0)) << c.what << " shows where the picture is transparent: "
                                                         << str(img.pixel(3, y));
    }
  }
}

// The same material and texture objects are drawn repeatedly with edits in between. A picture
// prepared for an earlier draw must not be shown once its source pixels or the material's tint
// have changed.
TEST(SpriteMaterial, PreparedPicturesFollowEditsOfTheirSource) {
  auto swapped = std::make_shared<SpriteMaterial>();
  swapped->setPalette({{Rgba8{200, 100, 50, 255}, Rgba8{10, 20, 30, 255}},
                       {Rgba8{10, 20, 30, 255}, Rgba8{255, 255, 255, 255}}});
  engine::TexturePtr tex = picture();
  // Swaps are not chained: the second pair never sees what the first wrote.
  EXPECT_TRUE(near(drawWith(swapped, tex).pixel(0, 0), Rgba8{10, 20, 30, 255}));
  // This colour is in neither palette pair, so it must come out exactly as written, while its
  // neighbour still holds kPaint and is swapped.
  tex->editImage().setPixel(0, 0, Rgba8{1, 2, 3, 255});
  const engine::Image after = drawWith(swapped, tex);
  EXPECT_TRUE(near(after.pixel(0, 0), Rgba8{1, 2, 3, 255}, 0)) << "an unlisted colour stays: " << str(after.pixel(0, 0));
  EXPECT_TRUE(near(after.pixel(1, 0), Rgba8{10, 20, 30, 255})) << "the rest is still swapped";

  // A tint changed after the first draw is drawn with the new tint.
  auto highlight = SpriteMaterial::placementHighlight();
  // Pixel 1 is sampled here because pixel 0 no longer holds the paint colour.
  EXPECT_TRUE(near(drawWith(highlight, tex).pixel(1, 0), Rgba8{110, 100, 28, 255}));
  highlight->tint = SpriteMaterial::kDeletionTint;
  EXPECT_TRUE(near(drawWith(highlight, tex).pixel(1, 0), Rgba8{200, 35, 15, 255}));

  // A silhouette keeps the shape and drops the colour: the nearly black pixel 0 comes out white,
  // and the transparent column stays transparent.
  const engine::Image mask = SpriteMaterial::silhouette(tex->image());
  EXPECT_EQ(mask.pixel(0, 0), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(mask.pixel(3, 0).a, 0);
}

// An AnimatedSprite takes its picture from a SpriteFrames entry instead of a texture of its own,
// and the material has to apply to that frame in the same way. A single frame is enough, since the
// tree is rendered without advancing time.
TEST(SpriteMaterial, AnimatedSpritesDrawTheirFrameWithIt) {
  auto frames = std::make_shared<engine::SpriteFrames>();
  frames->addAnimation("a");
  frames->addFrame("a", engine::TextureRegion::whole(picture()));
  engine::SceneTree tree;
  auto* s = tree.root()->makeChild<engine::AnimatedSprite>();
  s->setSpriteFrames(frames);
  s->setAnimation("a");
  s->setCentered(false);
  auto flash = std::make_shared<SpriteMaterial>();
  // Full flash with the default flash colour, so the opaque part turns entirely white whatever the
  // paint.
  flash->flash = 1;
  s->setMaterial(flash);
  rendertest::SoftTarget target(4, 2);
  engine::Canvas canvas(target.renderer);
  target.clear(kBackground);
  tree.render(canvas);
  const engine::Image img = target.read();
  EXPECT_TRUE(near(img.pixel(1, 1), Rgba8{255, 255, 255, 255})) << str(img.pixel(1, 1));
  EXPECT_TRUE(near(img.pixel(3, 1), kBackground, 0));
}
