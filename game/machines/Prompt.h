#pragma once
// The small icon that tells the player which key or pad button performs an input action:
// next to a button, on a machine or inside a sign. It follows the device used last (the
// keyboard or mouse binding, or the pad binding, optionally of another action), shows the
// held look while the action is held, and reports the press and the release so that it
// can stand in for a button. While a dialog it is not part of is open it ignores input,
// and on a disabled button it hides until the button is enabled again.
#include <optional>
#include <string>

#include "engine/core/Signal.h"
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"
#include "engine/ui/TextureRect.h"

namespace game {

class GameInstance;
class Settings;

// Where prompts read bindings, icons and the open dialog; either may be missing (no icon,
// no dialog).
struct PromptContext {
  Settings* settings = nullptr;
  GameInstance* game = nullptr;
};

class Prompt : public engine::Control {
 public:
  static constexpr float ICON_SIZE = 12;  // the 16-pixel sheet cells drawn smaller

  explicit Prompt(PromptContext ctx = {}, std::string action = "INTERACT", std::string name = "Prompt");

  std::string ActionName = "INTERACT";
  std::string ControllerAltActionName;
  bool ControllerOnly = false;
  bool active = true;

  engine::TextureRegion actionTextureNormal, actionTexturePressed;
  bool pressed = false;
  std::optional<bool> previousVisible;

  engine::Signal<> onJustPressed;
  engine::Signal<> onJustReleased;

  // Picks the action and its icons again and applies the disabled-button rule; run it
  // after changing the action names.
  void updateActionVisuals();
  // The action that counts now: the pad's alternative while a pad was used last.
  std::string currentAction() const;
  // True when `testNode` is the parent of `node` or further up.
  static bool isInParent(const engine::Node* node, const engine::Node* testNode);

  engine::TextureRect* icon() const { return m_action; }
  void setContext(PromptContext ctx);

  void unhandledInput(const engine::InputEvent& e) override;

 private:
  bool lastInputController() const;

  PromptContext m_ctx;
  engine::TextureRect* m_action = nullptr;
  bool m_listening = false;
};

}  // namespace game
