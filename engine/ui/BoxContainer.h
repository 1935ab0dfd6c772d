#pragma once
// Lines its visible children up along one axis; hidden children take no space. Extra
// space goes to children with SizeExpand by their stretch ratios, else the run is
// aligned at the start, centre or end.
#include "engine/ui/Control.h"

namespace engine {

enum class BoxAlign { Begin, Center, End };

class BoxContainer : public Control {
 public:
  BoxContainer(std::string name, bool vertical);
  bool isVertical() const { return m_vertical; }
  // Below 0: the theme's separation.
  void setSeparation(float s) { m_sep = s; }
  float separation() const;
  void setAlignment(BoxAlign a) { m_align = a; }
  Vec2 contentMinimumSize() const override;

 protected:
  void layoutChildren() override;
  std::vector<Control*> visibleChildren() const;

 private:
  bool m_vertical;
  float m_sep = -1;
  BoxAlign m_align = BoxAlign::Begin;
};

class VBox : public BoxContainer {
 public:
  explicit VBox(std::string name = "VBox") : BoxContainer(std::move(name), true) {}
};

class HBox : public BoxContainer {
 public:
  explicit HBox(std::string name = "HBox") : BoxContainer(std::move(name), false) {}
};

}  // namespace engine
