/*
 * Builds the menu's camera as a child node and has each regeneration of the world send it back to
 * the origin.
 */
#include "game/session/MenuScene.h"

#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/MenuCamera.h"

namespace game {

MenuScene::MenuScene(Globals& globals, GameInstance& gi) : engine::Node2D("Menu") {
  m_camera = makeChild<MenuCamera>(globals.services);
  MenuCamera* cam = m_camera;
  gi.onRegenerate.connect(cam, [cam](int64_t seed, Record* layout) { cam->reset(seed, layout); });
}

}  // namespace game
