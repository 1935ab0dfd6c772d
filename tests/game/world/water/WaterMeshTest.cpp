// The mesh arrays of a chunk's water and the node that draws them.
#include <gtest/gtest.h>

#include "WaterGrid.h"
#include "game/world/WaterMesh.h"

using namespace watertest;
using game::ChunkWaterMesh;
using game::Water;

TEST(WaterMesh, CellsBecomeQuadsWithTheSurfaceAtTheirFillAndTiltedByTheirFlow) {
  struct Case {
    WaterCell cell;
    float topLeft, topRight;  // y of the two top vertices, from the tile's top
  };
  // The top lies at (1 - amount) * 8 and the flow moves each end by flow * 4, up on the left and
  // down on the right. Amount 0.5 with flow 0.5 gives 4 - 2 = 2 and 4 + 2 = 6. A cell marked as
  // fallen ignores both numbers and fills the tile.
  const Case cases[] = {
      {{1.0, false, 0}, 0, 0},
      {{0.25, false, 0}, 6, 6},
      {{0.5, false, 0.5}, 2, 6},     // spread right: higher on the left
      {{0.5, false, -0.25}, 5, 3},   // spread left
      {{0.25, true, 0.5}, 0, 0},     // water just fell in: full, untilted
  };
  for (const Case& c : cases) {
    // Vertices are relative to the chunk's corner. Chunk (1,-1) starts at tile (16,-16), so tile
    // (19,-14) is local (3,2) and spans 24 to 32 across and 16 to 24 down, with no negative
    // coordinates.
    chunkData chunk({1, -1});
    const Vec2i tile{16 + 3, -16 + 2};  // local (3, 2)
    chunk.cells.set(tile, c.cell);
    ChunkWaterMesh m = Water::generateChunkWater(chunk);
    SCOPED_TRACE(testing::Message() << "amount " << c.cell.amount << " flow " << c.cell.flow);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0], (Vec2{24, 16 + c.topLeft}));
    EXPECT_EQ(m.vertices[1], (Vec2{32, 16 + c.topRight}));
    EXPECT_EQ(m.vertices[2], (Vec2{24, 24}));
    EXPECT_EQ(m.vertices[3], (Vec2{32, 24}));
    EXPECT_EQ(m.uvs, (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // Building the mesh writes to the chunk: it clears the fall mark and the flow but keeps the
    // amount. A second build of the same chunk would therefore draw this cell flat at its fill.
    const WaterCell* after = chunk.cells.find(tile);
    EXPECT_FALSE(after->fell) << "a fall is drawn once";
    EXPECT_EQ(after->flow, 0.0);
    EXPECT_EQ(after->amount, c.cell.amount);
  }
}

TEST(WaterMesh, QuadsFollowTheCellOrderWithSixIndicesEach) {
  chunkData chunk({0, 0});
  chunk.cells.set({5, 5}, WaterCell{1.0, false, 0});
  chunk.cells.set({0, 15}, WaterCell{0.5, false, 0});
  chunk.cells.set({15, 0}, WaterCell{0.75, false, 0});
  ChunkWaterMesh m = Water::generateChunkWater(chunk);
  ASSERT_EQ(m.vertices.size(), 12u);
  // Quad k adds 4k to 0, 1, 2, 3, 2, 1, two triangles that share the edge from top right to bottom
  // left.
  EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
  // The quads keep the order in which the cells were set, not one sorted by position. The second
  // is tile (0,15), half full, with its top at 120 + 4; the third is (15,0) at 0.75, with its top
  // at 2.
  EXPECT_EQ(m.vertices[4], (Vec2{0, 124}));
  EXPECT_EQ(m.vertices[8], (Vec2{120, 2}));
  EXPECT_TRUE(Water::generateChunkWater(*std::make_unique<chunkData>()).vertices.empty());
}

TEST(WaterMesh, OnlyOpenSurfacesGetTheLighterLine) {
  chunkData chunk({0, 0});
  chunk.cells.set({2, 4}, WaterCell{1.0, false, 0});
  chunk.cells.set({2, 5}, WaterCell{1.0, false, 0});  // under water: no line
  chunk.cells.set({3, 5}, WaterCell{0.5, false, 0});
  Water water;
  auto node = water.makeWaterMesh(Water::generateChunkWater(chunk));
  auto* mesh = dynamic_cast<game::WaterMesh*>(node.get());
  ASSERT_TRUE(mesh);
  // Tiles (2,4) and (3,5) have no water above them and get a line each.
  EXPECT_EQ(mesh->surfaceLines(), 2);
  // The three bodies come first with four vertices each and the two lines follow with four each,
  // so vertex 12 is the first of a line. The index count below adds up the same way, six to a
  // quad.
  ASSERT_EQ(mesh->positions().size(), 12u + 8u);
  ASSERT_EQ(mesh->colors().size(), mesh->positions().size());
  EXPECT_EQ(mesh->colors()[0], water.bodyTop);
  EXPECT_EQ(mesh->colors()[12], water.surface);
  EXPECT_EQ(mesh->indices().size(), 18u + 12u);
  for (int i : mesh->indices()) EXPECT_LT(size_t(i), mesh->positions().size());
}

TEST(WaterMesh, DeepWaterDarkensSmoothlyWithNoBandPerRow) {
  chunkData chunk({0, 0});
  // Two rows more than the depth over which the colour changes, so the column's foot is sure to
  // have reached the deepest colour.
  const int rows = game::WaterMesh::DEPTH_TILES + 2;
  for (int y = 0; y < rows; ++y) chunk.cells.set({4, 2 + y}, WaterCell{1.0, false, 0});
  Water water;
  auto node = water.makeWaterMesh(Water::generateChunkWater(chunk));
  auto* mesh = dynamic_cast<game::WaterMesh*>(node.get());
  ASSERT_TRUE(mesh);
  const auto& c = mesh->colors();
  EXPECT_EQ(c[0], water.bodyTop) << "the surface is the lightest";
  for (int y = 0; y + 1 < rows; ++y) {
    SCOPED_TRACE(y);
    // A quad's bottom edge meets the next quad's top edge in one colour, and it gets darker.
    EXPECT_EQ(c[size_t(4 * y + 2)], c[size_t(4 * (y + 1))]);
    // Equal is allowed, because the colour stops changing once the full depth is reached. Entry 4y
    // is the top left vertex of row y and 4y + 2 its bottom left.
    EXPECT_LE(c[size_t(4 * (y + 1))].b, c[size_t(4 * y)].b);
  }
  EXPECT_EQ(c[size_t(4 * (rows - 1) + 2)], water.bodyBottom) << "deep down the deep colour";
}

TEST(WaterMesh, MismatchedArraysAreNotDrawn) {
  ChunkWaterMesh bad;
  bad.vertices = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
  bad.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Index 9 points past the four vertices. The whole mesh is refused, including the first
  // triangle, whose indices are in range.
  bad.indices = {0, 1, 2, 3, 2, 9};
  Water water;
  auto node = water.makeWaterMesh(bad);
  auto* mesh = dynamic_cast<game::WaterMesh*>(node.get());
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(mesh->positions().empty());
}
