#pragma once
// A horizontal slider; while focused, left and right move it by one step.
#include "engine/ui/Range.h"

namespace engine {

class Slider : public Range {
 public:
  explicit Slider(std::string name = "Slider");
  Signal<bool> onDragEnded;  // true when the value changed during the drag

  Vec2 contentMinimumSize() const override { return {32, 12}; }
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 private:
  void setFromX(float x);
  bool m_drag = false;
  double m_dragStart = 0;
};

}  // namespace engine
