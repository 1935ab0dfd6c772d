#pragma once
// The view onto the world layer. The current camera puts its position (plus offset) at
// the centre of the viewport, scaled by zoom (2 shows everything twice as large), and
// hands that transform to the scene tree each frame.
#include "engine/core/CanvasItem.h"

namespace engine {

class Camera2D : public Node2D {
 public:
  explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {}

  Vec2 zoom() const { return m_zoom; }
  // Components of 0 or less are ignored: they would collapse the view.
  void setZoom(Vec2 z);
  Vec2 offset() const { return m_offset; }
  void setOffset(Vec2 o) { m_offset = o; }
  bool isCurrent() const { return m_current; }
  // Makes this the one current camera of its tree.
  void makeCurrent();
  void clearCurrent() { m_current = false; }

  // World-to-screen transform for a viewport of `viewport` pixels.
  Transform2D canvasTransform(Vec2 viewport) const;
  // World point at the viewport's centre.
  Vec2 screenCenter() const { return globalPosition() + m_offset; }
  // Pushes the transform to the tree when current.
  void apply();

  void enterTree() override;
  void exitTree() override;
  void process(double delta) override { apply(); }

 private:
  Vec2 m_zoom{1, 1};
  Vec2 m_offset;
  bool m_current = false;
};

}  // namespace engine
