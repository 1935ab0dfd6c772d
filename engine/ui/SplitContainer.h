#pragma once
// Two children side by side (or one over the other) with a draggable divider.
#include "engine/ui/Control.h"

namespace engine {

class SplitContainer : public Control {
 public:
  SplitContainer(std::string name = "Split", bool vertical = false);
  bool isVertical() const { return m_vertical; }
  // Size of the first child along the axis; clamped to both children's minimums.
  float splitOffset() const { return m_offset; }
  void setSplitOffset(float o) { m_offset = o; }
  float dividerThickness = 6;
  Signal<float> onDragged;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 protected:
  void layoutChildren() override;

 private:
  std::vector<Control*> parts() const;
  float clamped() const;
  bool m_vertical;
  float m_offset = -1;
  bool m_drag = false;
};

}  // namespace engine
