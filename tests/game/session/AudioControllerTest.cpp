/*
 * Drives the music, ambience and reverb controller against a silent audio backend and a clock
 * stepped by hand, so the timings can be checked without real playback. MusicRig builds the engine
 * pieces, feeds the controller chosen random draws and keeps the backend's record of started
 * voices. A typical case queues draws or track lengths, runs the clock to just before and just
 * after a due time, then compares voices, slots and time left. Track lengths and draws have to be
 * set before the frame that uses them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ReverbEffect.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "game/content/ProcGen.h"
#include "game/content/SoundData.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/AudioController.h"
#include "game/session/Globals.h"

using game::AudioController;

namespace {

// A clock value whose draw is `draw` (0..4: game tracks 1..5, 5..9: silence).
uint64_t seedFor(int draw) {
  // The search ends only when a seed gives the wanted number, so draw has to stay within 0..9.
  // Going through the real generator keeps the controller's own seed-to-track step under test.
  for (uint64_t s = 1;; ++s)
    if (game::ProcGen::getRandomRange(int64_t(s), 0, 9) == draw) return s;
}

// Declaration order matters: audio holds a reference to backend and globals one to tree, so each
// is built after what it refers to and destroyed before it.
struct MusicRig {
  engine::SilentAudioBackend backend;
  game::AudioClipGroup audio{backend};
  engine::SceneTree tree;
  game::Globals globals{tree};
  std::map<std::string, std::unique_ptr<game::SoundData>> sounds;
  // Draws may be added after construction, because the clock callback reads the queue at the
  // moment of the draw.
  std::deque<int> draws;  // consumed one per draw; silence when empty
  engine::Node* scene = nullptr;
  // Not owned: the scene holds the controller. The pointer stays valid in the leave-and-reenter
  // case because the test keeps the removed node and adds the same object back.
  AudioController* ctl = nullptr;
  double now = 0;

  explicit MusicRig(bool inMenu = false, bool withReverb = true, bool withSounds = true) {
    if (withSounds)
      for (std::string n : {"menu", "game_1", "game_2", "game_3", "game_4", "game_5", "cave_ambience"}) {
        auto s = std::make_unique<game::SoundData>();
        s->name = n;
        s->file_path = "music/" + n + ".wav";
        sounds[n] = std::move(s);
      }
    // Answers for the system "Sound" alone and gives null for an unknown name, which is how a rig
    // without sounds imitates missing records.
    globals.services.findData = [this](std::string_view sys, std::string_view name) -> game::Record* {
      auto it = sounds.find(std::string(name));
      return sys == "Sound" && it != sounds.end() ? it->second.get() : nullptr;
    };
    if (withReverb) backend.addBusEffect("Sounds", std::make_unique<engine::ReverbEffect>());
    scene = tree.root()->makeChild<engine::Node2D>("Game");
    // The effect lookup goes to the same backend that reverb() reads, so the tests can compare the
    // controller's pointer with the bus effect itself.
    auto c = std::make_unique<AudioController>(AudioController::Deps{
        globals, audio, [this](std::string_view bus, size_t i) { return backend.busEffect(bus, i); },
        [this]() -> uint64_t {
          // 9 falls in the silent half of the range, so a test that queues too few draws gets
          // silence rather than an unplanned track.
          int d = 9;
          if (!draws.empty()) {
            d = draws.front();
            draws.pop_front();
          }
          return seedFor(d);
        }});
    // Set while the rig still owns the controller, before addChild puts it into the live tree.
    c->inMenu = inMenu;
    ctl = static_cast<AudioController*>(scene->addChild(std::move(c)));
  }

  // As in the App: the scene goes before the singletons it calls.
  ~MusicRig() {
    if (scene) tree.root()->removeChild(scene);
  }

  // Steps exact binary fractions so the timings below hold to the frame.
  void run(double seconds) {
    const double dt = 1.0 / 64;
    // The small tolerance keeps rounding from adding a frame. run(0.25) from zero steps at 0/64 to
    // 15/64, which is 16 frames, and leaves now at exactly 0.25 for the next call.
    for (double end = now + seconds - 1e-9; now < end; now += dt) {
      tree.physicsFrame(dt);
      tree.processFrame(dt);
    }
  }
  // Voices ever started on a bus, in order.
  std::vector<engine::SilentAudioBackend::Voice> on(const std::string& bus) const {
    // Returns copies, ended voices included. A list taken earlier does not show later stops or
    // fades, so tests ask the backend again by voice id.
    std::vector<engine::SilentAudioBackend::Voice> out;
    for (const auto& v : backend.played())
      if (v.params.bus == bus) out.push_back(v);
    return out;
  }
  engine::ReverbEffect* reverb() const {
    return dynamic_cast<engine::ReverbEffect*>(backend.busEffect("Sounds", 0));
  }
};

}  // namespace

// --- music rotation ---

TEST(AudioControllerMusic, GameTracksTakeTurnsWithPausesOfSilence) {
  MusicRig r;
  // Lengths set the schedule: game_2 runs from 6 to 26 s, silence to 36 s, game_5 to 66 s, then
  // game_1 begins. The runs below stop a quarter second either side of most of these times.
  r.backend.lengths["music/game_2.wav"] = 20;
  r.backend.lengths["music/game_5.wav"] = 30;
  r.backend.lengths["music/game_1.wav"] = 25;
  r.draws = {1, 7, 4, 0};  // game_2, silence, game_5, game_1

  r.run(6.0);
  EXPECT_TRUE(r.on("Music").empty()) << "the first change comes 6 s after the start";
  r.run(0.25);  // 6.25
  auto m = r.on("Music");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].params.file, "music/game_2.wav");
  EXPECT_DOUBLE_EQ(m[0].params.fadeIn, 4);
  EXPECT_TRUE(r.ctl->musicSlot(0));
  EXPECT_FALSE(r.ctl->musicSlot(1));
  EXPECT_EQ(r.ctl->currentTrack(), 2);

  // The track's full length later, the first slot fades out and the draw gives silence.
  r.run(19.5);  // 25.75
  EXPECT_TRUE(r.backend.isPlaying(m[0].id));
  r.run(0.5);  // 26.25
  // Only a quarter second of the 2 s fade has passed, yet the voice no longer counts as playing:
  // the backend reports a stop at once and keeps the fade length apart.
  EXPECT_FALSE(r.backend.isPlaying(m[0].id));
  EXPECT_DOUBLE_EQ(r.backend.voice(m[0].id)->fadeOut, 2);
  EXPECT_EQ(r.on("Music").size(), 1u);
  EXPECT_FALSE(r.ctl->musicSlot(0));
  EXPECT_FALSE(r.ctl->musicSlot(1));

  // Silence is tried again after 10 seconds.
  r.run(9.5);  // 35.75
  EXPECT_EQ(r.on("Music").size(), 1u);
  r.run(0.5);  // 36.25
  m = r.on("Music");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].params.file, "music/game_5.wav");
  // The silence emptied both slots, so the next track goes into the first again; the second is
  // used when a track follows another directly.
  EXPECT_TRUE(r.ctl->musicSlot(0));

  // After its 30 s, game_5 fades out of the first slot while game_1 fades into the second.
  r.run(30);  // 66.25
  m = r.on("Music");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[2].params.file, "music/game_1.wav");
  EXPECT_FALSE(r.backend.isPlaying(m[1].id));
  EXPECT_DOUBLE_EQ(r.backend.voice(m[1].id)->fadeOut, 2);
  EXPECT_TRUE(r.backend.isPlaying(m[2].id));
  EXPECT_FALSE(r.ctl->musicSlot(0));
  EXPECT_TRUE(r.ctl->musicSlot(1));
  EXPECT_EQ(r.audio.loopCount(), 2u) << "ambience and one track, nothing left over";
}

TEST(AudioControllerMusic, EachDrawPicksItsTrackOrSilence) {
  for (int draw = 0; draw <= 9; ++draw) {
    SCOPED_TRACE(draw);
    MusicRig r;
    // No track length is set here, so the cases differ in the draw alone.
    r.draws = {draw};
    r.run(6.25);
    auto m = r.on("Music");
    if (draw < 5) {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].params.file, "music/game_" + std::to_string(draw + 1) + ".wav");
      EXPECT_EQ(r.ctl->currentTrack(), draw + 1);
    } else {
      EXPECT_TRUE(m.empty());
      // The wait restarted at 6 s and up to a quarter second has run since, leaving about 9.75;
      // the tolerance covers that.
      EXPECT_NEAR(r.ctl->changeTimeLeft(), 10, 0.3);
    }
  }
}

TEST(AudioControllerMusic, MenuTrackRestartsAfterEveryFullLengthWithACrossFade) {
  // The draw queue is left empty, which means silence, so a menu that relied on the draw would
  // never start its track.
  MusicRig r(/*inMenu=*/true);
  r.backend.lengths["music/menu.wav"] = 8;
  r.run(1.0);
  EXPECT_TRUE(r.on("Music").empty());
  r.run(0.25);  // 1.25: the menu track starts after 1 second
  auto m = r.on("Music");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].params.file, "music/menu.wav");
  EXPECT_EQ(r.ctl->currentTrack(), 0);

  r.run(8);  // 9.25: fades out of slot one, starts again in slot two
  m = r.on("Music");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].params.file, "music/menu.wav");
  EXPECT_DOUBLE_EQ(m[1].params.fadeIn, 4);
  EXPECT_DOUBLE_EQ(r.backend.voice(m[0].id)->fadeOut, 2);
  EXPECT_TRUE(r.ctl->musicSlot(1));

  r.run(8);  // 17.25: and back into slot one
  m = r.on("Music");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_FALSE(r.backend.isPlaying(m[1].id));
  EXPECT_TRUE(r.backend.isPlaying(m[2].id));
  EXPECT_TRUE(r.ctl->musicSlot(0));
  EXPECT_FALSE(r.ctl->musicSlot(1));
}

