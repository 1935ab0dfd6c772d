#pragma once
// A picture on a node: the whole texture or a region of it, split into hframes x vframes
// frames, centred on the node or drawn from its top-left corner, with flips.
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/render/SpriteMaterial.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Node2D {
 public:
  explicit Sprite(std::string name = "Sprite") : Node2D(std::move(name)) {}

  const TexturePtr& texture() const { return m_texture; }
  void setTexture(TexturePtr t) { m_texture = std::move(t); }
  bool regionEnabled() const { return m_regionEnabled; }
  void setRegionEnabled(bool on) { m_regionEnabled = on; }
  Rect2 regionRect() const { return m_region; }
  void setRegionRect(Rect2 r) { m_region = r; }
  Vec2 offset() const { return m_offset; }
  void setOffset(Vec2 o) { m_offset = o; }
  bool centered() const { return m_centered; }
  void setCentered(bool c) { m_centered = c; }
  bool flipH() const { return m_flipH; }
  void setFlipH(bool f) { m_flipH = f; }
  bool flipV() const { return m_flipV; }
  void setFlipV(bool f) { m_flipV = f; }
  int hframes() const { return m_hframes; }
  int vframes() const { return m_vframes; }
  // Counts below 1 are taken as 1.
  void setHframes(int n) { m_hframes = n < 1 ? 1 : n; clampFrame(); }
  void setVframes(int n) { m_vframes = n < 1 ? 1 : n; clampFrame(); }
  int frame() const { return m_frame; }
  void setFrame(int f) { m_frame = f; clampFrame(); }

  // Null: drawn plainly. A material may be shared between sprites.
  const std::shared_ptr<SpriteMaterial>& material() const { return m_material; }
  void setMaterial(std::shared_ptr<SpriteMaterial> m) { m_material = std::move(m); }

  // Source rectangle of the current frame, in texture pixels.
  Rect2 frameRect() const;
  // Where the frame lands, in local coordinates.
  Rect2 drawRect() const;
  void draw(Canvas& canvas) override;

 private:
  void clampFrame();
  TexturePtr m_texture;
  std::shared_ptr<SpriteMaterial> m_material;
  bool m_regionEnabled = false;
  Rect2 m_region;
  Vec2 m_offset;
  bool m_centered = true;
  bool m_flipH = false, m_flipV = false;
  int m_hframes = 1, m_vframes = 1, m_frame = 0;
};

}  // namespace engine
