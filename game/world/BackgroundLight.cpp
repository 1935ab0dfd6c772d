#include "game/world/BackgroundLight.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/render/Canvas.h"

namespace game {

namespace {
uint64_t nextLightId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The box the blob covers when drawn under `t`.
std::pair<engine::Vec2, engine::Vec2> bounds(const engine::Transform2D& t) {
  const float h = BackgroundLight::DIAMETER * 0.5f;
  const engine::Vec2 c[4] = {t.xform({-h, -h}), t.xform({h, -h}), t.xform({-h, h}), t.xform({h, h})};
  engine::Vec2 lo = c[0], hi = c[0];
  for (const engine::Vec2& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo, hi};
}
}  // namespace

BackgroundLight::BackgroundLight(engine::TexturePtr blob, std::string name)
    : engine::Node2D(std::move(name)), m_blob(blob ? std::move(blob) : makeBlob()), m_id(nextLightId()) {}

uint64_t BackgroundLight::pictureStamp() const {
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h >> 29); };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return uint64_t(u);
  };
  uint64_t h = mix(0xcbf29ce484222325ull, m_id);
  h = mix(h, bits(m_color.r) | bits(m_color.g) << 32);
  h = mix(h, bits(m_color.b) | bits(m_color.a) << 32);
  h = mix(h, uint64_t(reinterpret_cast<uintptr_t>(m_blob.get())));
  for (const auto& p : m_prescaled) h = mix(h, uint64_t(reinterpret_cast<uintptr_t>(p.get())));
  return h;
}

engine::TexturePtr BackgroundLight::makeBlob(int size) {
  size = std::max(2, size);
  engine::Image img(size, size);
  const float c = (float(size) - 1) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::sqrt((float(x) - c) * (float(x) - c) + (float(y) - c) * (float(y) - c)) / (c + 0.5f);
      float f = std::clamp(1.f - d, 0.f, 1.f);
      img.setPixel(x, y, engine::Rgba8{255, 255, 255, engine::Color::to8(f * f)});
    }
  return engine::Texture::make(std::move(img), "light_blob");
}

engine::TexturePtr BackgroundLight::scaledNearest(const engine::TexturePtr& blob, int size) {
  if (!blob || blob->empty() || size <= 0) return nullptr;
  const engine::Image& src = blob->image();
  // SDL's nearest scaling: 16.16 fixed-point steps, starting half a step in.
  auto source = [](int i, int from, int to) {
    const int64_t step = (int64_t(from) << 16) / to;
    return int(std::min<int64_t>(from - 1, (step / 2 + int64_t(i) * step) >> 16));
  };
  engine::Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.setPixel(x, y, src.pixel(source(x, src.width(), size), source(y, src.height(), size)));
  return engine::Texture::make(std::move(img), "light_blob_" + std::to_string(size));
}

void BackgroundLight::draw(engine::Canvas& canvas) { drawBlob(canvas, engine::BlendMode::Add); }

void BackgroundLight::exitTree() {
  m_layer.reset();
  engine::Node2D::exitTree();
}

bool BackgroundLight::drawLayer(engine::Canvas& canvas, const engine::Texture& p, engine::Rect2 src,
                                engine::Rect2 dst) {
  if (!canvas.hasRenderer()) return false;
  const engine::Transform2D xf = canvas.transform();
  const engine::Vec2 a = xf.xform(dst.position), b = xf.xform(dst.end());
  // Wholly outside the picture: nothing to add, and no reason to make the layer.
  if (canvas.offTarget(a, b)) return true;
  const engine::Color tint = m_color * canvas.modulate();
  const std::array<uint8_t, 4> key{engine::Color::to8(tint.r), engine::Color::to8(tint.g), engine::Color::to8(tint.b),
                                   engine::Color::to8(tint.a)};
  if (!m_layer) m_layer = std::make_unique<engine::RenderSurface>();
  const engine::Vec2i size{int(src.size.x), int(src.size.y)};
  if (!m_layer->hasPicture(canvas, size) || key != m_layerColor || m_layerBlob != &p) {
    if (!m_layer->begin(canvas, size)) return false;
    // The tinted glow added onto opaque black is exactly what each pixel gains when the
    // blob is added with that tint; adding the opaque layer untinted gives the same sum.
    m_layer->clear({0, 0, 0, 1});
    canvas.setTransform({});
    canvas.setModulate({});
    canvas.drawTextureBlended(p, src, engine::Rect2{0, 0, src.size.x, src.size.y}, engine::BlendMode::Add, tint);
    m_layer->end();
    m_layerColor = key;
    m_layerBlob = &p;
    ++m_layerDraws;
  }
  m_layer->draw(canvas, engine::Rect2{0, 0, src.size.x, src.size.y}, engine::Rect2{a, b - a},
                engine::BlendMode::Add);
  return true;
}

void BackgroundLight::drawCoverage(engine::Canvas& canvas, engine::Color tint) {
  // Shade is made of strong blobs (the layer's tint of a chunk's darkness is faint); the
  // surface's own colour says how dark.
  const engine::Color glow = m_color;
  m_color = {tint.r, tint.g, tint.b, COVERAGE_STRENGTH};
  drawBlob(canvas, engine::BlendMode::Alpha);
  m_color = glow;
}

bool BackgroundLight::reaches(const engine::Transform2D& t, engine::Vec2 target) {
  // The slack of the canvas's own test: what touches the edge is still drawn.
  const auto [lo, hi] = bounds(t);
  return !(hi.x < -1 || hi.y < -1 || lo.x > target.x + 1 || lo.y > target.y + 1);
}

void BackgroundLight::drawBlob(engine::Canvas& canvas, engine::BlendMode mode) {
  if (!m_blob || m_color.a <= 0) return;
  const float h = DIAMETER * 0.5f;
  const engine::Transform2D& t = canvas.transform();
  // Wholly outside the picture nothing shows, whichever way the blob would go down: left
  // before its texture is looked up (most of a view's darkness blobs lie beyond it).
  if (canvas.hasRenderer()) {
    const auto [lo, hi] = bounds(t);
    if (canvas.offTarget(lo, hi)) return;
  }
  if (t.x.y == 0 && t.y.x == 0 && t.x.x == t.y.y && t.x.x > 0) {
    const float drawn = DIAMETER * t.x.x;
    for (const auto& p : m_prescaled)
      if (float(p->width()) == drawn && float(p->height()) == drawn) {
        const engine::Rect2 src{0, 0, drawn, drawn}, dst{-h, -h, DIAMETER, DIAMETER};
        if (mode == engine::BlendMode::Add && drawLayer(canvas, *p, src, dst)) return;
        canvas.drawTextureBlended(*p, src, dst, mode, m_color);
        return;
      }
  }
  canvas.drawTextureBlended(*m_blob, engine::Rect2{0, 0, float(m_blob->width()), float(m_blob->height())},
                            engine::Rect2{-h, -h, DIAMETER, DIAMETER}, mode, m_color);
}

}  // namespace game
