#pragma once
// One chunk's water as drawn: the quads of the chunk's water mesh in a translucent blue,
// lighter near the surface and darkening over DEPTH_TILES tiles of depth, with a lighter
// line along every open water surface (a quad with no water quad right above it). Built once per mesh build on the main thread and
// drawn in one call.
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "game/world/ChunkWaterTask.h"

namespace game {

class WaterMesh : public engine::Node2D {
 public:
  static constexpr float SURFACE_WIDTH = 1.0f;
  static constexpr int DEPTH_TILES = 6;  // from the surface colour to the deep one

  WaterMesh(const ChunkWaterMesh& mesh, engine::Color top, engine::Color bottom, engine::Color surface);

  // What draw() hands the canvas (tests read them).
  const std::vector<engine::Vec2>& positions() const { return m_positions; }
  const std::vector<engine::Color>& colors() const { return m_colors; }
  const std::vector<int>& indices() const { return m_indices; }
  // Quads of the mesh that got a surface line.
  int surfaceLines() const { return m_surfaceLines; }

  void draw(engine::Canvas& canvas) override;

 private:
  std::vector<engine::Vec2> m_positions;
  std::vector<engine::Vec2> m_uvs;
  std::vector<engine::Color> m_colors;
  std::vector<int> m_indices;
  int m_surfaceLines = 0;
};

}  // namespace game