TEST(AudioControllerMusic, TrackOfUnknownLengthWaitsTheSilenceTime) {
  MusicRig r;
  r.draws = {2};  // game_3, no length known
  r.run(6.25);
  ASSERT_EQ(r.on("Music").size(), 1u);
  EXPECT_NEAR(r.ctl->changeTimeLeft(), 10, 0.3);
  r.run(1);
  EXPECT_EQ(r.on("Music").size(), 1u) << "no change every frame";
}

TEST(AudioControllerMusic, MissingRecordsPlayNothingAndKeepTrying) {
  MusicRig r(false, true, /*withSounds=*/false);
  // Draw 0 picks game_1, whose record is not found. The controller falls back to the 10 s wait,
  // and the current track stays at -1, meaning none.
  r.draws = {0, 1};
  r.run(6.25);
  EXPECT_TRUE(r.backend.played().empty());
  EXPECT_FALSE(r.ctl->ambience());
  EXPECT_NEAR(r.ctl->changeTimeLeft(), 10, 0.3);
  EXPECT_EQ(r.ctl->currentTrack(), -1);
}

// --- onPauseMusic ---

TEST(AudioControllerPause, StopsBothSlotsAndDelaysTheNextDraw) {
  MusicRig r;
  r.backend.lengths["music/game_1.wav"] = 20;
  r.backend.lengths["music/game_2.wav"] = 20;
  r.draws = {0, 1, 2};
  // game_1 starts at 6 s and lasts 20, so the change to game_2 comes at 26 s.
  r.run(26.25);  // game_1 fading out of slot one, game_2 in slot two
  auto m = r.on("Music");
  ASSERT_EQ(m.size(), 2u);
  ASSERT_TRUE(r.backend.isPlaying(m[1].id));

  r.globals.onPauseMusic.emit(10.0);
  EXPECT_FALSE(r.backend.isPlaying(m[1].id));
  // Much shorter than the 2 s fade of an ordinary track change.
  EXPECT_DOUBLE_EQ(r.backend.voice(m[1].id)->fadeOut, 0.2);
  EXPECT_FALSE(r.ctl->musicSlot(0));
  EXPECT_FALSE(r.ctl->musicSlot(1));
  EXPECT_NEAR(r.ctl->changeTimeLeft(), 10, 1e-9);
  EXPECT_TRUE(r.backend.isPlaying(r.on("Atmos")[0].id)) << "the ambience goes on";

  // The pause at 26.25 s puts the next draw at 36.25 s. This run ends at 36.0, the following one
  // at 36.5; without the pause game_2 would have lasted until 46 s.
  r.run(9.75);
  EXPECT_EQ(r.on("Music").size(), 2u);
  r.run(0.5);
  m = r.on("Music");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[2].params.file, "music/game_3.wav");
  EXPECT_TRUE(r.ctl->musicSlot(0));
}

