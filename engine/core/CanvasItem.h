#pragma once
// A node that draws: visibility, colour modulation, z-index and a local transform.
// The scene tree collects visible items per canvas layer, sorts them by z then tree
// order, and calls draw() with the canvas transform already set to the item's.
#include "engine/core/Node.h"

namespace engine {

class CanvasItem : public Node {
 public:
  static constexpr Kind KIND = KindCanvasItem;
  explicit CanvasItem(std::string name = "Node") : Node(std::move(name)) { addKind(KindCanvasItem); }

  bool isVisible() const { return m_visible; }
  void setVisible(bool v) { m_visible = v; }
  void show() { m_visible = true; }
  void hide() { m_visible = false; }
  // Visible itself and every canvas-item ancestor visible.
  bool isVisibleInTree() const;

  Color modulate() const { return m_modulate; }      // applies to children too
  void setModulate(Color c) { m_modulate = c; }
  Color selfModulate() const { return m_selfModulate; }  // this item only
  void setSelfModulate(Color c) { m_selfModulate = c; }

  int zIndex() const { return m_zIndex; }
  void setZIndex(int z) { m_zIndex = z; }
  bool zAsRelative() const { return m_zRelative; }
  void setZAsRelative(bool r) { m_zRelative = r; }

  virtual Transform2D localTransform() const { return {}; }
  // Relative to the canvas layer (the nearest non-canvas-item ancestor breaks the chain).
  Transform2D globalTransform() const;
  virtual void setGlobalTransform(const Transform2D&) {}

  // Draw in local coordinates; the canvas carries the item's transform and modulate.
  virtual void draw(Canvas& canvas) {}

 protected:
  void onReparented(const Transform2D* oldGlobal) override;

 private:
  bool m_visible = true;
  Color m_modulate{1, 1, 1, 1};
  Color m_selfModulate{1, 1, 1, 1};
  int m_zIndex = 0;
  bool m_zRelative = true;
};

class Node2D : public CanvasItem {
 public:
  explicit Node2D(std::string name = "Node2D") : CanvasItem(std::move(name)) {}

  Vec2 position() const { return m_position; }
  void setPosition(Vec2 p) { m_position = p; }
  float rotation() const { return m_rotation; }
  void setRotation(float r) { m_rotation = r; }
  Vec2 scale() const { return m_scale; }
  void setScale(Vec2 s) { m_scale = s; }
  void translate(Vec2 d) { m_position += d; }

  Vec2 globalPosition() const { return globalTransform().origin; }
  void setGlobalPosition(Vec2 p);
  Vec2 toLocal(Vec2 global) const { return globalTransform().affineInverse().xform(global); }
  Vec2 toGlobal(Vec2 local) const { return globalTransform().xform(local); }

  Transform2D localTransform() const override { return Transform2D::make(m_position, m_rotation, m_scale); }
  void setGlobalTransform(const Transform2D& g) override;

 private:
  Vec2 m_position;
  float m_rotation = 0;
  Vec2 m_scale{1, 1};
};

// Draws its subtree in its own layer with its own transform, ignoring the camera
// (screen-space HUD and menus). Higher layers draw on top; the world is layer 0.
class CanvasLayer : public Node {
 public:
  static constexpr Kind KIND = KindCanvasLayer;
  explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1) : Node(std::move(name)), m_layer(layer) {
    addKind(KindCanvasLayer);
  }
  int layer() const { return m_layer; }
  void setLayer(int l) { m_layer = l; }
  Vec2 offset() const { return m_offset; }
  void setOffset(Vec2 o) { m_offset = o; }
  Vec2 scale() const { return m_scale; }
  void setScale(Vec2 s) { m_scale = s; }
  bool isVisible() const { return m_visible; }
  void setVisible(bool v) { m_visible = v; }
  // When set, the layer moves with the camera like the world (a world-space overlay).
  bool followViewport() const { return m_followViewport; }
  void setFollowViewport(bool f) { m_followViewport = f; }
  Transform2D layerTransform() const { return Transform2D::make(m_offset, 0, m_scale); }

 private:
  int m_layer;
  Vec2 m_offset;
  Vec2 m_scale{1, 1};
  bool m_visible = true;
  bool m_followViewport = false;
};

}  // namespace engine
