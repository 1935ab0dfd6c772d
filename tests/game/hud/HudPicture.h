#pragma once
// The display of a HUD fixture drawn by the software renderer at the base resolution, on the
// backdrop colour of the golden pictures, and the check against tests/fixtures/hud/<name>.png.
#include <SDL.h>

#include <string>

#include "HudFixture.h"
#include "engine/render/Canvas.h"
#include "support/GoldenPicture.h"

namespace hudtest {

inline SDL_Surface* renderHud(HudFixture& f) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 24, 28, 40, 255);
  SDL_RenderClear(r);
  {
    engine::Canvas canvas(r);
    f.tree.render(canvas);
    SDL_RenderFlush(r);
  }
  f.ui->theme().releaseTextures();
  SDL_DestroyRenderer(r);
  return surf;
}

// At most 1 % of the pixels may differ; the surface is freed.
inline void expectHudGolden(SDL_Surface* got, const std::string& name) {
  testsupport::expectGoldenPicture(got, std::string(KORVAN_FIXTURES) + "/hud/" + name + ".png", 0.01);
}

}  // namespace hudtest
