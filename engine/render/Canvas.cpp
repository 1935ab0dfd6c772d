#include "engine/render/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// One pixel format for textures, cached layers and the screen picture (Window's target).
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
}  // namespace

struct Canvas::Cache {
  struct Entry {
    std::weak_ptr<const void> life;
    SDL_Texture* tex = nullptr;
    uint64_t version = 0;
    Vec2i size;
  };
  SDL_Renderer* renderer = nullptr;
  std::unordered_map<uint64_t, Entry> textures;
  std::unordered_map<uint64_t, Entry> targets;
  size_t nextSweep = 64;
  void clear() {
    for (auto* m : {&textures, &targets})
      for (auto& [id, e] : *m)
        if (e.tex) SDL_DestroyTexture(e.tex);
    textures.clear();
    targets.clear();
  }
  ~Cache() { clear(); }
};

Canvas::Canvas(SDL_Renderer* renderer) : m_renderer(renderer), m_cache(std::make_shared<Cache>()) {
  m_cache->renderer = renderer;
}

void Canvas::setRenderer(SDL_Renderer* r) {
  if (r == m_renderer) return;
  // Copies belong to the old renderer; a fresh cache keeps them from being mixed up.
  m_cache = std::make_shared<Cache>();
  m_cache->renderer = r;
  m_renderer = r;
}

SDL_Texture* Canvas::textureFor(const Texture& tex) { return textureFor(tex, false); }

SDL_Texture* Canvas::textureFor(const Texture& tex, bool transposed) {
  if (!m_renderer || tex.empty()) return nullptr;
  uint64_t key = tex.instanceId() * 2 + (transposed ? 1 : 0);
  sweepIfGrown();
  const Image& img = tex.image();
  Vec2i size = transposed ? Vec2i{img.height(), img.width()} : img.size();
  auto& e = m_cache->textures[key];
  if (e.tex && e.version == tex.version() && e.size == size) return e.tex;
  if (e.tex && e.size != size) {
    SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
  }
  if (!e.tex) {
    e.tex = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, size.x, size.y);
    if (!e.tex) {
      m_cache->textures.erase(key);
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeNearest);
  }
  // Pixels go up as the screen picture's format (ARGB8888), so the software renderer
  // blends each copy without converting it.
  std::vector<uint32_t> px(size_t(size.x) * size_t(size.y));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const Rgba8 p = img.pixel(x, y);
      const uint32_t v = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b);
      px[transposed ? size_t(x) * size_t(size.x) + size_t(y) : size_t(y) * size_t(size.x) + size_t(x)] = v;
    }
  SDL_UpdateTexture(e.tex, nullptr, px.data(), size.x * 4);
  e.version = tex.version();
  e.size = size;
  e.life = tex.lifeToken();
  return e.tex;
}

SDL_Texture* Canvas::renderTarget(const Object& owner, Vec2i size, bool& fresh) {
  fresh = false;
  if (!m_renderer || size.x <= 0 || size.y <= 0) return nullptr;
  sweepIfGrown();
  auto& e = m_cache->targets[owner.instanceId()];
  if (e.tex && e.size == size) return e.tex;
  if (e.tex) SDL_DestroyTexture(e.tex);
  e.tex = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
  if (!e.tex) {
    m_cache->targets.erase(owner.instanceId());
    return nullptr;
  }
  SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeNearest);
  e.size = size;
  e.life = owner.lifeToken();
  fresh = true;
  return e.tex;
}

SDL_Texture* Canvas::existingRenderTarget(const Object& owner, Vec2i size) const {
  auto it = m_cache->targets.find(owner.instanceId());
  if (it == m_cache->targets.end() || !it->second.tex || it->second.size != size) return nullptr;
  return it->second.tex;
}

void Canvas::collectGarbage() {
  for (auto* m : {&m_cache->textures, &m_cache->targets})
    for (auto it = m->begin(); it != m->end();) {
      if (it->second.life.expired()) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = m->erase(it);
      } else {
        ++it;
      }
    }
}

void Canvas::sweepIfGrown() {
  // Copies of freed textures and layers would pile up in a long game; sweep whenever the
  // cache has doubled since the last sweep.
  size_t n = m_cache->textures.size() + m_cache->targets.size();
  if (n < m_cache->nextSweep) return;
  collectGarbage();
  n = m_cache->textures.size() + m_cache->targets.size();
  m_cache->nextSweep = std::max<size_t>(64, n * 2);
}

size_t Canvas::cachedTextureCount() const { return m_cache->textures.size(); }

void Canvas::drawTextureRect(const Texture& tex, const Rect2& src, const Rect2& dst, Color c, bool flipX, bool flipY,
                             bool transpose) {
  if (transpose) {
    // Drawn from a transposed copy of the picture: exact on every renderer, where SDL's
    // software path would turn a transposed quad into a flipped one.
    Rect2 tsrc{src.position.y, src.position.x, src.size.y, src.size.x};
    if (SDL_Texture* t = textureFor(tex, true)) drawTextureRect(t, tsrc, dst, c, flipX, flipY, false);
    return;
  }
  if (SDL_Texture* t = textureFor(tex)) drawTextureRect(t, src, dst, c, flipX, flipY, false);
}