TEST(AudioControllerPause, WithoutMusicOnlyRestartsTheTimer) {
  MusicRig r;
  r.run(1);
  size_t before = r.backend.played().size();
  r.globals.onPauseMusic.emit(3.0);
  EXPECT_EQ(r.backend.played().size(), before);
  EXPECT_EQ(r.backend.playingCount(), 1u);  // the ambience alone
  EXPECT_NEAR(r.ctl->changeTimeLeft(), 3, 1e-9);
  r.draws = {4};
  // The pause was sent at 1 s, so the draw is due at 4 s and this run ends at 4.25, ahead of the
  // usual 6 s.
  r.run(3.25);  // drawn after the pause instead of at 6 s
  ASSERT_EQ(r.on("Music").size(), 1u);
  EXPECT_EQ(r.on("Music")[0].params.file, "music/game_5.wav");
}

TEST(AudioControllerPause, BadTimesAreReplacedNotObeyed) {
  struct Case {
    const char* name;
    double seconds;
    double left;
  };
  // Each bad value becomes the 10 s silence time. About 5 s were left when the signal was sent, so
  // a result of 10 shows the timer was restarted and not just left alone.
  std::vector<Case> cases = {{"negative", -5, 10}, {"not a number", std::nan(""), 10}, {"infinite", INFINITY, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    r.run(1);
    r.globals.onPauseMusic.emit(c.seconds);
    EXPECT_NEAR(r.ctl->changeTimeLeft(), c.left, 1e-9);
  }
}

TEST(AudioControllerPause, IgnoredBeforeTheStart) {
  MusicRig r;
  r.draws = {0};
  // No frame has run yet, so the controller has not started; had the 100 s been taken, no track
  // could appear by 6.25 s.
  r.globals.onPauseMusic.emit(100.0);
  EXPECT_FALSE(r.ctl->started());
  r.run(6.25);
  EXPECT_EQ(r.on("Music").size(), 1u) << "the first change still comes at 6 s";
}

// --- ambience ---

TEST(AudioControllerAmbience, StartsAfterTheDelayAndRunsAtEveryDepth) {
  MusicRig r;
  auto* cam = r.scene->makeChild<engine::Node2D>("GameCamera");
  // 0.0625 s is short of the 0.1 s start delay and 0.125 s is past it.
  r.run(1.0 / 16);
  EXPECT_TRUE(r.on("Atmos").empty());
  r.run(1.0 / 16);  // 0.125
  auto a = r.on("Atmos");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].params.file, "music/cave_ambience.wav");
  EXPECT_TRUE(a[0].params.loop);
  EXPECT_DOUBLE_EQ(a[0].params.fadeIn, 2);
  for (float depth : {-500.f, 0.f, 600.f, 20000.f}) {
    SCOPED_TRACE(depth);
    cam->setPosition({0, depth});
    r.run(0.5);
    EXPECT_TRUE(r.backend.isPlaying(a[0].id));
    // The count guards against a restart: a voice stopped and started again at a new depth would
    // add a second entry.
    EXPECT_EQ(r.on("Atmos").size(), 1u);
  }
}

