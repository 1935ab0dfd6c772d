#pragma once
// A picture, or a region of an atlas, stretched, kept at its size or kept centred.
#include <SDL.h>

#include "engine/ui/Control.h"

namespace engine {

enum class StretchMode { Scale, Keep, KeepCentered, KeepAspect, KeepAspectCentered, Tile };

class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = "TextureRect", SDL_Texture* tex = nullptr);
  // An empty region means the whole texture.
  void setTexture(SDL_Texture* tex, Rect2 region = {}) { m_tex = tex; m_region = region; }
  SDL_Texture* texture() const { return m_tex; }
  Rect2 region() const;
  void setStretchMode(StretchMode m) { m_mode = m; }
  void setFlip(bool h, bool v) { m_flipH = h; m_flipV = v; }
  // The picture's size counts as the minimum unless told otherwise.
  void setExpand(bool e) { m_expand = e; }
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 private:
  SDL_Texture* m_tex;
  Rect2 m_region;
  StretchMode m_mode = StretchMode::Scale;
  bool m_flipH = false, m_flipV = false, m_expand = false;
};

}  // namespace engine
