// The back surface keeps its picture while the view and what lies on it stay as they were,
// and draws it again on any change: every frame must look as a surface that always draws
// (one holding an item of a kind it cannot tell apart) makes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderTestUtil.h"
#include "engine/render/TileLayer.h"
#include "game/world/BackgroundLight.h"
#include "game/world/WorldSurface.h"

namespace {

constexpr int W = 96, H = 64;

engine::TileSetPtr tileSet() {
  auto tex = engine::Texture::make(engine::Image::load(rendertest::fixtureDir() + "/sheet.png"));
  auto set = std::make_shared<engine::TileSet>();
  auto& plain = set->createTile(0);
  plain.texture = tex;
  plain.region = {0, 0, 8, 8};
  auto& other = set->createTile(1);
  other.texture = tex;
  other.region = {8, 0, 8, 8};
  auto& anim = set->createTile(2);  // two frames, half a second each
  anim.texture = tex;
  anim.region = {0, 8, 8, 8};
  anim.material = std::make_shared<engine::TileMaterial>();
  anim.material->len = 2;
  anim.material->speed = 1;
  anim.material->frameStep = 8;
  return set;
}

// Draws nothing, but is of no kind the surface can tell apart: it draws every frame.
struct Unknown : engine::Node2D {
  Unknown() : engine::Node2D("Unknown") {}
  void draw(engine::Canvas&) override {}
};

struct Scene {
  engine::SceneTree tree;
  game::WorldSurface* surface;
  engine::TileLayer* layer;
  game::BackgroundLight* light;
  rendertest::SoftTarget target{W, H};
  engine::Canvas canvas{target.renderer};
  explicit Scene(bool alwaysDraws) {
    tree.setViewportSize({float(W), float(H)});
    surface = tree.root()->makeChild<game::WorldSurface>("Back", game::WorldSurface::Mode::Plain);
    layer = static_cast<engine::TileLayer*>(
        surface->content()->addChild(std::make_unique<engine::TileLayer>("Layer", tileSet())));
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 6; ++y) layer->setCell({x, y}, (x + y) % 2);
    layer->setCell({3, 3}, 2);
    light = static_cast<game::BackgroundLight*>(surface->content()->addChild(std::make_unique<game::BackgroundLight>()));
    light->setPosition({40, 24});
    if (alwaysDraws) surface->content()->addChild(std::make_unique<Unknown>());
  }
  engine::Image render() {
    target.clear({30, 60, 90, 255});
    tree.render(canvas);
    return target.read();
  }
};

}  // namespace

