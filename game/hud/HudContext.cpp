/*
 * Answers the display's questions from whichever pointers and hooks are set. Each call tests what
 * it needs first and otherwise gives a neutral answer: zero, null, false, or an empty picture or
 * value.
 */
#include "game/hud/HudContext.h"

#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"

namespace game {

double HudContext::now() const { return globals ? globals->timeSinceStart : 0.0; }

void HudContext::later(const engine::Object* owner, double seconds, std::function<void()> call) const {
  // Without globals the call is dropped, not run at once.
  if (globals) globals->timeout(owner, std::move(call), seconds);
}

void HudContext::playSound(std::string_view name) const {
  if (collections) collections->playSound(name);
}

Record* HudContext::find(std::string_view system, std::string_view name) const {
  // An empty name never reaches the records, so callers may pass one for "no picture".
  return collections && !name.empty() ? collections->findData(system, name) : nullptr;
}

engine::TextureRegion HudContext::image(std::string_view name) const {
  if (auto* img = find<ImageData>(name)) return img->getAtlas();
  return {};
}

engine::Json HudContext::setting(std::string_view name) const {
  return globals && globals->services.setting ? globals->services.setting(name) : engine::Json();
}

engine::Json HudContext::mediaCapture(std::string_view name) const {
  return globals && globals->services.mediaCapture ? globals->services.mediaCapture(name) : engine::Json();
}

bool HudContext::actionHeld(std::string_view action) const {
  return globals && globals->services.actionStrength && globals->services.actionStrength(action) > 0;
}

bool HudContext::actionJustPressed(std::string_view action) const {
  if (!globals || !globals->services.isActionJustPressed) return false;
  // Typing in a text field must not trigger actions; an unset focus hook counts as no focus.
  // actionHeld makes no such test.
  if (globals->services.textFieldHasFocus && globals->services.textFieldHasFocus()) return false;
  return globals->services.isActionJustPressed(action);
}

engine::Node2D* HudContext::localPlayer() const { return globals ? globals->localPlayer.get() : nullptr; }

PlayerStateComp* HudContext::localState() const {
  if (state) return state;
  // The cast gives null when the local body is not a Player.
  auto* p = dynamic_cast<Player*>(localPlayer());
  return p ? &p->state() : nullptr;
}

engine::Vec2 HudContext::screenPos() const {
  // A set view overrides visibility here and in screenSize, so position and size come from the
  // same source.
  if (view) return view().position;
  return visibility ? visibility->getScreenPos() : engine::Vec2{};
}

engine::Vec2 HudContext::screenSize() const {
  if (view) return view().size;
  return visibility ? visibility->getScreenSize() : engine::Vec2{};
}

}  // namespace game
