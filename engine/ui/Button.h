#pragma once
// A focusable push or toggle button: caption by translation key, optional icon, looks
// per state. A button group makes toggle buttons exclusive (tabs, cards).
#include <array>
#include <optional>

#include "engine/render/Texture.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/Theme.h"

namespace engine {

class Button;

class ButtonGroup : public Object {
 public:
  Button* pressedButton() const;
  const std::vector<Ref<Button>>& buttons() const { return m_buttons; }
  // When set, pressing the pressed button again releases it.
  bool allowUnpress = false;

 private:
  friend class Button;
  std::vector<Ref<Button>> m_buttons;
};

enum class ButtonState { Normal = 0, Hover, Pressed, Disabled };

class Button : public Control {
 public:
  explicit Button(std::string name = "Button", std::string text = "");
  ~Button() override;

  const std::string& text() const { return m_text; }
  void setText(std::string t) { m_text = std::move(t); }
  void setTranslate(bool on) { m_translate = on; }
  bool translates() const { return m_translate; }
  std::string displayedText() const;
  // An empty region means the whole texture; no texture, no icon.
  void setIcon(TextureRegion icon) { m_icon = std::move(icon); }
  const TextureRegion& icon() const { return m_icon; }
  // Draws the icon at this size instead of the region's.
  void setIconSize(Vec2 s) { m_iconSize = s; }
  void setTextAlign(HAlign a) { m_align = a; }
  void setFlat(bool f) { m_flat = f; }

  void setToggleMode(bool on) { m_toggle = on; }
  bool isToggleMode() const { return m_toggle; }
  bool isPressed() const { return m_pressed; }
  // Sets the toggle state from code; emits onToggled when it changes.
  void setPressed(bool on);
  void setPressedNoSignal(bool on);
  void setGroup(std::shared_ptr<ButtonGroup> g);
  ButtonGroup* group() const { return m_group.get(); }

  void setStyle(ButtonState s, const StyleBox& box) { m_styles[size_t(s)] = box; }
  virtual StyleBox style(ButtonState s) const;
  ButtonState drawState() const;

  // Acts as if clicked (disabled buttons ignore it).
  void press();

  Signal<> onPressed;
  Signal<bool> onToggled;
  Signal<> onButtonDown;
  Signal<> onButtonUp;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;
  void setDisabled(bool d) override;

 protected:
  virtual void pressedAction() {}
  void drawCaption(Canvas& canvas, const Rect2& area, Color c);
  Color captionColor() const;
  bool m_mouseDown = false;

 private:
  std::string m_text;
  bool m_translate = true;
  Vec2 iconDrawSize() const;
  TextureRegion m_icon;
  Vec2 m_iconSize;
  HAlign m_align = HAlign::Center;
  bool m_flat = false;
  bool m_toggle = false;
  bool m_pressed = false;
  std::shared_ptr<ButtonGroup> m_group;
  std::array<std::optional<StyleBox>, 4> m_styles;
};

// A toggle button drawn as a box with a tick before its caption.
class CheckBox : public Button {
 public:
  explicit CheckBox(std::string name = "CheckBox", std::string text = "");
  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;
};

}  // namespace engine