namespace {
bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

SDL_Color toSdl(Color c) { return SDL_Color{Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a)}; }

SDL_BlendMode toSdl(BlendMode b) {
  switch (b) {
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    // MOD, not MUL: a transparent black part of the picture makes the target black.
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
  }
  return SDL_BLENDMODE_BLEND;
}
}  // namespace

void Canvas::drawTextureBlended(SDL_Texture* tex, const Rect2& src, const Rect2& dst, BlendMode blend, Color c,
                                bool flipX, bool flipY) {
  if (!tex) return;
  SDL_BlendMode before = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &before);
  // SDL takes the texture's mode when the draw is queued, so it can be put back at once.
  SDL_SetTextureBlendMode(tex, toSdl(blend));
  drawTextureRect(tex, src, dst, c, flipX, flipY);
  SDL_SetTextureBlendMode(tex, before);
}

void Canvas::drawTextureBlended(const Texture& tex, const Rect2& src, const Rect2& dst, BlendMode blend, Color c,
                                bool flipX, bool flipY) {
  if (SDL_Texture* t = textureFor(tex)) drawTextureBlended(t, src, dst, blend, c, flipX, flipY);
}

void Canvas::drawTrianglesBlended(const Texture& tex, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                                  const std::vector<Color>& colors, const std::vector<int>& indices, BlendMode blend) {
  SDL_Texture* t = textureFor(tex);
  if (!t) return;
  SDL_BlendMode before = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(t, &before);
  SDL_SetTextureBlendMode(t, toSdl(blend));
  drawTriangles(t, pos, uv, colors, indices);
  SDL_SetTextureBlendMode(t, before);
}

bool Canvas::offTarget(Vec2 lo, Vec2 hi) const {
  SDL_Rect view{};
  SDL_RenderGetViewport(m_renderer, &view);
  if (view.w <= 0 || view.h <= 0) return false;
  // A pixel of slack: what touches the edge is still drawn, as SDL would round it.
  return hi.x < -1 || hi.y < -1 || lo.x > float(view.w) + 1 || lo.y > float(view.h) + 1;
}

void Canvas::drawTriangles(SDL_Texture* tex, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                           const std::vector<Color>& colors, const std::vector<int>& indices) {
  if (!m_renderer || pos.empty()) return;
  // Whatever lies wholly outside the picture being drawn is skipped before SDL sees it.
  Vec2 lo = m_transform.xform(pos[0]), hi = lo;
  for (size_t i = 1; i < pos.size(); ++i) {
    const Vec2 p = m_transform.xform(pos[i]);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  if (offTarget(lo, hi)) return;
  std::vector<SDL_Vertex> verts(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    Vec2 p = m_transform.xform(pos[i]);
    verts[i].position = SDL_FPoint{p.x, p.y};
    Color c = (i < colors.size() ? colors[i] : Color{}) * m_modulate;
    verts[i].color = toSdl(c);
    verts[i].tex_coord = i < uv.size() ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0};
  }
  SDL_RenderGeometry(m_renderer, tex, verts.data(), int(verts.size()), indices.empty() ? nullptr : indices.data(),
                     int(indices.size()));
  countCall();
}

void Canvas::fillRect(const Rect2& r, Color c) {
  Vec2 a = r.position, b = r.end();
  if (m_renderer && m_transform.x.y == 0 && m_transform.y.x == 0) {
    // Without rotation the renderer's own rectangle fill does it: two triangles cost the
    // software renderer an edge walk per pixel row. Only for whole-pixel corners, where
    // both cover exactly the same pixels.
    Vec2 p = m_transform.xform(a), q = m_transform.xform(b);
    if (p.x > q.x) std::swap(p.x, q.x);
    if (p.y > q.y) std::swap(p.y, q.y);
    if (whole(p.x) && whole(p.y) && whole(q.x) && whole(q.y)) {
      if (q.x - p.x < 0.5f || q.y - p.y < 0.5f || offTarget(p, q)) return;
      const SDL_Color k = toSdl(c * m_modulate);
      if (k.a == 0) return;
      const SDL_FRect d{std::round(p.x), std::round(p.y), std::round(q.x) - std::round(p.x),
                        std::round(q.y) - std::round(p.y)};
      SDL_SetRenderDrawColor(m_renderer, k.r, k.g, k.b, k.a);
      SDL_SetRenderDrawBlendMode(m_renderer, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderFillRectF(m_renderer, &d);
      countCall();
      return;
    }
  }
  drawTriangles(nullptr, {a, {b.x, a.y}, b, {a.x, b.y}}, {}, {c, c, c, c}, {0, 1, 2, 0, 2, 3});
}

void Canvas::drawRect(const Rect2& r, Color c, float width) {
  Vec2 a = r.position, b = r.end();
  fillRect({a, {r.size.x, width}}, c);
  fillRect({{a.x, b.y - width}, {r.size.x, width}}, c);
  fillRect({{a.x, a.y + width}, {width, r.size.y - 2 * width}}, c);
  fillRect({{b.x - width, a.y + width}, {width, r.size.y - 2 * width}}, c);
}

void Canvas::drawLine(Vec2 a, Vec2 b, Color c, float width) {
  Vec2 d = b - a;
  float len = d.length();
  if (len <= 0) return;
  Vec2 n = Vec2{-d.y, d.x} / len * (width * 0.5f);
  drawTriangles(nullptr, {a + n, b + n, b - n, a - n}, {}, {c, c, c, c}, {0, 1, 2, 0, 2, 3});
}

void Canvas::drawPolyline(const std::vector<Vec2>& points, Color c, float width, bool closed) {
  for (size_t i = 1; i < points.size(); ++i) drawLine(points[i - 1], points[i], c, width);
  if (closed && points.size() > 2) drawLine(points.back(), points.front(), c, width);
}

void Canvas::fillPolygon(const std::vector<Vec2>& points, Color c) {
  if (points.size() < 3) return;
  // Fan triangulation: enough for the convex shapes drawn with it.
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    idx.push_back(0);
    idx.push_back(int(i));
    idx.push_back(int(i + 1));
  }
  drawTriangles(nullptr, points, {}, std::vector<Color>(points.size(), c), idx);
}

