#pragma once
// A small tile world for physics tests: one 16 x 16 grid of 8-pixel cells at (0, 0),
// chunk key (0, 0). Tile 0 is solid, tile 1 has only its lower half solid, tile 2 has no
// collision. `paint` draws rows and columns of tiles before the grid is registered.
#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"

namespace physics_test {

using namespace engine;

constexpr int kSolid = 0, kHalf = 1, kDecor = 2;

inline TileSetPtr makeTiles() {
  auto ts = std::make_shared<TileSet>();
  ts->createTile(kSolid).collision = {Rect2{0, 0, 8, 8}};
  ts->createTile(kHalf).collision = {Rect2{0, 4, 8, 4}};
  ts->createTile(kDecor);
  return ts;
}

struct TileWorld {
  SceneTree tree;
  PhysicsWorldNode* node = nullptr;
  std::vector<int> cells = std::vector<int>(16 * 16, -1);

  TileWorld() {
    node = tree.root()->makeChild<PhysicsWorldNode>();
    world().setTileSet(makeTiles());
  }
  PhysicsWorld& world() { return node->world(); }
  void fill(int x0, int y0, int x1, int y1, int id = kSolid) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cells[y * 16 + x] = id;
  }
  void commit(Vec2i key = {0, 0}, Vec2 origin = {0, 0}) { world().addTileGrid(key, origin, 8, {16, 16}, cells); }
  template <class T>
  T* add(Vec2 pos, const Shape2D& shape) {
    T* o = node->makeChild<T>();
    o->setPosition(pos);
    o->setShape(shape);
    return o;
  }
};

}  // namespace physics_test
