/*
 * Derives visibility and global transforms by walking up the parent links on each call; no result
 * is cached, so a change to an ancestor shows at once.
 */
#include "engine/core/CanvasItem.h"

namespace engine {

bool CanvasItem::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (auto* ci = kindCast<const CanvasItem>(n)) {
      if (!ci->isVisible()) return false;
    } else if (auto* cl = kindCast<const CanvasLayer>(n)) {
      // The layer's own flag settles the answer; nodes above it are not asked.
      return cl->isVisible();
    } else {
      return true;
    }
  }
  return true;
}

Transform2D CanvasItem::globalTransform() const {
  Transform2D t = localTransform();
  for (const Node* n = parent(); n; n = n->parent()) {
    auto* ci = kindCast<const CanvasItem>(n);
    if (!ci) break;
    // The ancestor goes on the left, so a point passes through the innermost transform first.
    t = ci->localTransform() * t;
  }
  return t;
}

void CanvasItem::onReparented(const Transform2D* oldGlobal) {
  // With a null oldGlobal the local transform stays as it is.
  if (oldGlobal) setGlobalTransform(*oldGlobal);
}

void Node2D::setGlobalPosition(Vec2 p) {
  auto* ci = kindCast<const CanvasItem>(parent());
  m_position = ci ? ci->globalTransform().affineInverse().xform(p) : p;
}

void Node2D::setGlobalTransform(const Transform2D& g) {
  auto* ci = kindCast<const CanvasItem>(parent());
  Transform2D local = ci ? ci->globalTransform().affineInverse() * g : g;
  m_position = local.origin;
  m_rotation = local.getRotation();
  m_scale = local.getScale();
}

}  // namespace engine
