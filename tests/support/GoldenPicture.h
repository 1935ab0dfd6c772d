#pragma once
// Compares a rendered picture with its golden PNG: a pixel is off when a channel differs
// by more than 24 levels, and at most `maxOff` (a fraction of the picture) may be off.
// KORVAN_UPDATE_GOLDEN=1 writes the picture as the new golden instead (the test skips).
// Takes ownership of `got`.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline void expectGoldenPicture(SDL_Surface* got, const std::string& golden, double maxOff) {
  if (std::getenv("KORVAN_UPDATE_GOLDEN")) {
    IMG_SavePNG(got, golden.c_str());
    SDL_FreeSurface(got);
    GTEST_SKIP() << "wrote " << golden;
  }
  auto pixel = [](SDL_Surface* s, int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; };
  if (!std::filesystem::exists(golden)) {
    SDL_FreeSurface(got);
    FAIL() << "golden missing: " << golden;
  }
  SDL_Surface* loaded = IMG_Load(golden.c_str());
  if (!loaded) {
    SDL_FreeSurface(got);
    FAIL() << IMG_GetError();
  }
  SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (want->w != got->w || want->h != got->h) {
    ADD_FAILURE() << "size " << got->w << "x" << got->h << ", golden " << want->w << "x" << want->h << ": " << golden;
  } else {
    int off = 0;
    for (int y = 0; y < got->h; ++y)
      for (int x = 0; x < got->w; ++x) {
        const uint32_t a = pixel(got, x, y), b = pixel(want, x, y);
        int worst = 0;
        for (int k = 0; k < 32; k += 8) worst = std::max(worst, std::abs(int((a >> k) & 255) - int((b >> k) & 255)));
        if (worst > 24) ++off;
      }
    EXPECT_LE(off, int(got->w * got->h * maxOff)) << off << " pixels differ from " << golden;
  }
  SDL_FreeSurface(want);
  SDL_FreeSurface(got);
}

}  // namespace testsupport
