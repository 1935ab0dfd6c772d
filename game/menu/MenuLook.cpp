#include "game/menu/MenuLook.h"

#include "engine/ui/Theme.h"
#include "game/session/Settings.h"

namespace game::menulook {

using namespace engine;

bool pixelFontFits(const std::string& language) { return language == "en"; }

void applyFont(Control* root, const Settings& settings) {
  if (!root) return;
  Theme* th = root->theme();
  if (th && pixelFontFits(settings.language())) root->setFontOverride(th->hudFontPath(), FONT_SIZE);
  else if (root->fontOverride() == (th ? th->hudFontPath() : std::string())) root->setFontOverride("");
}

PanelContainer* framedPanel(Node* parent, const std::string& name) {
  auto* p = parent->makeChild<PanelContainer>(name);
  // Dark slate with the amber edge of the game's machines.
  p->setStyle(StyleBox::flat({0.07f, 0.08f, 0.11f, 0.92f}, {0.78f, 0.55f, 0.2f, 1}, 1, 6));
  return p;
}

Button* button(Node* parent, const std::string& name, const std::string& key, float width) {
  auto* b = parent->makeChild<Button>(name, key);
  b->setFocusMode(FocusMode::All);
  b->setCustomMinimumSize({width, 14});
  return b;
}

Label* label(Node* parent, const std::string& name, const std::string& text, bool translate) {
  auto* l = parent->makeChild<Label>(name, text);
  l->setTranslate(translate);
  return l;
}

Label* title(Node* parent, const std::string& name, const std::string& key) {
  auto* l = parent->makeChild<Label>(name, key);
  l->setFontSize(TITLE_SIZE);
  l->setAlign(HAlign::Center);
  l->setColor({0.98f, 0.72f, 0.25f, 1});
  return l;
}

}  // namespace game::menulook
