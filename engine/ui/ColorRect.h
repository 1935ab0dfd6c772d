#pragma once
// A rectangle of one colour (backdrops, markers, separators); it lets the pointer through.
#include "engine/ui/Control.h"

namespace engine {

class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = "ColorRect", Color color = {1, 1, 1, 1});
  Color color() const { return m_color; }
  void setColor(Color c) { m_color = c; }
  void drawControl(Canvas& canvas) override;

 private:
  Color m_color;
};

}  // namespace engine
