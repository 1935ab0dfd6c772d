#pragma once
// A picture, or a region of an atlas, stretched, kept at its size or kept centred.
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace engine {

enum class StretchMode { Scale, Keep, KeepCentered, KeepAspect, KeepAspectCentered, Tile };

class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = "TextureRect", TextureRegion tex = {});
  // An empty region means the whole texture (`setTexture({tex})`).
  void setTexture(TextureRegion tex) { m_tex = std::move(tex); }
  const TextureRegion& texture() const { return m_tex; }
  // The part of the texture that is drawn.
  Rect2 region() const;
  void setStretchMode(StretchMode m) { m_mode = m; }
  void setFlip(bool h, bool v) { m_flipH = h; m_flipV = v; }
  // The picture's size counts as the minimum unless told otherwise.
  void setExpand(bool e) { m_expand = e; }
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 private:
  TextureRegion m_tex;
  StretchMode m_mode = StretchMode::Scale;
  bool m_flipH = false, m_flipV = false, m_expand = false;
};

}  // namespace engine
