#pragma once
// A filled bar for a value between a minimum and a maximum, optionally with its percent.
#include "engine/ui/Range.h"

namespace engine {

class ProgressBar : public Range {
 public:
  explicit ProgressBar(std::string name = "ProgressBar");
  void setShowPercentage(bool s) { m_percent = s; }
  void setFillColor(Color c) { m_fill = c; m_hasFill = true; }
  // The background's colour instead of the theme's.
  void setBackgroundColor(Color c) { m_background = c; m_hasBackground = true; }
  Color backgroundColor() const;
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 private:
  bool m_percent = false;
  Color m_fill;
  bool m_hasFill = false;
  Color m_background;
  bool m_hasBackground = false;
};

}  // namespace engine
