// Local input of PlayerStateComp: device state into the input flags each physics frame,
// and the events no control used.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/content/EquipmentData.h"
#include "game/player/PlayerStateComp.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

double dist2(engine::Vec2 a, engine::Vec2 b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return dx * dx + dy * dy;
}
double angleOf(engine::Vec2 v) { return std::atan2(double(v.y), double(v.x)); }

bool readsDevices(const std::string& mode) { return mode.empty() || mode == "constructWeapon"; }

// Equipment keys for recording videos (SDL keycodes of the lower-case letters).
struct CaptureKey {
  int keycode;
  const char* equipment;
};
constexpr CaptureKey kCaptureKeys[] = {
    {'g', "beamweapon_purple"}, {'h', "beamweapon_blue"}, {'j', "beamweapon_red"}, {'k', "beamweapon_saber"},
    {'l', "gel_weapon_3"},      {'z', "gel_weapon_4"},    {'x', "bombweapon_1"},   {'c', "bombweapon_2"},
    {'b', "rocketweapon_1"},    {'n', "rocketweapon_2"},  {'m', "jetpack_4"},
};

}  // namespace

void PlayerStateComp::updateLocalInput() {
  if (!ctx.input || !isLocal() || !readsDevices(mode)) return;
  const PlayerInputSource& in = *ctx.input;
  joystickInput = false;
  ILeft = in.isActionPressed("LEFT");
  IRight = in.isActionPressed("RIGHT");
  const bool touch = in.touchControlsShown();
  float ax = 0, ay = 0;
  if (touch) {
    const float a = in.getActionStrength("DOWN") - in.getActionStrength("JUMP");
    IUpward = in.isActionPressed("JUMP") && a < -0.5f;
    IDownward = in.isActionPressed("DOWN") && a > 0.4f;
    IJump = in.isActionJustPressed("JUMP") && a < -0.4f;
    IDown = in.isActionJustPressed("DOWN") && a > 0.5f;
    ax = in.getActionStrength("R_JOY_R") - in.getActionStrength("R_JOY_L");
    ay = in.getActionStrength("R_JOY_B") - in.getActionStrength("R_JOY_T");
    IPrimary = ax != 0 || ay != 0;
  } else {
    IUpward = in.isActionPressed("JUMP");
    IDownward = in.isActionPressed("DOWN");
    IJump = in.isActionJustPressed("JUMP");
    IDown = in.isActionJustPressed("DOWN");
    // Set by a press of PRIMARY (an unhandled event), held while the action is held.
    if (IPrimary && !in.isActionPressed("PRIMARY")) IPrimary = false;
  }
  ISecondary = in.isActionPressed("SECONDARY");
  IInteract = in.isActionPressed("INTERACT");
  if (in.isActionJustPressed("JUMP2")) IJump = true;

  // A mode change left the machine; it is entered again once interact is let go.
  if (!IInteract && previousModeMachine.valid()) {
    engine::Node* machine = previousModeMachine.get();
    previousModeMachine.reset();
    if (Player) Player->machineEnter(true, machine);
  }

  const engine::Vec2 weapon = Player ? Player->weaponPosition() : engine::Vec2{};
  if (touch) {
    if (ax != 0 || ay != 0) {
      const engine::Vec2 aim{weapon.x + 10 * ax, weapon.y + 10 * ay};
      if (dist2(aim, lastMousePos) > 0.01) {
        ILook = angleOf(engine::Vec2{aim.x - weapon.x, aim.y - weapon.y});
        lastMousePos = aim;
      }
    }
  } else {
    // A pointer that stays still on screen keeps the aim while the body moves.
    const engine::Vec2 screen = in.pointerScreenPosition();
    if (dist2(screen, lastMousePos) > 0.01) {
      const engine::Vec2 world = Player ? Player->screenToWorld(screen) : screen;
      ILook = angleOf(engine::Vec2{world.x - weapon.x, world.y - weapon.y});
      lastMousePos = screen;
    }
  }

  const int device = in.lastControllerDevice();
  const engine::Vec2 r{in.padAxis(device, 2), in.padAxis(device, 3)};
  if (mode == "constructWeapon" && in.padButtonPressed(device, 0)) IJump = false;
  const double r2 = double(r.x) * r.x + double(r.y) * r.y;
  if (r2 > 0.1) {
    ILook = angleOf(r);
    joystickInput = true;
    if (mode != "constructWeapon") IPrimary = r2 > 0.6;
  }
  ILook = std::clamp(ILook, -PI, 2 * PI);
}

void PlayerStateComp::handleUnhandledInput(const engine::InputEvent& e) {
  if (!ctx.input) return;
  const PlayerInputSource& in = *ctx.input;
  const bool keyPress = e.type == engine::InputEventType::Key && e.pressed && !e.echo;

  // Media-capture keys work for every player state and in any mode.
  if (keyPress && in.mediaCaptureKeys() && ctx.content) {
    for (const CaptureKey& k : kCaptureKeys)
      if (e.keycode == k.keycode) {
        auto* rec = dynamic_cast<const EquipmentData*>(ctx.content->find("Equipment", k.equipment));
        if (rec) handleSetEquipment(rec);
        return;
      }
  }

  // The devices are the local player's; remote players follow their records.
  if (!isLocal() || !readsDevices(mode)) return;
  if (in.isEventAction(e, "PRIMARY")) IPrimary = true;

  engine::Node* machine = Player ? Player->enteredMachine() : nullptr;
  auto* panel = dynamic_cast<PlayerMachine*>(machine);
  if (!machine || !panel || !panel->hasInventoryPanel()) {
    // In the build-tool mode the pad's shoulder buttons belong to the build cursor.
    if (!(in.lastInputWasPad() && mode == "constructWeapon")) {
      if (in.isEventAction(e, "NEXT")) onSetSelectedTool.emit(nextSlot());
      else if (in.isEventAction(e, "PREVIOUS")) onSetSelectedTool.emit(previousSlot());
    }
    if (keyPress && e.keycode >= '1' && e.keycode <= '9') {
      const int slot = e.keycode - '1';
      if (slot < int(tools.size())) onSetSelectedTool.emit(slot);
    }
  }

  if (!machine && in.isEventAction(e, "INTERACT") && mode != "constructWeapon") {
    const Equipment* tool = getSelectedTool();
    if (tool && tool->isConstructionTool() && gameTime() - modeChangedTime > 0.1) onSetMode.emit("constructWeapon", true);
  }

  if (in.isEventAction(e, "controller_R3")) onSetSelectedTool.emit(nextSlot());
  else if (in.isEventAction(e, "controller_L3")) onSetSelectedTool.emit(previousSlot());
}

}  // namespace game
