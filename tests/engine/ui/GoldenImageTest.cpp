/*
 * Draws control screens through SDL's software renderer into a surface in memory, then checks the
 * pixels, either against a stored PNG or at chosen points. A test builds its controls on a
 * UiFixture, runs a frame to lay them out, and calls render(), which runs no frame itself. The
 * surface render() returns belongs to the caller, who frees it after reading it through pixel().
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestSupport.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Theme.h"

using namespace engine;
using namespace uitest;

namespace {
// A screen without text, so font differences between machines do not matter.
void buildFixture(UiFixture& f) {
  auto* panel = f.layer->makeChild<PanelContainer>("Panel");
  panel->setRect({4, 4, 88, 56});
  auto* v = panel->makeChild<VBox>("V");
  v->setSeparation(3);
  auto* row = v->makeChild<HBox>("Buttons");
  row->setSeparation(3);
  for (int i = 0; i < 3; ++i) {
    auto* b = row->makeChild<Button>("B" + std::to_string(i));
    b->setCustomMinimumSize({18, 12});
    if (i == 1) b->setDisabled(true);
  }
  auto* toggled = row->makeChild<Button>("T");
  toggled->setToggleMode(true);
  toggled->setCustomMinimumSize({18, 12});
  toggled->setPressedNoSignal(true);
  auto* check = v->makeChild<CheckBox>("C");
  check->setPressedNoSignal(true);
  auto* bar = v->makeChild<ProgressBar>("P");
  bar->setValueNoSignal(40);
  auto* s = v->makeChild<Slider>("S");
  s->setValueNoSignal(75);
  f.frame();
  row->getNodeAs<Button>("B0")->grabFocus();
}

SDL_Surface* render(UiFixture& f, int w, int h) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  Canvas canvas(r);
  f.tree.render(canvas);
  // SDL may hold draw commands in a queue, so they are flushed before the surface is read.
  SDL_RenderFlush(r);
  // The theme gives up its textures while their renderer still exists, since destroying a renderer
  // frees its textures too.
  f.ui->theme().releaseTextures();
  SDL_DestroyRenderer(r);
  return surf;
}

uint32_t pixel(SDL_Surface* s, int x, int y) {
  // The pitch counts bytes per row and may include padding, so the row step is pitch / 4 and not
  // the width.
  return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}
}  // namespace

TEST(UiGoldenImage, FixtureScreenMatchesWithinTolerance) {
  UiFixture f;
  f.tree.setViewportSize({96, 64});
  buildFixture(f);
  SDL_Surface* got = render(f, 96, 64);
  ASSERT_NE(got, nullptr);
  std::string golden = std::string(KORVAN_FIXTURES) + "/ui/controls_golden.png";
  // New goldens are written on request only (see the README); a missing one fails.
  if (std::getenv("KORVAN_UPDATE_GOLDEN")) {
    IMG_SavePNG(got, golden.c_str());
    SDL_FreeSurface(got);
    GTEST_SKIP() << "wrote " << golden;
  }
  if (!std::filesystem::exists(golden)) {
    SDL_FreeSurface(got);
    FAIL() << "golden missing: " << golden;
  }
  SDL_Surface* loaded = IMG_Load(golden.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // A PNG can load in another pixel format; both surfaces need the same one before their packed
  // pixels are compared.
  SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(want->w, got->w);
  ASSERT_EQ(want->h, got->h);
  int off = 0;
  for (int y = 0; y < got->h; ++y)
    for (int x = 0; x < got->w; ++x) {
      uint32_t a = pixel(got, x, y), b = pixel(want, x, y);
      int worst = 0;
      // Steps through the four channel bytes and keeps the largest difference. With the limit of
      // 24, a channel at 100 against 124 passes and 100 against 125 counts the pixel as off; at 96
      // x 64, up to 61 such pixels are accepted.
      for (int k = 0; k < 32; k += 8) worst = std::max(worst, std::abs(int((a >> k) & 255) - int((b >> k) & 255)));
      if (worst > 24) ++off;
    }
  // Edge pixels of triangles may round differently between SDL builds.
  EXPECT_LE(off, got->w * got->h / 100) << off << " pixels differ";
  SDL_FreeSurface(want);
  SDL_FreeSurface(got);
}

TEST(UiGoldenImage, ScrollAreaClipsItsChildren) {
  UiFixture f;
  f.tree.setViewportSize({64, 64});
  auto* sc = f.layer->makeChild<ScrollContainer>();
  sc->setRect({8, 8, 40, 20});
  auto* v = sc->makeChild<VBox>();
  // Four buttons at least 16 high need 64 pixels or more, but the window covers y 8 to 27, so
  // unclipped buttons would reach the rows probed at 34 and 50.
  for (int i = 0; i < 4; ++i) v->makeChild<Button>("B" + std::to_string(i))->setCustomMinimumSize({0, 16});
  f.frame();
  SDL_Surface* got = render(f, 64, 64);
  // Inside the window the first button's fill shows; below the window nothing was drawn.
  EXPECT_NE(pixel(got, 20, 14) & 0x00FFFFFF, 0u);
  EXPECT_EQ(pixel(got, 20, 34) & 0x00FFFFFF, 0u);
  EXPECT_EQ(pixel(got, 20, 50) & 0x00FFFFFF, 0u);
  SDL_FreeSurface(got);
}
