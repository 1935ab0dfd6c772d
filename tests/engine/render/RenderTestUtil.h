/*
 * Gives pixel tests somewhere to draw and a way to judge the result. A test makes a SoftTarget,
 * clears it, draws through a Canvas built on its renderer, then takes a copy of the pixels with
 * read(). Two such copies can be compared with countDifferent, which allows a tolerance per
 * channel.
 */
#pragma once
// A software renderer drawing into a memory surface, and a way to read it back.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

namespace rendertest {

inline std::string fixtureDir() { return std::string(KORVAN_FIXTURES) + "/blocks"; }

struct SoftTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SoftTarget(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~SoftTarget() {
    // The renderer goes first because it draws into the surface.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void clear(engine::Rgba8 c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
  }
  engine::Image read() const {
    // SDL may still hold batched draw commands; without the flush the surface could lack the
    // latest drawing.
    SDL_RenderFlush(renderer);
    engine::Image img(surface->w, surface->h);
    SDL_LockSurface(surface);
    // Copied row by row because a surface row may be padded: pitch can exceed width * 4.
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(img.data() + size_t(y) * size_t(surface->w) * 4,
                  static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch), size_t(surface->w) * 4);
    SDL_UnlockSurface(surface);
    return img;
  }
};

// Largest per-channel difference, and how many pixels differ by more than `tolerance`.
inline int countDifferent(const engine::Image& a, const engine::Image& b, int tolerance, int* worst = nullptr) {
  // One more than the pixel count of a, so a size mismatch is nonzero even for an empty image;
  // worst is left unwritten.
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int bad = 0, w = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      engine::Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
      int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      w = std::max(w, d);
      if (d > tolerance) ++bad;
    }
  if (worst) *worst = w;
  return bad;
}

}  // namespace rendertest
