#pragma once
// What the heads-up display reads and calls outside itself: the session's meeting point
// (clock, deferred calls, marker signals, settings and input hooks), the records, the
// view, and the tile world as the map reads it. The wiring fills it; tests fill the parts
// they need, and every part may be missing (what needs it is skipped).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game {

class Collections;
class ConstructionComp;
class GameInstance;
class Globals;
class MapWorld;
class PlayerStateComp;
class Record;
class Settings;
class Visibility;

struct HudContext {
  Globals* globals = nullptr;
  Collections* collections = nullptr;
  Visibility* visibility = nullptr;
  // The touch controls' prepared actions and their on/off flag.
  Settings* settings = nullptr;
  // The open dialog, for the action prompts.
  GameInstance* game = nullptr;
  // The local player's state; when unset, the state of the local player's body.
  PlayerStateComp* state = nullptr;
  // The view's rectangle in world pixels; unset, the local view of `visibility`.
  std::function<engine::Rect2()> view;
  // The tile world as the map panel reads it; null while there is none.
  std::function<MapWorld*()> mapWorld;

  // The local player's construction component; unset, the one of the local player's body.
  std::function<ConstructionComp*()> construction;

  // Texts by translation key; unset, the key as it stands.
  std::function<std::string(std::string_view key)> translate;

  std::string tr(std::string_view key) const { return translate ? translate(key) : std::string(key); }
  double now() const;
  // Deferred call on the game clock, skipped when `owner` is gone by then.
  void later(const engine::Object* owner, double seconds, std::function<void()> call) const;
  void playSound(std::string_view name) const;
  Record* find(std::string_view system, std::string_view name) const;
  template <class T>
  T* find(std::string_view name) const {
    return dynamic_cast<T*>(find(T::kSystem, name));
  }
  // An image record's whole picture; empty when the record is missing.
  engine::TextureRegion image(std::string_view name) const;
  engine::Json setting(std::string_view name) const;
  engine::Json mediaCapture(std::string_view name) const;
  bool actionHeld(std::string_view action) const;
  bool actionJustPressed(std::string_view action) const;
  PlayerStateComp* localState() const;
  engine::Node2D* localPlayer() const;
  // The view: top-left corner and size in world pixels.
  engine::Vec2 screenPos() const;
  engine::Vec2 screenSize() const;
};

}  // namespace game
