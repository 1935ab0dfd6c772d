/*
 * Runs MixerAudioBackend on SDL's dummy audio driver with a real WAV file in a temp folder, so
 * loading, playing and stopping work without a sound card. The fixture starts SDL audio and writes
 * the file before a test, and closes the backend before SDL audio shuts down. A voice id of 0
 * means that nothing was started.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/audio/Wav.h"
#include "engine/core/Files.h"

namespace {
// One second of 16-bit mono silence at 22050 Hz.
void writeWav(const std::string& path) {
  engine::files::writeAtomic(path, engine::encodeMonoWav16(22050, std::vector<int16_t>(22050, 0)));
}

struct MixerFixture : ::testing::Test {
  void SetUp() override {
    // Has to be set before the audio subsystem starts, since SDL picks its driver then.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    dir = std::filesystem::temp_directory_path() / ("korvan-mixer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    wav = (dir / "tone.wav").string();
    writeWav(wav);
  }
  void TearDown() override {
    backend.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::filesystem::remove_all(dir);
  }
  engine::MixerAudioBackend backend;
  std::filesystem::path dir;
  std::string wav;
};
}  // namespace

TEST_F(MixerFixture, PlaysLoopsAndStopsOnTheDummyDevice) {
  if (!backend.open(8)) GTEST_SKIP() << "no dummy audio device";
  engine::VoiceParams p;
  p.file = wav;
  p.loop = true;
  engine::VoiceId id = backend.play(p);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(backend.isPlaying(id));
  // 22050 samples at 22050 Hz last one second; the tolerance leaves room for conversion to the
  // device's format.
  EXPECT_NEAR(backend.length(wav), 1.0, 0.05);
  backend.setPaused(id, true);
  backend.setGain(id, 0.5f);
  backend.stop(id);
  EXPECT_FALSE(backend.isPlaying(id));
}

TEST_F(MixerFixture, MissingOrBrokenFilePlaysNothingWithALogLine) {
  if (!backend.open(8)) GTEST_SKIP() << "no dummy audio device";
  // This file exists but cannot be decoded, unlike the missing one and the empty name below.
  std::ofstream((dir / "bad.wav").string()) << "not a sound";
  engine::LogCapture log;
  for (std::string f : {(dir / "missing.wav").string(), (dir / "bad.wav").string(), std::string()}) {
    engine::VoiceParams p;
    p.file = f;
    EXPECT_EQ(backend.play(p), 0u) << f;
  }
  EXPECT_TRUE(log.contains("bad.wav"));
  EXPECT_FALSE(backend.isPlaying(0));
}

TEST(MixerAudioBackend, DoesNothingWhenNeverOpened) {
  engine::MixerAudioBackend b;
  engine::VoiceParams p;
  p.file = "/nowhere.wav";
  EXPECT_EQ(b.play(p), 0u);
  // Id 1 was never handed out, and stopping it must still do nothing.
  b.stop(1);
  b.stopAll();
  EXPECT_EQ(b.length("/nowhere.wav"), 0);
}
