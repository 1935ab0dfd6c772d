#pragma once
// Shared base of the game and menu cameras: a node whose (smoothed) position plus an
// offset is the centre of the view, with a zoom factor in world pixels per screen pixel.
// While current it writes the world's canvas transform into the tree every frame.
// All view math lives in viewTransform() so the two cameras cannot disagree.
#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"

namespace game {

class CameraRig : public engine::Node2D {
 public:
  explicit CameraRig(std::string name) : engine::Node2D(std::move(name)) {}

  bool isCurrent() const { return m_current; }
  void setCurrent(bool c) { m_current = c; }

  engine::Vec2 offset() const { return m_offset; }
  void setOffset(engine::Vec2 o) { m_offset = o; }
  double zoom() const { return m_zoom; }
  void setZoom(double z) { m_zoom = z > 0 ? z : 1.0; }

  // Smoothing: the view centre follows the position by speed * delta of the distance per
  // frame (at most all of it); speed <= 0 means no smoothing.
  double smoothingSpeed() const { return m_smoothingSpeed; }
  void setSmoothingSpeed(double s) { m_smoothingSpeed = s; }
  engine::Vec2 smoothedPosition() const { return m_smoothed; }
  // Jumps the view to the position (no catching up).
  void snapToPosition() { m_smoothed = globalPosition(); m_snapped = true; }

  engine::Vec2 viewCenter() const { return m_smoothed + m_offset; }
  static engine::Transform2D viewTransform(engine::Vec2 center, double zoom, engine::Vec2 viewport) {
    float s = float(1.0 / zoom);
    engine::Transform2D t;
    t.x = {s, 0};
    t.y = {0, s};
    t.origin = viewport * 0.5f - center * s;
    return t;
  }

  void enterTree() override { snapToPosition(); }
  // Subclasses move the node and set the offset first, then call this.
  void updateView(double delta) {
    engine::Vec2 target = globalPosition();
    if (!m_snapped || m_smoothingSpeed <= 0) {
      m_smoothed = target;
      m_snapped = true;
    } else {
      double f = m_smoothingSpeed * delta;
      if (f > 1) f = 1;
      m_smoothed = m_smoothed + (target - m_smoothed) * float(f);
    }
    if (m_current && tree()) tree()->setCanvasTransform(viewTransform(viewCenter(), m_zoom, tree()->viewportSize()));
  }

 private:
  engine::Vec2 m_offset;
  engine::Vec2 m_smoothed;
  double m_zoom = 1.0;
  double m_smoothingSpeed = 0;
  bool m_current = true;
  bool m_snapped = false;
};

}  // namespace game
