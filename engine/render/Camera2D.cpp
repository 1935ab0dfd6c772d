/*
 * Keeps at most one camera current per tree by clearing the others through a shared group, and
 * turns that camera's centre and zoom into the tree's canvas transform.
 */
#include "engine/render/Camera2D.h"

#include "engine/core/SceneTree.h"

namespace engine {

namespace {
constexpr const char* kGroup = "_cameras";
}

void Camera2D::setZoom(Vec2 z) {
  if (z.x > 0) m_zoom.x = z.x;
  if (z.y > 0) m_zoom.y = z.y;
}

void Camera2D::makeCurrent() {
  if (tree())
    for (Node* n : tree()->getNodesInGroup(kGroup))
      if (auto* c = dynamic_cast<Camera2D*>(n); c && c != this) c->m_current = false;
  m_current = true;
  apply();
}

Transform2D Camera2D::canvasTransform(Vec2 viewport) const {
  Vec2 c = screenCenter();
  Transform2D t;
  t.x = {m_zoom.x, 0};
  t.y = {0, m_zoom.y};
  // With a viewport 320 wide, zoom 2 and centre 100, the origin is 160 - 200 = -40, so world 100
  // lands on 200 - 40 = 160.
  t.origin = viewport * 0.5f - Vec2{c.x * m_zoom.x, c.y * m_zoom.y};
  return t;
}

void Camera2D::apply() {
  if (!m_current || !tree()) return;
  tree()->setCanvasTransform(canvasTransform(tree()->viewportSize()));
}

void Camera2D::enterTree() {
  addToGroup(kGroup);
  // A camera marked current before it had a tree takes over from the others now.
  if (m_current) makeCurrent();
}

void Camera2D::exitTree() {}

}  // namespace engine
