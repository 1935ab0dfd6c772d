#pragma once
// Visible children in rows of `columns` cells; each column is as wide as its widest
// child, each row as tall as its tallest. Columns (rows) holding an expanding child
// share the extra space.
#include "engine/ui/Control.h"

namespace engine {

class GridContainer : public Control {
 public:
  explicit GridContainer(std::string name = "Grid", int columns = 1);
  int columns() const { return m_columns; }
  void setColumns(int c) { m_columns = std::max(1, c); }
  void setSeparation(float h, float v) { m_hsep = h; m_vsep = v; }
  Vec2 contentMinimumSize() const override;

 protected:
  void layoutChildren() override;

 private:
  std::vector<Control*> cells() const;
  void measure(std::vector<float>& colW, std::vector<float>& rowH) const;
  int m_columns;
  float m_hsep = 4, m_vsep = 4;
};

using Grid = GridContainer;

}  // namespace engine
