#pragma once
// A number field: a text field for typing plus up and down arrows; the value is clamped
// and snapped to its step. Pad left and right (and Page Up/Down) step it.
#include "engine/ui/LineEdit.h"
#include "engine/ui/Range.h"

namespace engine {

class SpinBox : public Range {
 public:
  explicit SpinBox(std::string name = "SpinBox");
  LineEdit* lineEdit() const { return m_edit; }
  void setSuffix(std::string s) { m_suffix = std::move(s); refreshText(); }
  // Decimal places shown; below 0: taken from the step.
  void setDecimals(int d) { m_decimals = d; refreshText(); }
  // Applies whatever is typed in the field.
  void applyText();
  std::string formatted(double v) const;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 protected:
  void layoutChildren() override;

 private:
  void refreshText();
  LineEdit* m_edit;
  std::string m_suffix;
  int m_decimals = -1;
};

}  // namespace engine
