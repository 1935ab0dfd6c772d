// The hit, resist and death overlays and the message labels.
#include "HudFixture.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/MessageLabel.h"
#include "game/hud/OverlayDeath.h"
#include "game/hud/OverlayHit.h"
#include "game/hud/OverlayResist.h"

using namespace hudtest;

TEST(OverlayHit, AHitWithinASecondOfTheLastFlashesWeaker) {
  HudFixture f;
  game::OverlayHit* o = f.hud->overlayHit();
  // Time passes first so that the opening hit counts as a fresh one and gets the full 0.7.
  f.seconds(2);
  // Each pair is the wait before a hit and the alpha expected. The 0.15 s spent checking the
  // previous hit adds to the wait: 0.5 makes a gap of 0.65 s, under a second and so 0.4, while 1.5
  // makes 1.65 s and gives 0.7 again.
  const std::pair<double, float> hits[] = {{0, 0.7f}, {0.5, 0.4f}, {1.5, 0.7f}};
  double health = f.state->getStat(f.stat("health"));
  for (auto [wait, alpha] : hits) {
    f.seconds(wait);
    f.setStat("health", --health);
    EXPECT_TRUE(o->isVisible());
    EXPECT_FLOAT_EQ(o->color().a, alpha) << wait;
    f.seconds(0.15);
    EXPECT_FALSE(o->isVisible()) << "hidden 0.1 s later";
  }
  f.setStat("health", health + 1);
  EXPECT_FALSE(o->isVisible()) << "a gain does not flash";
}

TEST(OverlayHit, FlashesOffShowsNoHitButTheOtherOverlaysStillWork) {
  HudFixture f;
  f.settings["flashes"] = false;
  f.setStat("health", 1);
  EXPECT_FALSE(f.hud->overlayHit()->isVisible());
  f.setStat("max_resist", 10);
  // The rise to 10 gives resist a value to fall from; the step to 9 is the drop that shows the
  // overlay.
  f.setStat("resist", 10);
  f.setStat("resist", 9);
  EXPECT_TRUE(f.hud->overlayResist()->isVisible());
  f.state->onDeathState.emit(0, 0.0);
  EXPECT_TRUE(f.hud->overlayDeath()->isVisible());
}

TEST(OverlayResist, HoldsWhileResistDropsAndFadesOnceItStops) {
  HudFixture f;
  game::OverlayResist* o = f.hud->overlayResist();
  f.setStat("max_resist", 100);
  f.setStat("resist", 100);
  double resist = 100;
  // A drop in each frame never leaves the 0.1 s without one that starts the fade, so the overlay
  // has to reach and hold its full alpha.
  for (int i = 0; i < 30; ++i) {  // half a second of drops
    f.setStat("resist", --resist);
    f.frame();
  }
  EXPECT_TRUE(o->isVisible());
  EXPECT_NEAR(o->color().a, game::OverlayResist::MAX_ALPHA, 1e-4);
  f.seconds(0.45);  // the check sees no drop for 0.1 s and fades out
  EXPECT_LT(o->color().a, 0.05f);
  f.setStat("resist", --resist);  // a drop during the fade-out does not bring it back
  f.seconds(0.3);
  EXPECT_FALSE(o->isVisible());
  EXPECT_EQ(o->tweenState, 0);
}

TEST(OverlayDeath, ClosesWhileDyingAndHidesWhenAlive) {
  HudFixture f;
  game::OverlayDeath* o = f.hud->overlayDeath();
  f.frame();
  const float full = 320 * 1.2f;  // half the larger side of 640 x 360
  // The hole shrinks linearly as full * (1 - 0.7 * value): 384 at 0, 115.2 at 1, and closed at 1 /
  // 0.7, about 1.43.
  const std::pair<double, float> cases[] = {{0, full}, {1, full * 0.3f}, {1 / 0.7, 0}};
  for (auto [value, size] : cases) {
    f.state->onDeathState.emit(0, value);
    EXPECT_TRUE(o->isVisible());
    EXPECT_NEAR(o->holeSize(), size, 0.01) << value;
  }
  EXPECT_EQ(o->position(), Vec2(320, 180));
  // The first argument is the state: 0 is dying and 1 alive. Alive hides the overlay whatever the
  // second value says.
  f.state->onDeathState.emit(1, 0.0);
  EXPECT_FALSE(o->isVisible());
}

TEST(MessageLabel, ANewMessageReplacesTheOldAndLivesOnePlusATenthPerCharacter) {
  HudFixture f;
  f.state->onDisplayMessage.emit("first");
  // This pointer is only checked against null here. Once the second message arrives its label is
  // gone, so it must not be used after that.
  game::MessageLabel* first = f.hud->messageLabel.get();
  ASSERT_NE(first, nullptr);
  f.state->onDisplayMessage.emit("twenty characters!!!");
  game::MessageLabel* second = f.hud->messageLabel.get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(f.hud->centerPanel()->findChild("MessageLabel"), second) << "the first is gone at once";
  EXPECT_EQ(second->position().y, 18);
  // The text has 20 characters, so it lives 1 + 20 * 0.1 = 3 s. The checks at 2.9 s and 3.1 s
  // stand on either side of that.
  EXPECT_DOUBLE_EQ(second->ttl, 3.0);
  f.seconds(2.9);
  EXPECT_NE(f.hud->messageLabel.get(), nullptr);
  f.seconds(0.2);
  EXPECT_EQ(f.hud->messageLabel.get(), nullptr);
}

TEST(MessageLabel, StartsAtHalfAlphaWithHalfASecondToLive) {
  HudFixture f;
  auto* label = f.hud->centerPanel()->makeChild<game::MessageLabel>();
  label->ttl = 0.5;
  // The alpha has to be exactly 0.5 after this frame, with no allowance for the time the frame
  // itself takes off the label's life.
  f.frame();
  EXPECT_FLOAT_EQ(label->modulate().a, 0.5f);
}

TEST(MessageLabel, AMessageSentWhileTheBagIsOpenRunsOutUnseen) {
  HudFixture f;
  f.state->onSetMode.emit("inventory", true);
  f.state->onDisplayMessage.emit("hello");
  EXPECT_FALSE(f.hud->messageLabel->isVisibleInTree());
  // "hello" lives 1 + 5 * 0.1 = 1.5 s. The time runs while the label is hidden, so closing the bag
  // later brings up no stale message.
  f.seconds(1.6);
  EXPECT_EQ(f.hud->messageLabel.get(), nullptr);
}
