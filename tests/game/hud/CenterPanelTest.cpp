// The centre panel: fuel warnings and images, the shake and heartbeat of low fuel, the
// drop flash, fuel posts, health blips and the resist bar.
#include "HudFixture.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/HealthBlip.h"

using namespace hudtest;

namespace {

// Sets player stats on a test HUD and checks how the centre panel shows them: fuel images and
// warnings, shake and heartbeat, capacity posts, health blips and the resist bar. A stat change
// reaches the panel through setStat, while timed effects such as flashes, beats and emptying blips
// advance as the fixture runs frames or seconds. The order of stat changes therefore matters,
// because the panel reacts to a drop differently than to a rise. Sounds are counted by name, and
// the list is cleared where only later beats should count.
struct FuelCase {
  double fuel;
  bool warning;
  const char* text;
  const char* under;
  const char* fill;
};

}  // namespace

TEST(CenterPanel, FuelWarningsFollowTheBands) {
  // The upper limit belongs to each warning band: 100 already warns and 50 is already critical,
  // while 100.5 and 50.5 still fall in the band above. The last two rows show that the images
  // change only when the tank is almost empty, somewhere between 0.2 and 0.05.
  const FuelCase cases[] = {
      {150, false, "", "fuelbar1", "fuelbar3"},        {100.5, false, "", "fuelbar1", "fuelbar3"},
      {100, true, "LOW FUEL", "fuelbar1", "fuelbar4"}, {50.5, true, "LOW FUEL", "fuelbar1", "fuelbar4"},
      {50, true, "CRITICAL", "fuelbar1", "fuelbar4"},  {0.2, true, "CRITICAL", "fuelbar1", "fuelbar4"},
      {0.05, true, "CRITICAL", "fuelbar2", "fuelbar3"},
  };
  for (const FuelCase& c : cases) {
    HudFixture f;
    f.setStat("max_fuel", 300);
    game::CenterPanel* p = f.hud->centerPanel();
    // Rising to the value, once the flash of the drop to 0 is over.
    f.setStat("fuel", 0);
    // Longer than the drop flash, which would otherwise still replace the fill image checked
    // below.
    f.seconds(0.3);
    f.setStat("fuel", c.fuel);
    f.frame();
    EXPECT_EQ(p->warningLabel()->isVisible(), c.warning) << c.fuel;
    if (c.warning) {
      EXPECT_EQ(p->warningLabel()->text(), c.text) << c.fuel;
    }
    EXPECT_EQ(p->backgroundImage(), c.under) << c.fuel;
    EXPECT_EQ(p->fillImage(), c.fill) << c.fuel;
    EXPECT_DOUBLE_EQ(p->fuelBar()->maxValue(), 300) << c.fuel;
  }
}

TEST(CenterPanel, LowFuelShakesAndBeatsFasterAsItDrains) {
  HudFixture f;
  game::CenterPanel* p = f.hud->centerPanel();
  // Exactly 50 is critical for the warning label but not yet low enough to beat; beating starts
  // below it.
  f.setStat("fuel", 50);
  f.seconds(1);
  EXPECT_EQ(f.count("heart_beat_1") + f.count("heart_beat_4"), 0) << "50 neither beats nor shakes";
  EXPECT_EQ(p->fuelBar()->position(), p->restingPosition());

  f.setStat("fuel", 49);
  f.sounds.clear();
  f.frame();
  ASSERT_EQ(f.count("heart_beat_1"), 1);
  // The tolerance leaves room for the time between the beat and this reading.
  EXPECT_NEAR(p->nextBeepTime() - f.globals.timeSinceStart, 0.98, 0.02);
  bool shook = false;
  for (int i = 0; i < 30; ++i) {
    f.frame();
    const Vec2 d = p->fuelBar()->position() - p->restingPosition();
    EXPECT_LE(std::abs(d.x), 3.f);
    EXPECT_LE(std::abs(d.y), 3.f);
    // A single frame may happen to have no offset, so one shifted frame out of thirty is enough,
    // while the limit of 3 holds in each.
    shook |= d.x != 0 || d.y != 0;
  }
  EXPECT_TRUE(shook);
  f.seconds(1);
  // With beats near 0 and 0.98 s, a third would come near 1.96 s, so the run has to end before
  // that.
  EXPECT_EQ(f.count("heart_beat_1"), 2) << "one beat about every 0.98 s";

  const std::pair<double, const char*> bands[] = {{30, "heart_beat_2"}, {20, "heart_beat_3"}, {5, "heart_beat_4"}};
  for (auto [fuel, sound] : bands) {
    f.setStat("fuel", fuel);
    f.sounds.clear();
    // Longer than the 0.98 s interval at 49, so a beat falls inside it even if the previous one
    // has only just sounded.
    f.seconds(1.1);
    EXPECT_GE(f.count(sound), 1) << fuel;
  }
}

