// What the looks of blasts and beams cost on the software renderer, against a plain sprite
// of the same picture in the same run (the machines are noisy: compare the ratios):
// a sprite with each material, the three bands of a beam, and a whole blast's first frame
// (animation, flash at twice its size, shockwave ring, two particle bursts).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "game/entities/Explosion.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"

namespace {

struct Target {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  engine::Canvas canvas{renderer};
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

engine::TexturePtr picture() {
  engine::Image img(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if ((x - 24) * (x - 24) + (y - 24) * (y - 24) < 22 * 22) img.setPixel(x, y, engine::Rgba8{240, 150, 60, 255});
  return engine::Texture::make(std::move(img));
}

enum Look { Plain, Additive, Tinted, Flash, Palette };

void BM_Sprite(benchmark::State& state) {
  Target t;
  engine::SceneTree tree;
  auto* s = tree.root()->makeChild<engine::Sprite>();
  s->setTexture(picture());
  s->setPosition({320, 180});
  switch (Look(state.range(0))) {
    case Plain: break;
    case Additive: s->setMaterial(engine::SpriteMaterial::additive()); break;
    case Tinted: s->setMaterial(engine::SpriteMaterial::deletionHighlight()); break;
    case Flash: {
      auto m = std::make_shared<engine::SpriteMaterial>();
      m->flash = 0.6f;
      s->setMaterial(m);
      break;
    }
    case Palette: {
      auto m = std::make_shared<engine::SpriteMaterial>();
      m->setPalette({{engine::Rgba8{240, 150, 60, 255}, engine::Rgba8{60, 150, 240, 255}}});
      s->setMaterial(m);
      break;
    }
  }
  for (auto _ : state) tree.render(t.canvas);
}
BENCHMARK(BM_Sprite)->Arg(Plain)->Arg(Additive)->Arg(Tinted)->Arg(Flash)->Arg(Palette);

// A beam of 150 px: an outer band of 6 points 50 px wide and two inner bands of 16 points.
void BM_BeamBands(benchmark::State& state) {
  Target t;
  engine::SceneTree tree;
  auto* root = tree.root()->makeChild<engine::Node2D>();
  root->setPosition({200, 180});
  const float widths[] = {50, 3, 1.5f};
  for (int k = 0; k < 3; ++k) {
    auto* l = root->makeChild<engine::LineStrip>();
    l->setBlend(engine::BlendMode::Add);
    l->setWidth(widths[k]);
    l->setColor({0.3f, 0.8f, 1, k == 0 ? 0.5f : 1});
    for (int i = 0; i <= 15; i += (k == 0 ? 3 : 1)) l->addPoint({float(10 * i), float((i * 7) % 5) - 2});
  }
  for (auto _ : state) tree.render(t.canvas);
}
BENCHMARK(BM_BeamBands);

void BM_BlastFirstFrame(benchmark::State& state) {
  Target t;
  engine::SceneTree tree;
  game::Globals globals(tree);
  game::Visibility visibility(globals, tree);
  game::SheetData sheet;
  sheet.file_data = engine::Texture::make(engine::Image(384, 48, engine::Rgba8{250, 160, 60, 255}));
  game::ImageData image;
  image.name = image.pan = "big";
  image.rect = {0, 0, 384, 48};
  image.h_frames = 8;
  image.connectSheet(&sheet);
  game::ExplosionData d;
  d.name = d.pan = "blast";
  d.image = {"big", &image};
  d.radius = 40;
  d.particles1 = game::ExplosionData::particlesData{24, 2};
  d.particles2 = game::ExplosionData::particlesData{12, 2};
  d.postLoad();
  auto* e = tree.root()->makeChild<game::Explosion>(globals, visibility, game::ExplosionServices{});
  e->setPosition({320, 180});
  e->setData(d, true);
  e->explode({320, 180}, nullptr);
  tree.processFrame(1.0 / 60);  // the bursts are born
  for (auto _ : state) tree.render(t.canvas);
}
BENCHMARK(BM_BlastFirstFrame);

}  // namespace

BENCHMARK_MAIN();
