#pragma once
// Where the view is: the local view's rectangle in world pixels (from the world's canvas
// transform, which the current camera sets), whether a point is on some player's screen,
// the desired camera lead, and camera-shake requests.
#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"

namespace game {

class Globals;

class Visibility {
 public:
  // What a remote player is assumed to see.
  static constexpr engine::Vec2 REMOTE_SCREEN{640, 360};

  Visibility(Globals& globals, engine::SceneTree& tree) : m_globals(globals), m_tree(tree) {}

  engine::Vec2 cameraOffset;
  engine::Signal<float> onCameraShake;

  // Null or the local player: the local view; any other player: a 640 x 360 view on it.
  engine::Vec2 getScreenSize(const engine::Node2D* player = nullptr) const;
  engine::Vec2 getScreenPos(const engine::Node2D* player = nullptr) const;
  engine::Rect2 getScreenRect() const { return {getScreenPos(), getScreenSize()}; }
  // True with no players; else strictly inside a local-view-sized rectangle centred on
  // some player and widened by `clearance` on every side.
  bool isInScreen(engine::Vec2 position, float clearance = 0) const;

 private:
  bool isLocal(const engine::Node2D* player) const;
  Globals& m_globals;
  engine::SceneTree& m_tree;
};

}  // namespace game
