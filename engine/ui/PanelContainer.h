#pragma once
// A box drawn behind children that fill it less the box's content margin.
#include <optional>

#include "engine/ui/MarginContainer.h"
#include "engine/ui/Theme.h"

namespace engine {

class PanelContainer : public MarginContainer {
 public:
  explicit PanelContainer(std::string name = "Panel");
  // Without a style of its own it uses the theme's panel.
  void setStyle(const StyleBox& s) { m_style = s; }
  void clearStyle() { m_style.reset(); }
  StyleBox style() const;
  void drawControl(Canvas& canvas) override;

 protected:
  std::array<float, 4> margins() const override;

 private:
  std::optional<StyleBox> m_style;
};

using Panel = PanelContainer;

}  // namespace engine
