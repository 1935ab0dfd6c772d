/*
 * Puts a seed field and a button in one row and emits the field's text through onRegenerate,
 * whether the button or Enter asked for it; interpreting the text is left to the listener.
 */
#include "game/menu/SeedInput.h"

#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "game/menu/MenuLook.h"

namespace game {

using namespace engine;

SeedInput::SeedInput() : HBox("SeedInput") {
  setSeparation(3);
  field = makeChild<LineEdit>("SeedText");
  field->setCustomMinimumSize({70, 14});
  field->setMaxLength(32);
  field->setPlaceholder("SEED");
  regenerateButton = menulook::button(this, "RegenerateButton", "REGENERATE");
  regenerateButton->onPressed.connect(this, [this] { onRegenerate.emit(field->text()); });
  field->onTextSubmitted.connect(this, [this](const std::string& t) { onRegenerate.emit(t); });
}

}  // namespace game
