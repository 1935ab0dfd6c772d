#pragma once
// A textured band along a polyline: beams now, cables later. Each segment is a quad of
// `width` pixels centred on the line; joints share their corners (the mitre of the two
// neighbouring segments, capped so a sharp turn cannot throw a spike), so a wavy line is
// one unbroken band. The texture runs across the band (v from one edge to the other) and
// is stretched along it (u from the first point to the last), so a 1 x N picture gives
// the band's profile; without a texture a soft-edged white profile is used. Drawn with a
// blend mode (additive for glowing lines) and the node's colour.
#include <memory>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Texture.h"

namespace engine {

class LineStrip : public Node2D {
 public:
  explicit LineStrip(std::string name = "LineStrip") : Node2D(std::move(name)) {}

  const std::vector<Vec2>& points() const { return m_points; }
  void setPoints(std::vector<Vec2> points) { m_points = std::move(points); }
  void clearPoints() { m_points.clear(); }
  void addPoint(Vec2 p) { m_points.push_back(p); }
  float width() const { return m_width; }
  void setWidth(float w) { m_width = w < 0 ? 0 : w; }
  Color color() const { return m_color; }
  void setColor(Color c) { m_color = c; }
  BlendMode blend() const { return m_blend; }
  void setBlend(BlendMode b) { m_blend = b; }
  const TexturePtr& texture() const { return m_texture; }
  void setTexture(TexturePtr t) { m_texture = std::move(t); }

  // The band's triangles in local coordinates: two per segment, corners shared at the
  // joints (2 per point). Empty for fewer than two distinct points or no width.
  struct Mesh {
    std::vector<Vec2> positions, uvs;
    std::vector<int> indices;
  };
  Mesh buildMesh() const;

  // A 1 x `height` profile, opaque white in the middle fading to nothing at both edges.
  static TexturePtr softProfile(int height = 8);

  void draw(Canvas& canvas) override;

 private:
  std::vector<Vec2> m_points;
  float m_width = 1;
  Color m_color{1, 1, 1, 1};
  BlendMode m_blend = BlendMode::Alpha;
  TexturePtr m_texture;
};

}  // namespace engine
