#pragma once
// Stand-in for the menu scene ("World/Menu") until the start menu exists: the backdrop's
// camera and nothing else. The menus replace this builder.
#include "engine/core/CanvasItem.h"

namespace game {

class Globals;
class GameInstance;
class MenuCamera;

class MenuScene : public engine::Node2D {
 public:
  MenuScene(Globals& globals, GameInstance& gameInstance);
  MenuCamera* camera() const { return m_camera; }

 private:
  MenuCamera* m_camera;
};

}  // namespace game
