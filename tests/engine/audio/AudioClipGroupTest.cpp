/*
 * Runs AudioClipGroup on a silent backend that records voices instead of sounding them, and checks
 * the gain, speed, bus and fades handed over. The fixture supplies one sound record at -6 dB and
 * the decibel arithmetic for the expected gains. One-shots are judged by what played() recorded.
 * Loops change while they run, so the tests look up the live voice by its id, and call update()
 * where a moved or lost owner has to be noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/content/SoundData.h"
#include "game/session/AudioClipGroup.h"

using game::AudioClipGroup;
using game::LoopHandle;

namespace {
struct AudioFixture : ::testing::Test {
  engine::SilentAudioBackend backend;
  // Declared after the backend it is built on, so it is also destroyed before it.
  AudioClipGroup audio{backend};
  game::SoundData hum;
  AudioFixture() {
    hum.name = hum.pan = "hum";
    hum.file_path = "/snd/hum.wav";
    hum.volume = -6;
  }
  // Turns decibels into a linear gain: -20 dB gives 0.1, -6 dB about 0.5. Adding decibels equals
  // multiplying gains, so the tests sum all levels first and convert once.
  float db(float v) { return std::pow(10.0f, v / 20.0f); }
  // Asks the class for the bus's own level offset, so the expected gains keep up when that value
  // changes.
  float trim(const char* bus) { return AudioClipGroup::busHeadroomDb(bus); }
};
}  // namespace

TEST_F(AudioFixture, OneShotUsesRecordBusVolumeAndPitch) {
  audio.setBusVolumeDb("Master", -2);
  audio.setBusVolumeDb("Stereo_0", -4);
  // The call adds 3 dB to the record and 0.25 to the normal speed of 1. With the record at -6, the
  // bus at -4 and Master at -2, the level is -9 dB before the bus headroom.
  audio.playSound(&hum, std::nullopt, "Stereo_0", 3, 0.25f);
  ASSERT_EQ(backend.played().size(), 1u);
  const auto& p = backend.played()[0].params;
  EXPECT_EQ(p.file, "/snd/hum.wav");
  EXPECT_EQ(p.bus, "Stereo_0");
  EXPECT_FALSE(p.loop);
  EXPECT_NEAR(p.gain, db(-6 + 3 - 4 - 2 + trim("Stereo_0")), 1e-5);
  EXPECT_FLOAT_EQ(p.speed, 1.25f);
  audio.playSound(&hum);
  EXPECT_EQ(backend.played()[1].params.bus, "Sounds");  // the record's own bus
}

TEST_F(AudioFixture, NothingPlaysForMissingRecordOrFileOrMutedBus) {
  game::SoundData noFile;
  audio.playSound(nullptr);
  audio.playSound(&noFile);
  EXPECT_FALSE(audio.playSoundLoop(nullptr));
  EXPECT_FALSE(audio.playSoundLoop(&noFile));
  EXPECT_FALSE(audio.playLoop(""));
  // On a muted bus a one-shot is dropped, not started at zero gain. Muting Master does the same to
  // a sound on another bus.
  audio.setBusMute("Sounds", true);
  audio.playSound(&hum);
  audio.setBusMute("Sounds", false);
  audio.setBusMute("Master", true);
  audio.playSound(&hum);
  EXPECT_TRUE(backend.played().empty());
}

TEST_F(AudioFixture, PlacedSoundFadesWithDistanceFromListener) {
  audio.setListener(engine::Vec2(0, 0));
  audio.playSound(&hum, engine::Vec2(AudioClipGroup::HEARING_DISTANCE / 2, 0));
  // Twice the hearing distance is out of range and starts no voice, so only the first sound is
  // recorded. At half the distance half the gain is left.
  audio.playSound(&hum, engine::Vec2(AudioClipGroup::HEARING_DISTANCE * 2, 0));
  ASSERT_EQ(backend.played().size(), 1u);
  EXPECT_NEAR(backend.played()[0].params.gain, db(-6 + trim("Sounds")) * 0.5f, 1e-5);
  // The sound lies to the right of the listener, which is a positive pan.
  EXPECT_GT(backend.played()[0].params.pan, 0);
}

TEST_F(AudioFixture, LoopFollowsItsOwnerAndEndsWithIt) {
  audio.setListener(engine::Vec2(0, 0));
  auto owner = std::make_unique<engine::Node2D>();
  owner->setPosition(engine::Vec2(0, 0));
  LoopHandle h = audio.playSoundLoop(&hum, owner.get(), std::nullopt, "Sounds", 0.1);
  ASSERT_TRUE(h);
  auto voice = backend.played().back().id;
  EXPECT_TRUE(backend.played().back().params.loop);
  EXPECT_NEAR(backend.voice(voice)->params.gain, db(-6 + trim("Sounds")), 1e-5);
  // At three quarters of the hearing distance a quarter of the gain remains (1 - 0.75). The voice
  // takes on the new place in the next update().
  owner->setPosition(engine::Vec2(AudioClipGroup::HEARING_DISTANCE * 0.75f, 0));
  audio.update(0.016);
  EXPECT_NEAR(backend.voice(voice)->params.gain, db(-6 + trim("Sounds")) * 0.25f, 1e-4);
  EXPECT_TRUE(audio.isLoopPlaying(h));
  // The owner may be freed while its loop plays: the next update() notices, stops the voice and
  // forgets the loop.
  owner.reset();
  audio.update(0.016);
  EXPECT_FALSE(backend.isPlaying(voice));
  EXPECT_FALSE(audio.isLoopPlaying(h));
  EXPECT_EQ(audio.loopCount(), 0u);
}

TEST_F(AudioFixture, LoopEndsWhenItsOwnerLeavesTheScene) {
  engine::SceneTree tree;
  auto* owner = tree.root()->makeChild<engine::Node2D>("machine");
  LoopHandle h = audio.playSoundLoop(&hum, owner, std::nullopt, "Sounds", 0.1);
  ASSERT_TRUE(h);
  audio.update(0.016);
  EXPECT_TRUE(audio.isLoopPlaying(h));
  // The node still exists, so the loop has to end because its owner left the tree. An owner that
  // never was in a tree, as in the test above, keeps its loop.
  std::unique_ptr<engine::Node> away = tree.root()->removeChild(owner);  // detached, not freed
  audio.update(0.016);
  EXPECT_FALSE(audio.isLoopPlaying(h));
  EXPECT_EQ(audio.loopCount(), 0u);
}

TEST_F(AudioFixture, LoopWithoutOwnerRunsUntilStopped) {
  LoopHandle h = audio.playLoop("/music/theme.ogg", {}, std::nullopt, "Music", 4);
  ASSERT_TRUE(h);
  // Five seconds in all, longer than the fade-in of four.
  for (int i = 0; i < 10; ++i) audio.update(0.5);
  EXPECT_TRUE(audio.isLoopPlaying(h));
  EXPECT_EQ(backend.played().back().params.fadeIn, 4);
  // The returned handle is empty, so a caller can assign it over the old one. The loop counts as
  // ended at once, although a fade-out of two seconds was asked for.
  LoopHandle after = audio.stopLoop(h, {}, 2);
  EXPECT_FALSE(after);
  EXPECT_FALSE(audio.isLoopPlaying(h));
  EXPECT_EQ(backend.played().back().fadeOut, 2);
}

TEST_F(AudioFixture, StopLoopAcceptsEmptyAndStaleHandles) {
  EXPECT_FALSE(audio.stopLoop(LoopHandle{}));
  LoopHandle h = audio.playSoundLoop(&hum);
  audio.stopLoop(h);
  EXPECT_FALSE(audio.stopLoop(h));
  LoopHandle again = audio.playSoundLoop(&hum);
  EXPECT_TRUE(again);
  EXPECT_NE(again, h);  // a restarted loop is a new voice
  EXPECT_TRUE(audio.isLoopPlaying(again));
}

TEST_F(AudioFixture, ResetSilencesEveryLoopAndSound) {
  auto owner = std::make_unique<engine::Node2D>();
  LoopHandle a = audio.playSoundLoop(&hum, owner.get());
  LoopHandle b = audio.playLoop("/atmos/cave.ogg", {}, std::nullopt, "Atmos", 2);
  audio.playSound(&hum);
  // Must reach three kinds of voice: a loop with an owner, a loop without one on another bus, and
  // a one-shot.
  audio.reset();
  EXPECT_EQ(backend.playingCount(), 0u);
  EXPECT_FALSE(audio.isLoopPlaying(a));
  EXPECT_FALSE(audio.isLoopPlaying(b));
  EXPECT_EQ(audio.loopCount(), 0u);
  EXPECT_FALSE(audio.stopLoop(a));
}

TEST_F(AudioFixture, BusVolumeAndMuteReachPlayingLoops) {
  LoopHandle h = audio.playSoundLoop(&hum, {}, std::nullopt, "Sounds");
  auto voice = backend.played().back().id;
  audio.setBusVolumeDb("Sounds", -10);
  // -6 from the record and -10 from the bus make -16 dB. No update() is needed; the setter changes
  // running voices itself.
  EXPECT_NEAR(backend.voice(voice)->params.gain, db(-16 + trim("Sounds")), 1e-5);
  audio.setBusMute("Sounds", true);
  EXPECT_EQ(backend.voice(voice)->params.gain, 0);
  EXPECT_TRUE(audio.isLoopPlaying(h));  // muted, not stopped
  audio.setBusMute("Sounds", false);
  EXPECT_NEAR(backend.voice(voice)->params.gain, db(-16 + trim("Sounds")), 1e-5);
  EXPECT_EQ(audio.busVolumeDb("Sounds"), -10);
}

TEST_F(AudioFixture, LoopHandleGivesLengthSpeedAndPause) {
  // The silent backend reports the length entered here for the path.
  backend.lengths["/snd/hum.wav"] = 2.5;
  LoopHandle h = audio.playSoundLoop(&hum, {}, std::nullopt, "Sounds", 0, 0, 1.5f);
  auto voice = backend.played().back().id;
  EXPECT_EQ(audio.loopLength(h), 2.5);
  EXPECT_FLOAT_EQ(backend.voice(voice)->params.speed, 1.5f);
  // The new speed replaces the old one; multiplied with 1.5 it would come out as 0.75.
  audio.setLoopSpeed(h, 0.5f);
  EXPECT_FLOAT_EQ(backend.voice(voice)->params.speed, 0.5f);
  audio.setLoopPaused(h, true);
  EXPECT_TRUE(backend.voice(voice)->paused);
  audio.setLoopPaused(h, false);
  EXPECT_FALSE(backend.voice(voice)->paused);
  EXPECT_EQ(audio.loopLength(LoopHandle{}), 0);
}
