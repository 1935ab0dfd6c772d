// The mix as heard: the built-in sounds played through the sound player onto the recording
// output, which adds the voices up without clipping so that the true peak shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/CanvasItem.h"
#include "game/content/Collections.h"
#include "game/session/AudioClipGroup.h"
#include "tests/support/BuiltinContent.h"
#include "engine/audio/Wav.h"
#include "engine/core/Files.h"

using game::AudioClipGroup;

namespace {

builtin::BuiltinContent& content() {
  static auto* c = new builtin::BuiltinContent("audiomix");  // one load for the program
  return *c;
}
const game::Record* sound(const char* name) {
  const game::Record* r = content().collections->findData("Sound", name);
  EXPECT_NE(r, nullptr) << name;
  return r;
}

struct Mix : ::testing::Test {
  engine::RecordingAudioBackend out;
  AudioClipGroup audio{out};
  // A 480 x 270 view whose centre is (1000, 500).
  const engine::Rect2 view{{760, 365}, {480, 270}};
  Mix() { audio.setView(view); }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) audio.update(1.0 / 60);
  }
};

}  // namespace

TEST_F(Mix, BlastsOverMusicAndAmbienceAtFullVolumeStayBelowFullScale) {
  // Full volume: every bus and the master at 0 dB, as the settings give at their top.
  ASSERT_TRUE(audio.playSoundLoop(sound("game_1"), {}, std::nullopt, "Music", 0));
  ASSERT_TRUE(audio.playSoundLoop(sound("cave_ambience"), {}, std::nullopt, "Atmos", 0));
  run(0.5);
  const float bed = out.recordedPeak();
  EXPECT_GT(bed, 0.05f) << "music and ambience are heard";
  // Blasts right at the view's centre, as explosions and rock blasts play them, several at once.
  const engine::Vec2 centre = view.position + view.size * 0.5f;
  for (int i = 0; i < 4; ++i) audio.playSound(sound("rock_explosion"), centre, "Stereo_0");
  audio.playSound(sound("rock_explosion"), centre);
  audio.playSound(sound("land"), centre, "Sounds", 0);
  run(2);
  EXPECT_LT(out.recordedPeak(), 1.0f);
  EXPECT_LE(out.recordedPeak(), AudioClipGroup::OUTPUT_BUDGET + 1e-3f);
  EXPECT_GT(out.recordedPeak(), bed + 0.25f) << "the blasts still stand out over the music";
}

TEST_F(Mix, ALoneBlastKeepsMostOfItsLevel) {
  audio.playSound(sound("rock_explosion"), view.position + view.size * 0.5f, "Stereo_0");
  run(2);
  EXPECT_LT(out.recordedPeak(), 1.0f);
  EXPECT_GT(out.recordedPeak(), 0.4f);
}

TEST_F(Mix, PlacedSoundsArePannedAndFadedRelativeToTheView) {
  const engine::Vec2 centre = view.position + view.size * 0.5f;
  struct Case {
    float dx;
    int louder;  // -1 left, 0 even, 1 right
  };
  for (const Case c : {Case{200, 1}, Case{-200, -1}, Case{0, 0}, Case{450, 1}}) {
    out.clearRecording();
    audio.playSound(sound("stone"), centre + engine::Vec2{c.dx, 0});
    run(1);
    const double l = out.rms(0), r = out.rms(1);
    ASSERT_GT(l + r, 0) << c.dx;
    if (c.louder > 0) EXPECT_GT(r, 2 * l) << c.dx;
    if (c.louder < 0) EXPECT_GT(l, 2 * r) << c.dx;
    if (c.louder == 0) EXPECT_NEAR(l, r, 1e-9) << c.dx;
  }
  // Further away is quieter, and beyond hearing nothing plays.
  out.clearRecording();
  audio.playSound(sound("stone"), centre + engine::Vec2{100, 0});
  run(1);
  const double near = out.rms(1);
  out.clearRecording();
  audio.playSound(sound("stone"), centre + engine::Vec2{400, 0});
  run(1);
  EXPECT_LT(out.rms(1), near * 0.6);
  out.clearRecording();
  audio.playSound(sound("stone"), centre + engine::Vec2{AudioClipGroup::HEARING_DISTANCE + 1, 0});
  run(1);
  EXPECT_EQ(out.recordedPeak(), 0);
}

TEST_F(Mix, ALoopFollowingItsOwnerPansAsItCrossesTheView) {
  engine::Node2D owner;
  const engine::Vec2 centre = view.position + view.size * 0.5f;
  owner.setPosition(centre + engine::Vec2{-220, 0});
  ASSERT_TRUE(audio.playSoundLoop(sound("jetpack_loop"), &owner, std::nullopt, "Sounds", 0));
  run(0.5);
  EXPECT_GT(out.rms(0), 2 * out.rms(1));
  out.clearRecording();
  owner.setPosition(centre + engine::Vec2{220, 0});
  run(0.5);
  EXPECT_GT(out.rms(1), 2 * out.rms(0));
}

namespace {
// A full-scale square wave, `seconds` long, 16-bit mono at the recording's rate.
std::string squareWav(double seconds) {
  const auto path = (std::filesystem::temp_directory_path() / ("korvan-square-" + std::to_string(::getpid()) + ".wav")).string();
  const uint32_t rate = engine::RecordingAudioBackend::RATE, n = uint32_t(seconds * rate);
  std::vector<int16_t> samples(n);
  for (uint32_t i = 0; i < n; ++i) samples[i] = (i / 50) % 2 ? 32767 : -32767;
  engine::files::writeAtomic(path, engine::encodeMonoWav16(rate, samples));
  return path;
}
}  // namespace

TEST(RecordingAudioBackend, MixesWithGainAndPanAndEndsOneShots) {
  const std::string wav = squareWav(0.5);
  engine::RecordingAudioBackend out;
  EXPECT_NEAR(out.peak(wav), 1.0f, 1e-3);
  EXPECT_NEAR(out.length(wav), 0.5, 1e-3);
  engine::VoiceParams p;
  p.file = wav;
  p.gain = 0.5f;
  p.pan = 1;
  engine::VoiceId one = out.play(p);
  p.loop = true;
  p.pan = 0;
  p.gain = 0.25f;
  engine::VoiceId loop = out.play(p);
  out.update(0.25);
  // Both voices switch sign together, so they add up: right 0.5 + 0.25, left only the loop.
  float l = 0, r = 0;
  for (float x : out.left()) l = std::max(l, std::fabs(x));
  for (float x : out.right()) r = std::max(r, std::fabs(x));
  EXPECT_NEAR(r, 0.75f, 1e-3);
  EXPECT_NEAR(l, 0.25f, 1e-3);
  out.update(0.5);
  EXPECT_FALSE(out.isPlaying(one));
  EXPECT_TRUE(out.isPlaying(loop));
  out.stop(loop, 0.1);
  out.update(0.2);
  EXPECT_FALSE(out.isPlaying(loop));
  EXPECT_EQ(out.play(engine::VoiceParams{}), 0u);
  std::filesystem::remove(wav);
}
