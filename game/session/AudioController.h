#pragma once
// The background sound of a scene: the cave ambience loop, music that changes on a timer
// with cross-fades and stretches of silence, and the world sounds' reverb growing with
// depth. The game scene's root holds one named "AudioController"; a menu's controller
// (`inMenu`) plays only the menu track.
//
// Two music slots take turns: each change fades the old track out over 2 seconds while
// the new one fades in over 4, so the change timer is the only clock the music keeps.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Node.h"
#include "game/session/AudioClipGroup.h"

namespace engine {
class ReverbEffect;
class AudioEffect;
class Timer;
}  // namespace engine

namespace game {

class Globals;
class Record;

class AudioController : public engine::Node {
 public:
  static constexpr double START_DELAY = 0.1;
  static constexpr double MENU_FIRST_CHANGE = 1;
  static constexpr double GAME_FIRST_CHANGE = 6;
  static constexpr double FADE_OUT = 2;
  static constexpr double FADE_IN = 4;
  static constexpr double AMBIENCE_FADE_IN = 2;
  static constexpr double PAUSE_FADE = 0.2;
  static constexpr double LEAVE_FADE = 0.1;
  // The wait after a draw that gave no track (or one of unknown length).
  static constexpr double SILENCE = 10;
  static constexpr int GAME_TRACKS = 5;

  struct Deps {
    Globals& globals;
    AudioClipGroup& audio;
    // A bus's effect by place; null (or no function) means that bus has none.
    std::function<engine::AudioEffect*(std::string_view bus, size_t index)> busEffect;
    // Seeds each draw; the steady clock's ticks when not given.
    std::function<uint64_t()> clock;
  };

  explicit AudioController(Deps deps);

  bool inMenu = false;

  // `depth`: the local player's y in pixels (downward). Nothing before the start or
  // without a reverb on "Sounds".
  void updateReverb(double depth);
  // Silences both music slots and draws new music only after `seconds`.
  void onPauseMusic(double seconds);

  static float reverbWet(double depth);
  static float reverbRoomSize(double depth);

  bool started() const { return m_started; }
  LoopHandle musicSlot(int slot) const { return slot == 0 ? m_music1 : m_music2; }
  LoopHandle ambience() const { return m_ambience; }
  // 0 for the menu track, 1..5 for game tracks, -1 while none has started.
  int currentTrack() const { return m_currentTrack; }
  // Time until the next music change; 0 while the timer does not run.
  double changeTimeLeft() const;
  engine::ReverbEffect* reverb() const { return m_reverb; }

  void enterTree() override;
  void exitTree() override;
  void process(double delta) override;
  void physicsProcess(double delta) override;

 private:
  void start();
  void onChangeTimer();
  // Starts a drawn track in the music bus; the empty handle when the draw gives silence.
  LoopHandle startDrawnTrack(int& track);
  int drawTrack();
  const Record* findSound(std::string_view name) const;
  double depthSource(bool& found) const;

  Deps m_deps;
  LoopHandle m_music1;
  LoopHandle m_music2;
  LoopHandle m_ambience;
  int m_currentTrack = -1;
  engine::Timer* m_timer = nullptr;  // our child
  engine::ReverbEffect* m_reverb = nullptr;  // owned by the audio backend
  double m_startIn = -1;
  bool m_started = false;
};

}  // namespace game
