#pragma once
// The menus' shared look: the pixel font (the HUD's glyph sheet) where the language's
// texts fit it, framed panels and the builders of the rows every screen repeats.
#include <string>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"

namespace game {

class Settings;

namespace menulook {

constexpr int FONT_SIZE = 8;    // one glyph cell of the sheet
constexpr int TITLE_SIZE = 24;  // three times the sheet

// The glyph sheet covers ASCII only: English gets it, other languages keep the theme's
// faces, which cover their scripts.
bool pixelFontFits(const std::string& language);
// Gives `root` (and what lies below it) the pixel font or takes it back.
void applyFont(engine::Control* root, const Settings& settings);

engine::PanelContainer* framedPanel(engine::Node* parent, const std::string& name);
engine::Button* button(engine::Node* parent, const std::string& name, const std::string& key, float width = 0);
engine::Label* label(engine::Node* parent, const std::string& name, const std::string& text, bool translate = true);
engine::Label* title(engine::Node* parent, const std::string& name, const std::string& key);

}  // namespace menulook
}  // namespace game
