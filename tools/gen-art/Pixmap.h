#pragma once
// The art generator's own tiny pixel buffer: RGBA pixels, integer hashing, periodic value
// noise and a few drawing helpers. Everything is deterministic so the PNGs come out with the
// same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct RGBA {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const RGBA&) const = default;
};

constexpr RGBA rgb(int hex, int a = 255) {
  return {uint8_t((hex >> 16) & 255), uint8_t((hex >> 8) & 255), uint8_t(hex & 255), uint8_t(a)};
}

inline RGBA mix(RGBA a, RGBA b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (float(y) - float(x)) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

inline RGBA scale(RGBA c, float f) {
  auto s = [f](uint8_t x) { return uint8_t(std::clamp(long(std::lround(x * f)), 0L, 255L)); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

// Integer hash of a lattice point; the only source of randomness in the generator.
inline uint32_t hash3(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= uint32_t(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
inline float hashf(int x, int y, uint32_t seed) { return float(hash3(x, y, seed) >> 8) / 16777216.0f; }

inline int wrap(int v, int p) { return ((v % p) + p) % p; }

// Smooth value noise whose lattice repeats every `period` lattice cells, so a tile built from
// it joins itself seamlessly.
inline float periodicNoise(float x, float y, int period, uint32_t seed) {
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto v = [&](int i, int j) { return hashf(wrap(i, period), wrap(j, period), seed); };
  float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
  float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
  return a + (b - a) * fy;
}

class Pixmap {
 public:
  Pixmap() = default;
  Pixmap(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * size_t(h)) {}

  int width() const { return m_w; }
  int height() const { return m_h; }
  const std::vector<RGBA>& pixels() const { return m_px; }

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
  RGBA get(int x, int y) const { return inside(x, y) ? m_px[size_t(y) * m_w + x] : RGBA{}; }
  void set(int x, int y, RGBA c) {
    if (inside(x, y)) m_px[size_t(y) * m_w + x] = c;
  }
  // Source-over blend.
  void blend(int x, int y, RGBA c) {
    if (!inside(x, y) || c.a == 0) return;
    if (c.a == 255) return set(x, y, c);
    RGBA d = get(x, y);
    float sa = c.a / 255.0f, da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](uint8_t s, uint8_t dd) {
      return uint8_t(std::lround((s * sa + dd * da * (1 - sa)) / (oa > 0 ? oa : 1)));
    };
    set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(std::lround(oa * 255))});
  }
  void fill(int x, int y, int w, int h, RGBA c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j, c);
  }
  void fillBlend(int x, int y, int w, int h, RGBA c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) blend(i, j, c);
  }
  void frame(int x, int y, int w, int h, RGBA c) {
    for (int i = x; i < x + w; ++i) { set(i, y, c); set(i, y + h - 1, c); }
    for (int j = y; j < y + h; ++j) { set(x, j, c); set(x + w - 1, j, c); }
  }
  void line(int x0, int y0, int x1, int y1, RGBA c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
      set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
  void disc(float cx, float cy, float r, RGBA c) {
    for (int j = int(cy - r - 1); j <= int(cy + r + 1); ++j)
      for (int i = int(cx - r - 1); i <= int(cx + r + 1); ++i) {
        float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) set(i, j, c);
      }
  }
  void blit(const Pixmap& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(dx + i, dy + j, src.get(sx + i, sy + j));
  }
  void blitBlend(const Pixmap& src, int dx, int dy) {
    for (int j = 0; j < src.height(); ++j)
      for (int i = 0; i < src.width(); ++i) blend(dx + i, dy + j, src.get(i, j));
  }
  // Draws a dark one-pixel outline around every opaque pixel of the area (transparent
  // neighbours only), which keeps small sprites readable on any background.
  void outline(int x, int y, int w, int h, RGBA c) {
    std::vector<uint8_t> solid(size_t(w) * h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) solid[size_t(j) * w + i] = get(x + i, y + j).a > 0;
    auto at = [&](int i, int j) { return i >= 0 && j >= 0 && i < w && j < h && solid[size_t(j) * w + i]; };
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (!at(i, j) && (at(i - 1, j) || at(i + 1, j) || at(i, j - 1) || at(i, j + 1))) set(x + i, y + j, c);
  }

 private:
  int m_w = 0, m_h = 0;
  std::vector<RGBA> m_px;
};

// Pixel art written as text: one character per pixel, rows separated by '|' or given as a
// list; characters map to colours through a small palette ('.' and ' ' are transparent).
struct PaletteEntry {
  char key;
  RGBA color;
};
inline void drawAscii(Pixmap& p, int x, int y, std::string_view art, const std::vector<PaletteEntry>& pal,
                      bool flipX = false) {
  int row = 0, col = 0;
  int rowLen = int(art.find('|'));
  if (rowLen < 0) rowLen = int(art.size());
  for (char ch : art) {
    if (ch == '|') { ++row; col = 0; continue; }
    for (const auto& e : pal)
      if (e.key == ch) p.blend(x + (flipX ? rowLen - 1 - col : col), y + row, e.color);
    ++col;
  }
}

bool savePng(const Pixmap& p, const std::string& path);

}  // namespace art
