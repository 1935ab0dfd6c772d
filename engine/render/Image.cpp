/*
 * Keeps pictures as tightly packed RGBA bytes in m_px, four per pixel with no row padding, and
 * moves them to and from files through SDL surfaces. Pixel access, fill and the rectangle copies
 * all compute byte offsets from m_w and m_h, so those two must stay in step with the buffer's
 * size. Crops, blits and blends share one clipping routine, copyRect, and differ only in the
 * per-pixel operation handed to it.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

Image::Image(int width, int height, Rgba8 fill) : m_w(std::max(0, width)), m_h(std::max(0, height)) {
  // One zero side makes both zero, so a 5 x 0 request becomes 0 x 0 and compares equal to any
  // other empty picture.
  if (m_w == 0 || m_h == 0) m_w = m_h = 0;
  m_px.resize(size_t(m_w) * size_t(m_h) * 4);
  // The parameter hides the method of the same name, hence the explicit this.
  this->fill(fill);
}

Image Image::load(const std::string& path) {
  if (path.empty()) return {};
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::warn("Image: cannot load \"" + path + "\": " + IMG_GetError());
    return {};
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(s);
  if (!conv) {
    Log::warn("Image: cannot convert \"" + path + "\": " + SDL_GetError());
    return {};
  }
  Image img(conv->w, conv->h);
  SDL_LockSurface(conv);
  // Rows are copied one by one because the surface's pitch may include padding bytes that m_px
  // does not have.
  for (int y = 0; y < img.m_h; ++y)
    std::memcpy(img.m_px.data() + size_t(y) * size_t(img.m_w) * 4,
                static_cast<const uint8_t*>(conv->pixels) + size_t(y) * size_t(conv->pitch), size_t(img.m_w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return img;
}

bool Image::savePng(const std::string& path) const {
  if (empty()) {
    Log::warn("Image: nothing to save to \"" + path + "\"");
    return false;
  }
  // The surface borrows m_px rather than copying it, so the buffer must not be resized before the
  // surface is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_px.data()), m_w, m_h, 32, m_w * 4,
                                                      SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  // Written beside the target and renamed, so a failed write leaves the old file.
  std::string tmp = path + ".tmp";
  bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    Log::warn("Image: cannot save \"" + path + "\"");
  }
  return ok;
}

Rgba8 Image::pixel(int x, int y) const {
  if (!contains(x, y)) return {};
  const uint8_t* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba8 c) {
  if (!contains(x, y)) return;
  uint8_t* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::fill(Rgba8 c) {
  // Testing i + 3 rather than subtracting from size() keeps the unsigned comparison right for an
  // empty buffer.
  for (size_t i = 0; i + 3 < m_px.size(); i += 4) m_px[i] = c.r, m_px[i + 1] = c.g, m_px[i + 2] = c.b, m_px[i + 3] = c.a;
}

Image Image::crop(const Rect2i& r) const {
  int x0 = std::max(0, r.position.x), y0 = std::max(0, r.position.y);
  // A rectangle at x -2 with width 5 gives x0 = 0 and x1 = 3, so three columns remain.
  int x1 = std::min(m_w, r.position.x + std::max(0, r.size.x)), y1 = std::min(m_h, r.position.y + std::max(0, r.size.y));
  if (x1 <= x0 || y1 <= y0) return {};
  Image out(x1 - x0, y1 - y0);
  out.blitRect(*this, {x0, y0, x1 - x0, y1 - y0}, {0, 0});
  return out;
}

// Clips first, then runs op on each source and destination pixel pair. With sx = -3, w = 10 and dx
// = 5, the first step leaves sx = 0, w = 7 and dx = 8, so the remaining pixels still land where
// they would have without clipping.
template <class Op>
void Image::copyRect(const Image& src, const Rect2i& srcRect, Vec2i dst, Op op) {
  int sx = srcRect.position.x, sy = srcRect.position.y, w = srcRect.size.x, h = srcRect.size.y;
  int dx = dst.x, dy = dst.y;
  // Clip against the source, then the destination, moving both corners together.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  w = std::min({w, src.m_w - sx, m_w - dx});
  h = std::min({h, src.m_h - sy, m_h - dy});
  if (w <= 0 || h <= 0) return;
  // The temporary has another address, so the nested call takes the direct path and the recursion
  // stops after one level.
  if (&src == this) {
    Image copy = src;  // overlapping rectangles of one picture
    copyRect(copy, {sx, sy, w, h}, {dx, dy}, op);
    return;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = &src.m_px[(size_t(sy + y) * size_t(src.m_w) + size_t(sx)) * 4];
    uint8_t* d = &m_px[(size_t(dy + y) * size_t(m_w) + size_t(dx)) * 4];
    for (int x = 0; x < w; ++x, s += 4, d += 4) op(s, d);
  }
}

void Image::blitRect(const Image& src, const Rect2i& srcRect, Vec2i dst) {
  copyRect(src, srcRect, dst, [](const uint8_t* s, uint8_t* d) { std::memcpy(d, s, 4); });
}

void Image::blendRect(const Image& src, const Rect2i& srcRect, Vec2i dst) {
  copyRect(src, srcRect, dst, [](const uint8_t* s, uint8_t* d) {
    int sa = s[3];
    if (sa == 255) { std::memcpy(d, s, 4); return; }
    if (sa == 0) return;
    int da = d[3];
    int outA255 = sa * 255 + da * (255 - sa);  // alpha times 255
    if (outA255 == 0) { std::memset(d, 0, 4); return; }
    // Colours are weighted by alpha and divided by the combined alpha, with half the divisor added
    // for rounding. Source 200 at alpha 128 over opaque 100 gives outA255 = 65025 and a result of
    // 150. The sums stay below 17 million, well inside an int.
    for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * sa * 255 + d[c] * da * (255 - sa) + outA255 / 2) / outA255);
    d[3] = uint8_t((outA255 + 127) / 255);
  });
}

}  // namespace engine