TEST(BackSurfacePicture, KeptWhileNothingChangesAndRedrawnOnEveryChange) {
  struct Change {
    std::string name;
    std::function<void(Scene&)> apply;
  };
  const Change changes[] = {
      {"nothing", [](Scene&) {}},
      {"a cell", [](Scene& s) { s.layer->setCell({1, 1}, 1); }},
      {"a cell cleared", [](Scene& s) { s.layer->setCell({2, 2}, -1); }},
      {"the view moved", [](Scene& s) {
         engine::Transform2D t;
         t.origin = {-5, 3};
         s.tree.setCanvasTransform(t);
       }},
      {"a layer moved", [](Scene& s) { s.layer->setPosition({8, 0}); }},
      {"the light's colour", [](Scene& s) { s.light->setColor({1, 0.5f, 0.2f, 0.8f}); }},
      {"the light moved", [](Scene& s) { s.light->setPosition({60, 30}); }},
      {"the light hidden", [](Scene& s) { s.light->hide(); }},
      {"the animated cell's frame", [](Scene& s) { s.layer->process(0.5); }},
      {"the tile set touched", [](Scene& s) {
         s.layer->tileSet()->tile(1)->region = {16, 0, 8, 8};
         s.layer->tileSet()->touch();
       }},
      {"a new layer", [](Scene& s) {
         auto* l = static_cast<engine::TileLayer*>(
             s.surface->content()->addChild(std::make_unique<engine::TileLayer>("More", s.layer->tileSet())));
         l->setCell({8, 1}, 1);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Scene kept(false), always(true);
    kept.render();
    always.render();
    const engine::Image before = kept.render();
    ASSERT_EQ(kept.surface->pictureDraws(), 1) << "the second frame of an unchanged surface keeps its picture";
    c.apply(kept);
    c.apply(always);
    const engine::Image after = kept.render(), expected = always.render();
    EXPECT_EQ(rendertest::countDifferent(after, expected, 0), 0);
    if (c.name == "nothing") {
      EXPECT_EQ(kept.surface->pictureDraws(), 1);
      EXPECT_EQ(rendertest::countDifferent(after, before, 0), 0);
    } else {
      EXPECT_EQ(kept.surface->pictureDraws(), 2);
      EXPECT_GT(rendertest::countDifferent(after, before, 0), 0) << "the change shows";
    }
    // Settled again: the next frame keeps the new picture.
    kept.render();
    EXPECT_EQ(kept.surface->pictureDraws(), c.name == "nothing" ? 1 : 2);
  }
}

// Layers beyond the view make their caches a few a frame, also while the surface keeps its
// picture and draws none of them, so they are ready once the view reaches them; what the
// view then shows is what a surface that always draws shows, whatever changed meanwhile.
TEST(BackSurfacePicture, LayersBeyondTheViewMakeTheirCachesWhileThePictureIsKept) {
  constexpr int kBeyond = 3 * engine::Canvas::kOffTargetCachesPerFrame;
  struct Wide : Scene {
    std::vector<engine::TileLayer*> beyond;
    explicit Wide(bool alwaysDraws) : Scene(alwaysDraws) {
      // Side by side right of the view, each a column of cells.
      for (int i = 0; i < kBeyond; ++i) {
        beyond.push_back(static_cast<engine::TileLayer*>(surface->content()->addChild(
            std::make_unique<engine::TileLayer>("Beyond" + std::to_string(i), layer->tileSet()))));
        for (int y = 0; y < 6; ++y) beyond.back()->setCell({14 + i, y}, (i + y) % 2);
      }
    }
    engine::Image frame() {
      canvas.newFrame();
      return render();
    }
  };
  struct Meanwhile {
    std::string name;
    std::function<void(Wide&)> apply;
  };
  const Meanwhile meanwhile[] = {
      {"nothing", [](Wide&) {}},
      {"a cell of a layer with its cache", [](Wide& s) { s.beyond.front()->setCell({14, 2}, 1); }},
      {"a cell cleared", [](Wide& s) { s.beyond.back()->setCell({14 + kBeyond - 1, 3}, -1); }},
      {"the tile set touched", [](Wide& s) {
         s.layer->tileSet()->tile(1)->region = {16, 0, 8, 8};
         s.layer->tileSet()->touch();
       }},
  };
  for (const Meanwhile& m : meanwhile) {
    SCOPED_TRACE(m.name);
    Wide kept(false), always(true);
    // The first frame draws the picture and makes as many caches beyond the view as a frame
    // may; the kept frames after it make the rest.
    for (int f = 0; f < 3; ++f) {
      kept.frame();
      always.frame();
    }
    ASSERT_EQ(kept.surface->pictureDraws(), 1);
    for (engine::TileLayer* l : kept.beyond) EXPECT_EQ(l->cacheRedraws(), 1) << l->name();
    m.apply(kept);
    m.apply(always);
    for (int f = 0; f < 3; ++f) {
      kept.frame();
      always.frame();
    }
    // The view moves onto the layers: no cache is made on the way unless a cell changed.
    engine::Transform2D t;
    t.origin = {-float(14 * 8), 0};
    kept.tree.setCanvasTransform(t);
    always.tree.setCanvasTransform(t);
    int before = 0;
    for (engine::TileLayer* l : kept.beyond) before += l->cacheRedraws();
    kept.frame();
    always.frame();
    const engine::Image shown = kept.frame();
    EXPECT_EQ(rendertest::countDifferent(shown, always.frame(), 0), 0);
    int after = 0;
    for (engine::TileLayer* l : kept.beyond) after += l->cacheRedraws();
    EXPECT_EQ(after - before, 0);
  }
}
