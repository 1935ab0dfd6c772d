#pragma once
// A soft glow added onto what lies behind it: a round blob, brightest in the middle, drawn
// with additive blending and tinted by its colour (the alpha is the strength). At scale 1
// it is DIAMETER pixels across, a chunk wide. The chunks' ambient lights and the light slots' glow on the
// back walls use it.
//
// A light with a prescaled blob keeps its tinted glow as a picture of its own (its layer),
// drawn once and again only when its colour changes: adding a plain picture is a fast copy
// on the software renderer, where the tinted blend of the blob is one of its slow paths.
// The layer goes when the light leaves the tree (a disabled chunk keeps no picture).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Texture.h"

namespace game {

class BackgroundLight : public engine::Node2D {
 public:
  static constexpr float DIAMETER = 128;
  // Alpha factor of a blob drawn as coverage (alpha above 1 is clamped per pixel).
  static constexpr float COVERAGE_STRENGTH = 2.5f;

  // Without a texture it makes its own blob.
  explicit BackgroundLight(engine::TexturePtr blob = nullptr, std::string name = "BackgroundLight");

  engine::Color color() const { return m_color; }
  void setColor(engine::Color c) { m_color = c; }

  // A white blob whose alpha falls from 1 in the middle to 0 at the rim.
  static engine::TexturePtr makeBlob(int size = 64);
  // `blob` scaled to `size` pixels with nearest sampling, picking the source pixels the
  // software renderer picks when it scales the blob to that size.
  static engine::TexturePtr scaledNearest(const engine::TexturePtr& blob, int size);
  // Blobs already at the size a light is drawn at (DIAMETER on the back walls): the same
  // pixels as the blob scaled, without the software renderer's scaled blend per light.
  void addPrescaledBlob(engine::TexturePtr blob) {
    if (blob) m_prescaled.push_back(std::move(blob));
  }

  void draw(engine::Canvas& canvas) override;
  void exitTree() override;
  // Differs from any earlier value of any light whenever what draw() or drawCoverage()
  // puts down may differ under the same transform, modulate and target.
  uint64_t pictureStamp() const;
  // How often the layer was drawn (its colour changed or its picture was new).
  int layerDraws() const { return m_layerDraws; }
  // The blob as plain coverage (alpha blending) in colour `tint`, for surfaces that make
  // shade of it.
  void drawCoverage(engine::Canvas& canvas, engine::Color tint = {1, 1, 1, 1});
  // False when the blob, drawn under `t`, lies wholly outside a picture of `target` pixels,
  // so that draw() and drawCoverage() would put nothing down there.
  static bool reaches(const engine::Transform2D& t, engine::Vec2 target);

 private:
  void drawBlob(engine::Canvas& canvas, engine::BlendMode mode);
  // Adds the prescaled blob `p` through the layer; false where it cannot (no renderer).
  bool drawLayer(engine::Canvas& canvas, const engine::Texture& p, engine::Rect2 src, engine::Rect2 dst);
  engine::TexturePtr m_blob;
  std::unique_ptr<engine::RenderSurface> m_layer;
  std::array<uint8_t, 4> m_layerColor{};  // the tint the layer holds, as the renderer got it
  const engine::Texture* m_layerBlob = nullptr;
  int m_layerDraws = 0;
  std::vector<engine::TexturePtr> m_prescaled;
  uint64_t m_id;  // this light's own number, never reused
  // A chunk's ambient glow is faint; the light slots set their own strength.
  engine::Color m_color{1, 1, 1, 0.35f};
};

}  // namespace game