TEST(AudioControllerAmbience, LeavingTheSceneStopsEverythingAndReenteringStartsAfresh) {
  MusicRig r;
  r.draws = {0};
  r.run(6.25);
  auto amb = r.on("Atmos");
  auto mus = r.on("Music");
  ASSERT_EQ(amb.size(), 1u);
  ASSERT_EQ(mus.size(), 1u);

  // removeChild hands over ownership, and holding it keeps the controller alive while it is
  // outside the tree.
  std::unique_ptr<engine::Node> taken = r.scene->removeChild(r.ctl);
  for (auto id : {amb[0].id, mus[0].id}) {
    EXPECT_FALSE(r.backend.isPlaying(id));
    EXPECT_DOUBLE_EQ(r.backend.voice(id)->fadeOut, 0.1);
  }
  EXPECT_FALSE(r.ctl->ambience());
  EXPECT_FALSE(r.ctl->musicSlot(0));
  EXPECT_EQ(r.audio.loopCount(), 0u);
  r.globals.onPauseMusic.emit(1.0);  // no longer listened to

  r.scene->addChild(std::move(taken));
  r.run(0.125);
  EXPECT_EQ(r.on("Atmos").size(), 2u);
  // One connection after reentry means leaving dropped the old one; otherwise a pause would be
  // handled twice.
  EXPECT_EQ(r.globals.onPauseMusic.connectionCount(), 1u);
}

