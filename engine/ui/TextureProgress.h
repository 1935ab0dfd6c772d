#pragma once
// A bar made of pictures: the under picture, then the progress picture cut to the value.
#include <SDL.h>

#include "engine/ui/Range.h"

namespace engine {

enum class FillMode { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class TextureProgress : public Range {
 public:
  explicit TextureProgress(std::string name = "TextureProgress");
  void setUnder(SDL_Texture* t, Rect2 region = {}) { m_under = t; m_underRegion = region; }
  void setProgress(SDL_Texture* t, Rect2 region = {}) { m_progress = t; m_progressRegion = region; }
  void setOver(SDL_Texture* t, Rect2 region = {}) { m_over = t; m_overRegion = region; }
  void setFillMode(FillMode m) { m_fill = m; }
  void setTint(Color under, Color progress) { m_tintUnder = under; m_tintProgress = progress; }
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 private:
  static Rect2 whole(SDL_Texture* t, Rect2 r);
  SDL_Texture* m_under = nullptr;
  SDL_Texture* m_progress = nullptr;
  SDL_Texture* m_over = nullptr;
  Rect2 m_underRegion, m_progressRegion, m_overRegion;
  FillMode m_fill = FillMode::LeftToRight;
  Color m_tintUnder, m_tintProgress;
};

}  // namespace engine
