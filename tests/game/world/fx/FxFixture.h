#pragma once
// A bare tree with Globals and Visibility for the effect objects: no world, a 640 x 360
// view at the origin, and frames stepped by hand.
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"

namespace fxtest {

using engine::Vec2;

struct Fx {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  engine::Node2D* scene = nullptr;

  Fx() {
    tree.setViewportSize({640, 360});
    scene = tree.root()->makeChild<engine::Node2D>("Game");
    sceneRef = scene;
  }
  // The scene goes before the singletons, as in the game.
  ~Fx() {
    if (engine::Node* n = sceneRef.get()) tree.root()->removeChild(n);
  }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) tree.processFrame(dt);
  }
  engine::Ref<engine::Node> sceneRef;
};

}  // namespace fxtest
