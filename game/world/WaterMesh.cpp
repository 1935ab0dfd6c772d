#include "game/world/WaterMesh.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"

namespace game {

using engine::Color;
using engine::Vec2;

namespace {

constexpr float kTile = 8;

std::pair<int, int> cornerKey(Vec2 p) { return {int(std::lround(p.x)), int(std::lround(p.y))}; }

}  // namespace

WaterMesh::WaterMesh(const ChunkWaterMesh& mesh, Color top, Color bottom, Color surface) : Node2D("WaterMesh") {
  const size_t quads = mesh.vertices.size() / 4;
  // The arrays come from our own builder; a mismatch means a fault there, and drawing
  // indices past the vertices would read garbage.
  bool sound = mesh.vertices.size() % 4 == 0 && mesh.uvs.size() == mesh.vertices.size() &&
               mesh.indices.size() == quads * 6;
  for (int i : mesh.indices) sound = sound && i >= 0 && size_t(i) < mesh.vertices.size();
  if (!sound) {
    engine::Log::warn("Water: a chunk's mesh arrays do not match (" + std::to_string(mesh.vertices.size()) +
                      " vertices, " + std::to_string(mesh.indices.size()) + " indices); not drawn");
    return;
  }
  m_positions = mesh.vertices;
  m_uvs = mesh.uvs;
  m_indices = mesh.indices;
  // A quad's tile corner is its bottom-left vertex one tile up; water right above means
  // the quad is no open surface.
  std::set<std::pair<int, int>> corners;
  for (size_t k = 0; k < quads; ++k) corners.insert(cornerKey(mesh.vertices[4 * k + 2] - Vec2{0, kTile}));

  // The colour follows the depth below the open surface, counted in tiles of water above,
  // so a quad's bottom edge has the colour of the top edge of the quad under it: a body of
  // water darkens smoothly downward instead of repeating its gradient on every row.
  m_colors.reserve(m_positions.size());
  for (size_t k = 0; k < quads; ++k) {
    Vec2 corner = mesh.vertices[4 * k + 2] - Vec2{0, kTile};
    int depth = 0;
    while (depth < DEPTH_TILES && corners.count(cornerKey(corner - Vec2{0, kTile}))) {
      ++depth;
      corner = corner - Vec2{0, kTile};
    }
    const Color upper = top.lerp(bottom, std::min(1.0f, float(depth) / DEPTH_TILES));
    const Color lower = top.lerp(bottom, std::min(1.0f, float(depth + 1) / DEPTH_TILES));
    for (Color c : {upper, upper, lower, lower}) m_colors.push_back(c);
  }
  for (size_t k = 0; k < quads; ++k) {
    const Vec2 corner = mesh.vertices[4 * k + 2] - Vec2{0, kTile};
    if (corners.count(cornerKey(corner - Vec2{0, kTile}))) continue;
    const Vec2 tl = mesh.vertices[4 * k], tr = mesh.vertices[4 * k + 1];
    const int base = int(m_positions.size());
    for (Vec2 p : {tl, tr, tl + Vec2{0, SURFACE_WIDTH}, tr + Vec2{0, SURFACE_WIDTH}}) {
      m_positions.push_back(p);
      m_uvs.push_back({0, 0});
      m_colors.push_back(surface);
    }
    for (int i : {0, 1, 2, 3, 2, 1}) m_indices.push_back(base + i);
    ++m_surfaceLines;
  }
}

void WaterMesh::draw(engine::Canvas& canvas) {
  if (m_positions.empty()) return;
  canvas.drawTriangles(nullptr, m_positions, m_uvs, m_colors, m_indices);
}

}  // namespace game
