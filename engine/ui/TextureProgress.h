#pragma once
// A bar made of pictures: the under picture, then the progress picture cut to the value,
// then the over picture (a frame). Each is stretched over the whole control.
#include "engine/render/Texture.h"
#include "engine/ui/Range.h"

namespace engine {

enum class FillMode { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class TextureProgress : public Range {
 public:
  explicit TextureProgress(std::string name = "TextureProgress");
  // An empty region means the whole texture.
  void setUnder(TextureRegion t) { m_under = std::move(t); }
  void setProgress(TextureRegion t) { m_progress = std::move(t); }
  void setOver(TextureRegion t) { m_over = std::move(t); }
  void setFillMode(FillMode m) { m_fill = m; }
  void setTint(Color under, Color progress) { m_tintUnder = under; m_tintProgress = progress; }
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 private:
  TextureRegion m_under, m_progress, m_over;
  FillMode m_fill = FillMode::LeftToRight;
  Color m_tintUnder, m_tintProgress;
};

}  // namespace engine