void Canvas::fillCircle(Vec2 center, float radius, Color c, int segments) {
  std::vector<Vec2> pts;
  pts.reserve(size_t(segments));
  for (int i = 0; i < segments; ++i) {
    float a = float(2 * PI * i / segments);
    pts.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  fillPolygon(pts, c);
}

// Whole-pixel source regions under a transform without rotation go through a plain copy.
// Given a quad, SDL turns the texture coordinates back into a source rectangle by rounding
// down, so a region whose coordinates are not exact in float (column 13 of a 9-pixel grid
// on a 360-pixel sheet) would lose a row and take its neighbour's edge instead.
bool Canvas::copyExact(SDL_Texture* tex, const Rect2& src, const Rect2& dst, Color c, bool flipX, bool flipY) {
  if (!m_renderer || m_transform.x.y != 0 || m_transform.y.x != 0) return false;
  if (!whole(src.position.x) || !whole(src.position.y) || !whole(src.size.x) || !whole(src.size.y)) return false;
  Vec2 a = m_transform.xform(dst.position), b = m_transform.xform(dst.end());
  // A mirroring transform is a flip of the copy.
  if (a.x > b.x) {
    std::swap(a.x, b.x);
    flipX = !flipX;
  }
  if (a.y > b.y) {
    std::swap(a.y, b.y);
    flipY = !flipY;
  }
  const SDL_Rect s{int(std::lround(src.position.x)), int(std::lround(src.position.y)), int(std::lround(src.size.x)),
                   int(std::lround(src.size.y))};
  if (s.w <= 0 || s.h <= 0 || offTarget(a, b)) return true;
  const SDL_FRect d{a.x, a.y, b.x - a.x, b.y - a.y};
  const SDL_Color k = toSdl(c * m_modulate);
  Uint8 r0 = 255, g0 = 255, b0 = 255, a0 = 255;
  SDL_GetTextureColorMod(tex, &r0, &g0, &b0);
  SDL_GetTextureAlphaMod(tex, &a0);
  SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(tex, k.a);
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(m_renderer, tex, &s, &d, 0.0, nullptr, SDL_RendererFlip(flip));
  SDL_SetTextureColorMod(tex, r0, g0, b0);
  SDL_SetTextureAlphaMod(tex, a0);
  countCall();
  return true;
}

void Canvas::drawTextureRect(SDL_Texture* tex, const Rect2& src, const Rect2& dst, Color c, bool flipX, bool flipY,
                             bool transpose) {
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  if (!transpose && copyExact(tex, src, dst, c, flipX, flipY)) return;
  float u0 = src.position.x / float(tw), v0 = src.position.y / float(th);
  float u1 = (src.position.x + src.size.x) / float(tw), v1 = (src.position.y + src.size.y) / float(th);
  // Corner uvs in order top-left, top-right, bottom-right, bottom-left.
  Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  if (transpose) std::swap(uv[1], uv[3]);
  if (flipX) {
    std::swap(uv[0], uv[1]);
    std::swap(uv[2], uv[3]);
  }
  if (flipY) {
    std::swap(uv[0], uv[3]);
    std::swap(uv[1], uv[2]);
  }
  Vec2 a = dst.position, b = dst.end();
  if (transpose) {
    // SDL turns two triangles that form a rectangle into a plain copy with flips, which
    // loses a transpose; a fan around the centre keeps the real texture mapping.
    Vec2 mid = (a + b) * 0.5f, uvMid = (uv[0] + uv[2]) * 0.5f;
    drawTriangles(tex, {a, {b.x, a.y}, b, {a.x, b.y}, mid}, {uv[0], uv[1], uv[2], uv[3], uvMid}, {c, c, c, c, c},
                  {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0});
    return;
  }
  drawTriangles(tex, {a, {b.x, a.y}, b, {a.x, b.y}}, {uv[0], uv[1], uv[2], uv[3]}, {c, c, c, c}, {0, 1, 2, 0, 2, 3});
}

}  // namespace engine
