#pragma once
// The chunk world the flight benchmarks fly over: a tree with a game scene and the layer
// nodes of the tile world, and the world itself outside the tree (the benchmarks drain
// its results themselves, inside their timed update). Seed 12, a 640 x 360 view.
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/MapGenerator.h"
#include "game/world/TileMapChunks.h"
#include "tests/support/BuiltinContent.h"

namespace benchsupport {

struct FlightWorld {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  game::MapGenerator gen;
  std::unique_ptr<game::TileMapChunks> chunks;

  FlightWorld(builtin::BuiltinContent& content, int threads) {
    gen.content = &content.gen;
    gen.init(12);
    tree.setViewportSize({640, 360});
    auto scene = std::make_unique<engine::Node2D>("Game");
    engine::Node2D* root = scene.get();
    tree.setCurrentScene(std::move(scene), "game");
    auto* back = root->makeChild<engine::Node2D>("BackTilemaps");
    auto* lights = root->makeChild<engine::Node2D>("Lights");
    auto* water = root->makeChild<engine::Node2D>("Water");
    auto* main = root->makeChild<engine::Node2D>("Tilemaps");
    auto* front = root->makeChild<engine::Node2D>("FrontTilemaps");
    auto* dark = root->makeChild<engine::Node2D>("DarknessLayer");
    chunks = std::make_unique<game::TileMapChunks>(globals, visibility, gen, threads);
    chunks->setLayers({back, lights, main, front, dark, water, root});
    chunks->setTileSets(content.sets.tileset, content.sets.dataTileset);
  }
};

}  // namespace benchsupport
