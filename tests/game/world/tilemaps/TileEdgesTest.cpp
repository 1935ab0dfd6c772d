// The edge pieces over the main tiles: which sides of a solid tile are open, that the
// pieces show where drawn, and that they follow dug tiles and late neighbours.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../../../engine/render/RenderTestUtil.h"
#include "engine/core/SceneTree.h"
#include "engine/render/TileLayer.h"
#include "game/world/ChunkPool.h"
#include "game/world/TileEdges.h"
#include "game/world/chunkData.h"

using game::TileEdges;
using engine::Vec2i;
using Fill = TileEdges::Fill;

namespace {

// A picture of the tiles: '#' solid, '.' open, '?' unknown; (0, 0) is the top-left.
TileEdges::FillAt fillOf(std::vector<std::string> rows) {
  return [rows](Vec2i t) {
    if (t.y < 0 || t.y >= int(rows.size()) || t.x < 0 || t.x >= int(rows[size_t(t.y)].size())) return Fill::Open;
    const char c = rows[size_t(t.y)][size_t(t.x)];
    return c == '#' ? Fill::Solid : c == '?' ? Fill::Unknown : Fill::Open;
  };
}

engine::TextureRegion edgePicture() {
  auto tex = engine::Texture::make(engine::Image::load(std::string(KORVAN_SOURCE_DIR) + "/res/images/tile_edges.png"));
  return engine::TextureRegion::whole(tex);
}

}  // namespace

TEST(TileEdges, OpenSidesAreTheNeighboursWithoutSolidBlocks) {
  constexpr int T = TileEdges::TOP, R = TileEdges::RIGHT, B = TileEdges::BOTTOM, L = TileEdges::LEFT;
  struct Case {
    std::vector<std::string> rows;
    int sides;  // of the tile at (1, 1)
  } cases[] = {
      {{"...", ".#.", "..."}, T | R | B | L},  // a lone block
      {{"###", "###", "###"}, 0},              // inside the rock
      {{"...", "###", "###"}, T},              // the ground's surface
      {{"...", "##.", "##."}, T | R},          // the top of a cliff
      {{"###", ".#.", "###"}, R | L},          // a pillar between two tunnels
      {{"???", "?#?", "???"}, 0},              // neighbours not known yet count as solid
      {{".?.", "?#.", "..."}, R | B},
      {{"...", "...", "..."}, 0},              // an open tile has no edges
      {{"###", "#?#", "###"}, 0},              // nor has an unknown one
  };
  for (const Case& c : cases) EXPECT_EQ(TileEdges::openSides({1, 1}, fillOf(c.rows)), c.sides) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
}

TEST(TileEdges, EachSetOfSidesHasItsPiecesAndAStraightEdgeMixesTheVariants) {
  const engine::TileSetPtr set = TileEdges::makeTileSet(edgePicture());
  ASSERT_NE(set, nullptr) << "res/images/tile_edges.png";
  EXPECT_EQ(TileEdges::pieceId(0, {3, 4}), -1);
  std::set<int> ids;
  for (int sides = 1; sides < 16; ++sides) {
    std::set<int> variants;
    for (int x = 0; x < 32; ++x) {
      const int id = TileEdges::pieceId(sides, {x, 7});
      ASSERT_TRUE(set->hasTile(id)) << id;
      EXPECT_EQ(id % 16, sides);
      variants.insert(id);
      ids.insert(id);
    }
    EXPECT_EQ(variants.size(), size_t(TileEdges::VARIANTS)) << "sides " << sides;
  }
  EXPECT_EQ(ids.size(), 15u * TileEdges::VARIANTS);
  EXPECT_EQ(TileEdges::makeTileSet({}), nullptr) << "no picture, no pieces";
}

