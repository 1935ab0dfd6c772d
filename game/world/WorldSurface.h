#pragma once
// An off-screen drawing surface of the world: what its content holds is drawn into a
// picture of the view's size, transparent where nothing is, and that picture is then put
// over the scene. The back walls need this so that the glow of lights added onto them
// stays on the walls instead of lighting the sky; the darkness needs it to turn its soft
// blobs into one shade.
//
// The content node is hidden from the tree's renderer; only the surface draws it.
// Darkness: every blob adds its coverage to a picture of an eighth of the size (darkness is soft, and
// this keeps hundreds of large blobs cheap on a software renderer), which is then laid
// over the scene in the darkness colour.
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/render/RenderSurface.h"

namespace game {

class WorldSurface : public engine::Node2D {
 public:
  enum class Mode { Plain, Darkness };
  static constexpr int DARKNESS_DIVISOR = 8;

  WorldSurface(std::string name, Mode mode);

  Mode mode() const { return m_mode; }
  engine::Node2D* content() const { return m_content; }
  engine::Color darknessColor{0.02f, 0.02f, 0.04f, 1};

  void draw(engine::Canvas& canvas) override;

 private:
  Mode m_mode;
  engine::Node2D* m_content;
  engine::RenderSurface m_surface;
};

}  // namespace game
