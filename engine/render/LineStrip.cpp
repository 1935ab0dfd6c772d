/*
 * Turns a list of points into a triangle band and draws it with a texture across its width.
 * buildMesh emits two vertices per distinct point, pushed out along the joint's normal, and
 * indices that link neighbouring pairs. draw rebuilds that mesh on every call, so changes to
 * points or width need no invalidation.
 */
#include "engine/render/LineStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

namespace engine {

namespace {
// A joint's corner may reach at most this many half widths from its point.
constexpr float kMiterLimit = 2.f;
}  // namespace

LineStrip::Mesh LineStrip::buildMesh() const {
  Mesh m;
  if (m_width <= 0) return m;
  // Repeated points give no direction; they are dropped.
  std::vector<Vec2> pts;
  pts.reserve(m_points.size());
  // Distance is measured from the last point kept, not the last one given, so a run of tiny steps
  // counts once it adds up.
  for (const Vec2& p : m_points)
    if (pts.empty() || (p - pts.back()).lengthSquared() > 1e-8f) pts.push_back(p);
  if (pts.size() < 2) return m;
  std::vector<float> along(pts.size(), 0.f);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).length();
  const float total = along.back();
  const float half = m_width * 0.5f;
  auto normalOf = [&](size_t a, size_t b) {
    const Vec2 d = (pts[b] - pts[a]).normalized();
    return Vec2{-d.y, d.x};
  };
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 n;
    float scale = 1;
    if (i == 0) n = normalOf(0, 1);
    else if (i + 1 == pts.size()) n = normalOf(i - 1, i);
    else {
      const Vec2 n0 = normalOf(i - 1, i), n1 = normalOf(i, i + 1);
      Vec2 sum = n0 + n1;
      // Opposite normals cancel out, leaving a sum that has no direction to normalise.
      if (sum.lengthSquared() < 1e-6f) n = n0;  // the line turns back on itself
      else {
        n = sum.normalized();
        const float c = n.dot(n0);
        // Dividing by the cosine keeps the band's width constant through a bend: a right angle
        // gives c = 0.707 and scale 1.414. The cap takes over once c falls below 0.5, at turns
        // sharper than 120 degrees.
        scale = std::min(c > 1e-4f ? 1.f / c : kMiterLimit, kMiterLimit);
      }
    }
    const Vec2 off = n * (half * scale);
    const float u = total > 0 ? along[i] / total : 0.f;
    m.positions.push_back(pts[i] - off);
    m.uvs.push_back({u, 0});
    m.positions.push_back(pts[i] + off);
    m.uvs.push_back({u, 1});
  }
  for (int i = 0; i + 1 < int(pts.size()); ++i) {
    const int a = 2 * i;
    // Even vertices lie on one edge and odd ones on the other; segment 1 uses 2, 3, 5 and 2, 5, 4.
    m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  return m;
}

TexturePtr LineStrip::softProfile(int height) {
  height = std::max(height, 2);
  Image img(1, height);
  for (int y = 0; y < height; ++y) {
    // 0 at the edges, 1 in the middle.
    const float t = 1.f - std::fabs((float(y) + 0.5f) / float(height) * 2.f - 1.f);
    // The factor 1.6 widens the opaque core: at height 8 the alphas run 0.2, 0.6, 1, 1, 1, 1, 0.6,
    // 0.2.
    img.setPixel(0, y, Rgba8{255, 255, 255, Color::to8(std::min(1.f, t * 1.6f))});
  }
  return Texture::make(std::move(img));
}

void LineStrip::draw(Canvas& canvas) {
  if (m_color.a <= 0) return;
  const Mesh m = buildMesh();
  if (m.indices.empty()) return;
  if (!m_texture) m_texture = softProfile();
  canvas.drawTrianglesBlended(*m_texture, m.positions, m.uvs, std::vector<Color>(m.positions.size(), m_color),
                              m.indices, m_blend);
}

}  // namespace engine