// The pieces are drawn over the tile they belong to: its open side darkens, its inside
// keeps the tile's colour.
TEST(TileEdges, APieceDarkensTheOpenSidesOfTheTileUnderIt) {
  engine::SceneTree tree;
  rendertest::SoftTarget target{24, 24};
  engine::Canvas canvas{target.renderer};
  ASSERT_NE(target.renderer, nullptr);
  engine::Image plainImg(8, 8, engine::Rgba8{200, 160, 120, 255});
  auto plain = std::make_shared<engine::TileSet>();
  auto& t = plain->createTile(0);
  t.texture = engine::Texture::make(std::move(plainImg));
  t.region = {0, 0, 8, 8};
  auto* main = tree.root()->makeChild<engine::TileLayer>("Main", plain);
  main->setCell({1, 1}, 0);
  auto* edges = main->makeChild<engine::TileLayer>(TileEdges::LAYER_NAME, TileEdges::makeTileSet(edgePicture()));
  edges->setCell({1, 1}, TileEdges::pieceId(TileEdges::TOP | TileEdges::LEFT, {1, 1}));
  target.clear({0, 0, 0, 255});
  tree.render(canvas);
  const engine::Image img = target.read();
  const engine::Rgba8 inside = img.pixel(13, 13), top = img.pixel(12, 8), left = img.pixel(8, 12), right = img.pixel(15, 12);
  EXPECT_EQ(inside.r, 200) << "the inside stays the tile's";
  EXPECT_LT(top.r, 150) << "the open top is outlined";
  EXPECT_LT(left.r, 150) << "the open left side is outlined";
  EXPECT_EQ(right.r, 200) << "the closed right side is not";
}

TEST(TileEdges, ChunksGetTheirEdgesAndDugTilesAndLateNeighboursRedrawThem) {
  engine::SceneTree tree;
  game::ChunkPool pool;
  std::map<Vec2i, Fill> tiles;  // missing: open
  // Chunk (0, 0) is rock from row 8 down; its right neighbour is not there yet.
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tiles[{x, y}] = Fill::Solid;
  TileEdges edges(pool, [&](Vec2i t) {
    const game::chunkData* rec = pool.find(t.floorDiv(16));
    if (!rec || rec->state != game::ChunkState::GENERATED) return Fill::Unknown;
    auto it = tiles.find(t);
    return it == tiles.end() ? Fill::Open : it->second;
  });
  edges.setTileSet(TileEdges::makeTileSet(edgePicture()));
  auto makeChunk = [&](Vec2i c) {
    game::chunkData* rec = pool.get(c);
    rec->state = game::ChunkState::GENERATED;
    rec->tilemap = tree.root()->makeChild<engine::TileLayer>("Main");
    pool.activate(*pool.findShared(c));
    return rec;
  };
  game::chunkData* left = makeChunk({0, 0});
  edges.update();
  const engine::TileLayer* layer = TileEdges::layerOf(*left);
  ASSERT_NE(layer, nullptr);
  auto sidesAt = [&](const engine::TileLayer& l, Vec2i local) { return l.getCell(local) < 0 ? 0 : l.getCell(local) % 16; };
  EXPECT_EQ(sidesAt(*layer, {4, 8}), TileEdges::TOP);
  EXPECT_EQ(sidesAt(*layer, {4, 9}), 0);
  EXPECT_EQ(sidesAt(*layer, {15, 8}), TileEdges::TOP) << "the unknown neighbour counts as solid";
  // A dug tile opens its neighbours' sides.
  tiles[{4, 10}] = Fill::Open;
  edges.refreshAround({4, 10});
  EXPECT_EQ(sidesAt(*layer, {4, 9}), TileEdges::BOTTOM);
  EXPECT_EQ(sidesAt(*layer, {3, 10}), TileEdges::RIGHT);
  EXPECT_EQ(sidesAt(*layer, {4, 11}), TileEdges::TOP);
  EXPECT_EQ(sidesAt(*layer, {4, 10}), 0) << "the dug tile itself has no piece";
  // The neighbour arrives open at its left column: the line facing it is drawn again.
  makeChunk({1, 0});
  edges.update();
  EXPECT_EQ(sidesAt(*layer, {15, 8}), TileEdges::TOP | TileEdges::RIGHT);
  EXPECT_EQ(sidesAt(*layer, {15, 12}), TileEdges::RIGHT);
  edges.update();
  EXPECT_EQ(left->tilemap->childCount(), 1u) << "one edge layer per chunk";
}
