/*
 * Holds four insets in the order left, top, right, bottom; margins() is virtual, so a derived
 * class can supply other insets and still share the measuring and layout.
 */
#pragma once
// Its children fill its rectangle less the margins.
#include "engine/ui/Control.h"

namespace engine {

class MarginContainer : public Control {
 public:
  explicit MarginContainer(std::string name = "Margin", float all = 0);
  void setMargins(float left, float top, float right, float bottom) { m_m = {left, top, right, bottom}; }
  Vec2 contentMinimumSize() const override;

 protected:
  void layoutChildren() override;
  virtual std::array<float, 4> margins() const { return m_m; }

 private:
  std::array<float, 4> m_m;
};

using Margin = MarginContainer;

}  // namespace engine
