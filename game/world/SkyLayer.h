#pragma once
// One picture of the sky background (far scenery, drifting ridges, clouds, the moon),
// drawn in screen pixels. It moves by a fraction of the camera's movement (its scroll
// rate), so nearer layers slide faster than farther ones, and repeats sideways so any
// view width is covered.
#include "engine/core/CanvasItem.h"
#include "engine/render/Texture.h"

namespace game {

class SkyLayer : public engine::Node2D {
 public:
  SkyLayer(std::string name, engine::TextureRegion picture);

  // Fraction of the camera's movement the layer follows, per axis.
  engine::Vec2 motionScale{0, 0};
  // Top-left corner, relative to the view's centre, while the camera is at the world origin.
  engine::Vec2 baseOffset{0, 0};
  // Repeats sideways (the layer pictures tile horizontally); the moon does not.
  bool repeatX = true;
  // Fills the view below the picture with its bottom-left pixel, so a high camera never
  // shows a gap of bare sky under the scenery.
  bool fillBelow = false;

  // Extra sideways shift in pixels (the drift of the time-driven layers).
  void setDrift(double pixels) { m_drift = pixels; }
  double drift() const { return m_drift; }
  // Places the layer for a camera centred on `cameraCentre` (world pixels) and a view of
  // `viewSize` screen pixels.
  void follow(engine::Vec2 cameraCentre, engine::Vec2 viewSize);

  const engine::TextureRegion& picture() const { return m_picture; }
  // True when the layer as last placed fills the whole view with an opaque colour: its
  // picture lies wholly above the view and the fill below it covers the rest.
  bool coversView() const;
  // A layer hidden behind one that covers the view draws nothing.
  void setCovered(bool covered) { m_covered = covered; }
  bool covered() const { return m_covered; }
  void draw(engine::Canvas& canvas) override;

 private:
  engine::TextureRegion m_picture;
  engine::Color m_bottom{0, 0, 0, 0};
  engine::Vec2 m_viewSize{0, 0};
  double m_drift = 0;
  bool m_covered = false;
};

}  // namespace game