// --- reverb by depth ---

TEST(AudioControllerReverb, WetAndRoomSizeByDepth) {
  struct Case {
    double depth, wet, room;
  };
  // Room size follows 0.1 + depth / 20000 and stops at 0.6: 9000 gives 0.55, 10000 gives 0.6. Wet
  // is 0 at the surface and above, matches 0.3 + depth / 20000 at 600, 1000 and 4000, and stays at
  // 0.5 from there down.
  std::vector<Case> cases = {
      {-1000, 0, 0.1},  {0, 0, 0.1},       {600, 0.33, 0.13},  {1000, 0.35, 0.15},
      {4000, 0.5, 0.3}, {9000, 0.5, 0.55}, {10000, 0.5, 0.6}, {50000, 0.5, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    EXPECT_NEAR(AudioController::reverbWet(c.depth), c.wet, 1e-6);
    EXPECT_NEAR(AudioController::reverbRoomSize(c.depth), c.room, 1e-6);
  }
  // Not a number has to end as a dry sound, since it would otherwise pass into the effect.
  EXPECT_NEAR(AudioController::reverbWet(std::nan("")), 0, 1e-9);
}

TEST(AudioControllerReverb, AppliesToTheFirstSoundsEffectOnlyAfterTheStart) {
  MusicRig r;
  engine::ReverbEffect* rev = r.reverb();
  ASSERT_NE(rev, nullptr);
  r.ctl->updateReverb(4000);
  // These are the effect's untouched values; depth 4000 would have given 0.5 and 0.3.
  EXPECT_FLOAT_EQ(rev->wet(), 0);
  EXPECT_FLOAT_EQ(rev->roomSize(), 0.1f);
  r.run(1.0 / 16);  // still before 0.1 s
  r.ctl->updateReverb(4000);
  EXPECT_FLOAT_EQ(rev->wet(), 0);

  r.run(1.0 / 16);
  EXPECT_EQ(r.ctl->reverb(), rev);
  r.ctl->updateReverb(600);
  EXPECT_NEAR(rev->wet(), 0.33, 1e-6);
  EXPECT_NEAR(rev->roomSize(), 0.13, 1e-6);
}

TEST(AudioControllerReverb, NoReverbOnTheBusChangesNothing) {
  MusicRig r(false, /*withReverb=*/false);
  // A reverb on another bus shows that the lookup goes by bus and does not take whichever reverb
  // exists.
  r.backend.addBusEffect("Music", std::make_unique<engine::ReverbEffect>());  // not the world sounds
  r.run(0.25);
  EXPECT_EQ(r.ctl->reverb(), nullptr);
  r.ctl->updateReverb(5000);
  auto* other = dynamic_cast<engine::ReverbEffect*>(r.backend.busEffect("Music", 0));
  EXPECT_FLOAT_EQ(other->wet(), 0);
}

TEST(AudioControllerReverb, FollowsTheCameraUntilThereIsALocalPlayer) {
  MusicRig r;
  auto* cam = r.scene->makeChild<engine::Node2D>("GameCamera");
  cam->setPosition({50, 600});
  r.run(0.25);
  EXPECT_NEAR(r.reverb()->wet(), 0.33, 1e-6);

  // The local player reports its own depth; the camera no longer does.
  auto* player = r.scene->makeChild<engine::Node2D>("Player");
  r.globals.localPlayer = player;
  cam->setPosition({50, 10000});
  r.run(0.25);
  // Depth 10000 would give 0.5, so an unchanged 0.33 proves the camera is no longer read once a
  // local player is set.
  EXPECT_NEAR(r.reverb()->wet(), 0.33, 1e-6);
  r.ctl->updateReverb(player->globalPosition().y + 4000);
  EXPECT_NEAR(r.reverb()->wet(), 0.5, 1e-6);
}
