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
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/RenderSurface.h"
#include "game/world/SubtreeDraw.h"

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
  // How often the picture was drawn again rather than put down as last drawn.
  int pictureDraws() const { return m_pictureDraws; }

 private:
  // What the picture was last drawn from: each item with where and how it was drawn and its
  // picture stamp. While nothing in it changes (the view stands still and what lies on the
  // surface does not change) the picture is put down again as it is.
  struct Drawn {
    const engine::CanvasItem* item;
    engine::Transform2D xform;
    engine::Color modulate;
    int z;
    uint64_t stamp;
    bool operator==(const Drawn&) const = default;
  };
  // False when an item's picture cannot be told apart from an earlier one (a kind without
  // a stamp): then the picture is always drawn.
  bool describe(const std::vector<SubtreeItem>& items, std::vector<Drawn>& out) const;

  // While the picture is kept its tile layers are not drawn: those just outside the view
  // make their caches meanwhile, within the frame's budget, as they would when drawn.
  void prepareCaches(engine::Canvas& canvas, const std::vector<SubtreeItem>& items);

  // Lays the picture over the scene (the shade scaled up to the screen).
  void putDown(engine::Canvas& canvas, engine::Vec2i size, int div, bool redrawn);

  Mode m_mode;
  engine::Node2D* m_content;
  engine::RenderSurface m_surface;
  engine::RenderSurface m_full;  // the shade at the screen's size (darkness only)
  std::vector<Drawn> m_drawn, m_now;
  bool m_drawnValid = false;
  engine::Vec2i m_drawnSize;
  engine::Color m_drawnShade, m_drawnTint;
  int m_pictureDraws = 0;
};

}  // namespace game