TEST(CenterPanel, AnEmptyTankBeatsOnItsIntervalNotEveryFrame) {
  HudFixture f;
  f.setStat("fuel", 0);
  f.sounds.clear();
  f.seconds(1);
  const int beats = f.count("heart_beat_4");
  EXPECT_GE(beats, 3);
  // The extra one allows for a beat at the very start of the second. An interval of 0.25 s, for
  // example, would permit 4 + 1 = 5 beats.
  EXPECT_LE(beats, int(1 / game::CenterPanel::MIN_BEAT_INTERVAL) + 1);
}

TEST(CenterPanel, DeadPlayerNeitherShakesNorBeats) {
  HudFixture f;
  f.setStat("fuel", 10);
  f.setStat("health", 0);
  f.sounds.clear();
  f.seconds(1);
  // Fuel 10 lies between the tested levels 20 and 5, so the sounds of both are counted.
  EXPECT_EQ(f.count("heart_beat_3") + f.count("heart_beat_4"), 0);
  EXPECT_EQ(f.hud->centerPanel()->fuelBar()->position(), f.hud->centerPanel()->restingPosition());
}

TEST(CenterPanel, OnlyADropOfMoreThanATenthFlashesTheBar) {
  HudFixture f;
  f.setStat("max_fuel", 300);
  f.setStat("fuel", 200);
  f.frame();
  game::CenterPanel* p = f.hud->centerPanel();
  f.setStat("fuel", 199.95);
  EXPECT_EQ(p->fillImage(), "fuelbar3");
  // The drop is measured from the previous value: 200 to 199.95 is 0.05 and ignored, 199.95 to
  // 199.75 is 0.2 and flashes at once, before any frame runs. The flash is still on after 0.15 s
  // and over by 0.25 s.
  f.setStat("fuel", 199.75);
  EXPECT_EQ(p->fillImage(), "fuelbar5");
  f.seconds(0.15);
  EXPECT_EQ(p->fillImage(), "fuelbar5");
  f.seconds(0.1);
  EXPECT_EQ(p->fillImage(), "fuelbar3");
}

TEST(CenterPanel, OnePostPerHundredOfCapacity) {
  // Posts stand between whole hundreds, so there is one fewer than the hundreds: 199 has one
  // hundred and no post. The spacing is cut to a whole number before it is multiplied: 200 / 3
  // gives 66, and the second post stands at 132, not 133.
  const std::pair<double, std::vector<float>> cases[] = {
      {300, {66, 132}}, {150, {}}, {199, {}}, {200, {100}}, {400, {50, 100, 150}}};
  HudFixture f;
  for (const auto& [capacity, xs] : cases) {
    f.setStat("max_fuel", capacity);
    engine::Control* posts = f.hud->centerPanel()->posts();
    ASSERT_EQ(posts->childCount(), xs.size()) << capacity;
    for (size_t i = 0; i < xs.size(); ++i)
      EXPECT_EQ(static_cast<engine::Control*>(posts->child(i))->position().x, xs[i]) << capacity;
  }
}

TEST(CenterPanel, HealthBlipsEmptyOnlyWhereHealthWasLost) {
  HudFixture f;
  f.setStat("max_health", 5);
  f.setStat("health", 5);
  engine::Control* blips = f.hud->centerPanel()->markers();
  // Fetches the child on each call, so it stays valid after a new maximum has replaced the blips.
  auto image = [&](size_t i) { return static_cast<game::HealthBlip*>(blips->child(i))->imageName(); };
  ASSERT_EQ(blips->childCount(), 5u);
  // Going from 5 to 3 empties indices 3 and 4; index 2 holds the third point and stays full.
  f.setStat("health", 3);
  EXPECT_EQ(image(2), "healthblip1");
  EXPECT_EQ(image(3), "healthblip2");
  EXPECT_EQ(image(4), "healthblip2");
  f.seconds(0.15);
  EXPECT_EQ(image(3), "healthblip3");
  f.seconds(0.15);
  EXPECT_EQ(image(3), "healthblip4");
  EXPECT_EQ(image(0), "healthblip1");

  f.setStat("max_health", 0);
  EXPECT_EQ(blips->childCount(), 0u);
  f.seconds(0.3);  // the emptying of the freed blips is skipped
  f.setStat("max_health", 3);
  f.setStat("health", 2);
  f.setStat("max_health", 4);
  ASSERT_EQ(blips->childCount(), 4u);
  EXPECT_EQ(image(1), "healthblip1");
  // No time has passed since the loss, yet the blip is fully empty: blips rebuilt for a new
  // maximum start in their final state instead of playing the emptying.
  EXPECT_EQ(image(2), "healthblip4");
}

TEST(CenterPanel, ResistBarShowsWhileBelowItsMaximum) {
  HudFixture f;
  f.setStat("max_resist", 10);
  f.setStat("resist", 10);
  game::CenterPanel* p = f.hud->centerPanel();
  EXPECT_FALSE(p->resistBar()->isVisible());
  f.setStat("resist", 4);
  EXPECT_TRUE(p->resistBar()->isVisible());
  // The bar holds a percentage: 4 of 10 is 40.
  EXPECT_DOUBLE_EQ(p->resistBar()->value(), 40);
}
