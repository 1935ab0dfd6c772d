/*
 * Checks how input events are matched to actions, first for a single binding and then for a map of
 * named actions. A binding turns an event into an optional strength, and the map combines the
 * answers of an action's bindings using that action's dead zone. An empty result means the event
 * does not concern the binding or action, while 0 means it does and reports a release or a resting
 * axis. Capturing a binding from an event works the other way round.
 */
#include "engine/input/InputMap.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "support/InputEvents.h"

using namespace engine;

namespace {
using testinput::key;
using testinput::padAxis;
using testinput::padButton;
InputEvent mouse(int button, bool pressed) { return testinput::mouseButton(button, pressed); }
}  // namespace

TEST(Binding, StrengthForEventsOfEachKind) {
  // Modifiers are checked on a press but not on a release, so letting go of Ctrl before the key
  // cannot leave the action stuck. A binding without a device number accepts pad 2, while one
  // bound to pad 1 refuses it.
  struct Case {
    const char* what;
    Binding b;
    InputEvent e;
    std::optional<float> want;
  } cases[] = {
      {"key press", Binding::key(SDLK_a), key(SDLK_a, true), 1.0f},
      {"key release", Binding::key(SDLK_a), key(SDLK_a, false), 0.0f},
      {"other key", Binding::key(SDLK_a), key(SDLK_b, true), std::nullopt},
      {"key ignores extra modifiers", Binding::key(SDLK_a), key(SDLK_a, true, KMOD_LSHIFT), 1.0f},
      {"modifier missing", Binding::key(SDLK_a, KMOD_LCTRL), key(SDLK_a, true), std::nullopt},
      {"either ctrl satisfies", Binding::key(SDLK_a, KMOD_LCTRL), key(SDLK_a, true, KMOD_RCTRL), 1.0f},
      {"release without modifier", Binding::key(SDLK_a, KMOD_LCTRL), key(SDLK_a, false), 0.0f},
      {"right shift is shift", Binding::key(SDLK_LSHIFT), key(SDLK_RSHIFT, true), 1.0f},
      {"mouse", Binding::mouseButton(2), mouse(2, true), 1.0f},
      {"mouse other", Binding::mouseButton(2), mouse(3, true), std::nullopt},
      {"pad any device", Binding::padButton(3), padButton(3, true, 2), 1.0f},
      {"pad wrong device", Binding::padButton(3, 1), padButton(3, true, 2), std::nullopt},
      {"pad release", Binding::padButton(3, 2), padButton(3, false, 2), 0.0f},
      {"axis in direction", Binding::padAxis(0, -1), padAxis(0, -0.8f), 0.8f},
      {"axis other direction", Binding::padAxis(0, -1), padAxis(0, 0.8f), 0.0f},
      {"axis inside dead zone", Binding::padAxis(0, 1), padAxis(0, 0.4f), 0.0f},
      {"axis other axis", Binding::padAxis(0, 1), padAxis(1, 0.9f), std::nullopt},
      {"axis NaN", Binding::padAxis(0, 1), padAxis(0, NAN), 0.0f},
      {"key binding, pad event", Binding::key(SDLK_a), padButton(0, true), std::nullopt},
  };
  for (const auto& c : cases) {
    // The second argument is the dead zone: an axis at 0.4 counts as 0, while 0.8 is passed
    // through without rescaling.
    auto got = c.b.strengthFor(c.e, 0.5f);
    // Stopping on a mismatch here means c.want holds a value whenever got does, which the
    // dereference below relies on.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.want) << c.what;
    }
  }
}

TEST(Binding, FromEventMakesTheCapturedBinding) {
  auto k = Binding::fromEvent(key(SDLK_q, true, KMOD_LSHIFT));
  ASSERT_TRUE(k);
  EXPECT_TRUE(k->sameInput(Binding::key(SDLK_q, KMOD_LSHIFT)));
  // Pressing Shift sets Shift's own modifier bit. It is dropped on capture, or the binding would
  // demand Shift as a modifier of itself.
  auto shift = Binding::fromEvent(key(SDLK_LSHIFT, true, KMOD_LSHIFT));
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->mods, 0);
  // An axis capture keeps the direction and the device, not the amount, so -0.7 becomes -1. A
  // centred axis has no direction and gives no binding.
  auto a = Binding::fromEvent(padAxis(3, -0.7f, 1));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->axisValue, -1.0f);
  EXPECT_EQ(a->device, 1);
  EXPECT_FALSE(Binding::fromEvent(padAxis(3, 0.0f)));
  InputEvent motion;
  motion.type = InputEventType::MouseMotion;
  EXPECT_FALSE(Binding::fromEvent(motion));
}

TEST(InputMap, ErasesABindingByIdentityNotByEquality) {
  InputMap m;
  auto first = makeBinding(Binding::key(SDLK_a));
  auto twin = makeBinding(Binding::key(SDLK_a));
  // Adding a binding to an unknown action creates that action, so no addAction() is needed first.
  m.actionAddBinding("LEFT", first);
  // The twin has the same content but is another object, so nothing is erased.
  EXPECT_FALSE(m.actionEraseBinding("LEFT", twin));
  EXPECT_EQ(m.bindings("LEFT").size(), 1u);
  EXPECT_TRUE(m.actionEraseBinding("LEFT", first));
  EXPECT_TRUE(m.bindings("LEFT").empty());
  EXPECT_TRUE(m.bindings("NOPE").empty());
}

TEST(InputMap, KeepsActionsInInsertionOrder) {
  InputMap m;
  for (const char* a : {"Z", "A", "M"}) m.addAction(a);
  m.addAction("A", 0.2f);  // again: only the dead zone changes
  EXPECT_EQ(m.actions(), (std::vector<std::string>{"Z", "A", "M"}));
  EXPECT_FLOAT_EQ(m.deadzone("A"), 0.2f);
  m.eraseAction("A");
  EXPECT_EQ(m.actions(), (std::vector<std::string>{"Z", "M"}));
}

TEST(InputMap, EventStrengthTakesTheStrongestBindingAndInjectedActions) {
  InputMap m;
  m.addAction("RIGHT", 0.2f);
  m.actionAddBinding("RIGHT", makeBinding(Binding::padAxis(0, 1)));
  m.actionAddBinding("RIGHT", makeBinding(Binding::key(SDLK_d)));
  EXPECT_FLOAT_EQ(*m.eventStrength("RIGHT", padAxis(0, 0.3f)), 0.3f);  // the action's own dead zone
  EXPECT_FALSE(m.eventStrength("RIGHT", key(SDLK_a, true)));
  // An injected action event is matched by its name and bypasses the bindings, so it works for
  // RIGHT but leaves LEFT without an answer.
  InputEvent act;
  act.type = InputEventType::Action;
  act.action = "RIGHT";
  act.pressed = true;
  act.strength = 0.25f;
  EXPECT_FLOAT_EQ(*m.eventStrength("RIGHT", act), 0.25f);
  act.strength = 0;  // no strength given: a full press
  EXPECT_FLOAT_EQ(*m.eventStrength("RIGHT", act), 1.0f);
  EXPECT_FALSE(m.eventStrength("LEFT", act));
}
