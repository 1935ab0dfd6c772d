#pragma once
// A picture in memory, 8-bit RGBA, rows top to bottom. This is the source of truth for
// every texture, so picture work (padding, crops, previews) is testable without a GPU.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
  Color toColor() const { return Color::rgba8(r, g, b, a); }
  static Rgba8 from(Color c) { return {Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a)}; }
};

class Image {
 public:
  Image() = default;
  // Negative sizes count as 0; every pixel starts as `fill` (transparent by default).
  Image(int width, int height, Rgba8 fill = {});

  // Empty image and a log line when the file is missing or not a picture.
  static Image load(const std::string& path);
  bool savePng(const std::string& path) const;

  int width() const { return m_w; }
  int height() const { return m_h; }
  Vec2i size() const { return {m_w, m_h}; }
  bool empty() const { return m_w <= 0 || m_h <= 0; }
  const uint8_t* data() const { return m_px.data(); }
  uint8_t* data() { return m_px.data(); }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }

  // Outside the picture: transparent on read, ignored on write.
  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 c);
  Color getPixel(int x, int y) const { return pixel(x, y).toColor(); }
  void setPixel(int x, int y, Color c) { setPixel(x, y, Rgba8::from(c)); }
  void fill(Rgba8 c);

  // The part of `r` inside the picture; an empty image when nothing overlaps.
  Image crop(const Rect2i& r) const;
  // Copies src's `srcRect` to `dst`, clipped on both pictures. blitRect replaces the
  // pixels, blendRect composites over them (straight alpha "over").
  void blitRect(const Image& src, const Rect2i& srcRect, Vec2i dst);
  void blendRect(const Image& src, const Rect2i& srcRect, Vec2i dst);

  bool operator==(const Image& o) const { return m_w == o.m_w && m_h == o.m_h && m_px == o.m_px; }

 private:
  template <class Op>
  void copyRect(const Image& src, const Rect2i& srcRect, Vec2i dst, Op op);

  int m_w = 0, m_h = 0;
  std::vector<uint8_t> m_px;
};

}  // namespace engine
