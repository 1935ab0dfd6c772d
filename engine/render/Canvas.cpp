#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

namespace {
SDL_Color toSdl(Color c) { return SDL_Color{Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a)}; }
}  // namespace

void Canvas::drawTriangles(SDL_Texture* tex, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                           const std::vector<Color>& colors, const std::vector<int>& indices) {
  if (!m_renderer || pos.empty()) return;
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
  ++m_drawCalls;
}

void Canvas::fillRect(const Rect2& r, Color c) {
  Vec2 a = r.position, b = r.end();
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

void Canvas::drawTextureRect(SDL_Texture* tex, const Rect2& src, const Rect2& dst, Color c, bool flipX, bool flipY,
                             bool transpose) {
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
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
  drawTriangles(tex, {a, {b.x, a.y}, b, {a.x, b.y}}, {uv[0], uv[1], uv[2], uv[3]}, {c, c, c, c}, {0, 1, 2, 0, 2, 3});
}

}  // namespace engine
