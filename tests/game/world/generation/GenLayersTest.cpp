#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "game/world/GenLayers.h"

using namespace game;

namespace {

using Layer = GenLayers::Layer<int>;
const Vec2i kOrigin{-17, 31};  // the border's top-left tile of chunk (-1, 2)

std::vector<std::pair<Vec2i, int>> listed(const Layer& l) {
  std::vector<std::pair<Vec2i, int>> out;
  l.forEach([&](Vec2i p, int v) { out.emplace_back(p, v); });
  return out;
}
std::vector<std::pair<Vec2i, int>> listed(const TileIds& m) { return {m.begin(), m.end()}; }

}  // namespace

// The generator relies on a layer behaving exactly like the map it replaced: same lookups,
// same listing order, whatever mix of inner, border and outside positions is written.
TEST(GenLayers, LayerReadsAndListsLikeAMap) {
  const Vec2i o = kOrigin;
  const std::vector<std::pair<Vec2i, int>> writes = {
      {{o.x + 1, o.y + 1}, 5},     // first tile of the chunk
      {{o.x + 16, o.y + 16}, 6},   // last tile of the chunk
      {{o.x, o.y + 7}, 7},         // left border
      {{o.x + 17, o.y}, 8},        // top-right border corner
      {{o.x - 1, o.y + 3}, 9},     // beyond the border on the left
      {{o.x + 18, o.y + 2}, 10},   // beyond on the right
      {{o.x + 4, o.y - 1}, 11},    // beyond above, between border columns
      {{o.x + 4, o.y + 18}, 12},   // beyond below
      {{o.x + 1, o.y + 1}, -1},    // overwrite inside
      {{o.x - 1, o.y + 3}, 13},    // overwrite outside
      {{o.x + 3, o.y + 3}, INT32_MIN},
  };
  Layer layer;
  layer.reset(o);
  TileIds map;
  for (auto [p, v] : writes) {
    layer.set(p, v);
    map[p] = v;
  }
  EXPECT_EQ(listed(layer), listed(map));
  for (int x = o.x - 2; x < o.x + 21; ++x)
    for (int y = o.y - 2; y < o.y + 21; ++y) {
      auto it = map.find({x, y});
      const int* got = layer.find({x, y});
      ASSERT_EQ(got != nullptr, it != map.end()) << x << "," << y;
      if (got) {
        EXPECT_EQ(*got, it->second) << x << "," << y;
      }
    }
}

TEST(GenLayers, ResetForgetsTheLastChunk) {
  Layer layer;
  layer.reset(kOrigin);
  layer.set({kOrigin.x + 2, kOrigin.y + 2}, 1);
  layer.set({kOrigin.x - 5, kOrigin.y}, 2);  // overflow
  layer.reset({kOrigin.x + 16, kOrigin.y});
  EXPECT_TRUE(listed(layer).empty());
  EXPECT_EQ(layer.find({kOrigin.x + 2, kOrigin.y + 2}), nullptr);
  EXPECT_EQ(layer.find({kOrigin.x - 5, kOrigin.y}), nullptr);
}

TEST(GenLayers, ForEachInListsOnlyTheChunkSquareInMapOrder) {
  Layer layer;
  layer.reset(kOrigin);
  const Vec2i chunk{kOrigin.x + 1, kOrigin.y + 1};
  TileIds inside;
  for (int k = 0; k < 18; ++k) {
    const Vec2i border{kOrigin.x + k, kOrigin.y};  // top border row: never listed
    layer.set(border, 100 + k);
    const Vec2i p{chunk.x + (k * 7) % 16, chunk.y + (k * 5) % 16};
    layer.set(p, k);
    inside[p] = k;
  }
  std::vector<std::pair<Vec2i, int>> got;
  layer.forEachIn(chunk, 16, [&](Vec2i p, int v) { got.emplace_back(p, v); });
  EXPECT_EQ(got, listed(inside));
}

// Block records write into the sinks; after a flush the layers hold the last value written
// to each position and the sinks are empty again.
TEST(GenLayers, FlushMovesSinksIntoLayersLastWriteWins) {
  GenLayers layers;
  layers.reset(kOrigin);
  const Vec2i p{kOrigin.x + 5, kOrigin.y + 5}, q{kOrigin.x + 6, kOrigin.y + 5};
  const Vec2i far{kOrigin.x + 40, kOrigin.y};
  layers.setData(p, 1);
  layers.setBack(p, {3, false, false});
  layers.dataSink()[p] = 2;
  layers.dataSink()[far] = 4;
  layers.tileSink()[q] = 7;
  layers.frontSink()[q] = 8;
  layers.backSink()[p] = {9, true, false};
  layers.flush();
  EXPECT_TRUE(layers.dataSink().empty());
  EXPECT_TRUE(layers.tileSink().empty());
  EXPECT_TRUE(layers.frontSink().empty());
  EXPECT_TRUE(layers.backSink().empty());
  ASSERT_TRUE(layers.findData(p));
  EXPECT_EQ(*layers.findData(p), 2);
  ASSERT_TRUE(layers.findData(far));
  EXPECT_EQ(*layers.findData(far), 4);
  EXPECT_EQ(*layers.tiles().find(q), 7);
  EXPECT_EQ(*layers.front().find(q), 8);
  EXPECT_EQ(layers.tiles().find(p), nullptr);
  EXPECT_EQ(*layers.back().find(p), (BlockData::CornerTile{9, true, false}));
}
