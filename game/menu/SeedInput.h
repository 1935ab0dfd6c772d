#pragma once
// The title screen's backdrop seed: a text field and a button; the button or Enter in
// the field hands the field's text on.
#include <string>

#include "engine/ui/BoxContainer.h"

namespace engine {
class Button;
class LineEdit;
}  // namespace engine

namespace game {

class SeedInput : public engine::HBox {
 public:
  SeedInput();
  engine::Signal<const std::string&> onRegenerate;
  engine::LineEdit* field = nullptr;
  engine::Button* regenerateButton = nullptr;
};

}  // namespace game
