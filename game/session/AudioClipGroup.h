#pragma once
// The game's sound player: "Sound" records once or in a loop, streams in a loop, bus
// volumes and mutes. Loops that follow an owner end with it. `reset` silences everything
// of the game being left.
//
// A voice's level is the record's volume + the call's offset + its bus + "Master" + the
// bus's headroom (all in dB), faded with distance from the listener when the sound is
// placed. The mix never clips: the peaks of all playing voices (gain times the file's own
// peak) add up to at most OUTPUT_BUDGET, and a voice that would pass it is turned down to
// what is left. Placed sounds are panned by their offset from the view's centre.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace game {

class Record;

struct LoopHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const LoopHandle&) const = default;
};

class AudioClipGroup {
 public:
  static constexpr const char* DEFAULT_BUS = "Sounds";
  // Beyond this distance (pixels) from the listener a placed sound is silent.
  static constexpr float HEARING_DISTANCE = 600;
  // The loudest the sum of all voices may get (about -1 dB below full scale).
  static constexpr float OUTPUT_BUDGET = 0.89f;
  // Below this a one-shot is not started at all (-60 dB).
  static constexpr float MIN_AUDIBLE_GAIN = 0.001f;
  // Pan of a sound at the view's left or right edge; further out it grows to full.
  static constexpr float PAN_AT_EDGE = 0.7f;
  // Fixed trim of each bus, so that the usual mix of music, ambience and a blast fits the
  // budget without turning the blast down much.
  static float busHeadroomDb(std::string_view bus);

  explicit AudioClipGroup(engine::AudioBackend& backend);

  // `sound` is a "Sound" record (anything else, or null, plays nothing). An empty bus is
  // the record's own bus. `pitch` is added to the record's speed factor.
  void playSound(const Record* sound, std::optional<engine::Vec2> location = std::nullopt, std::string_view bus = "",
                 float volume = 0, float pitch = 0);
  // Empty handle for no record. A loop given an owner follows its position (when it is a
  // Node2D) and ends when the owner is gone or leaves the scene it was in. `reach`, when above 0, replaces the hearing distance.
  LoopHandle playSoundLoop(const Record* sound, engine::Ref<engine::Node> owner = {},
                           std::optional<engine::Vec2> location = std::nullopt, std::string_view bus = "Sounds",
                           double fadeIn = 0, float volume = 0, float factor = 1, float reach = 0);
  LoopHandle playLoop(const std::string& streamPath, engine::Ref<engine::Node> owner = {},
                      std::optional<engine::Vec2> location = std::nullopt, std::string_view bus = "Music",
                      double fadeIn = 0);
  // Fades the loop out and ends it; the empty handle (also a stale one) is accepted and
  // ignored. Returns the empty handle for the caller to store.
  LoopHandle stopLoop(LoopHandle handle, engine::Ref<engine::Node> owner = {}, double fadeOut = 0);
  bool isLoopPlaying(LoopHandle handle) const;
  double loopLength(LoopHandle handle) const;
  void setLoopSpeed(LoopHandle handle, float factor);
  void setLoopPaused(LoopHandle handle, bool paused);
  size_t loopCount() const { return m_loops.size(); }

  void reset();
  // Follows owners and ends the loops of owners that are gone; call once a frame.
  void update(double delta);

  // The listener alone pans by HEARING_DISTANCE / 2; a view pans by its own half width.
  void setListener(std::optional<engine::Vec2> position) {
    m_listener = position;
    m_panHalfWidth = HEARING_DISTANCE / 2 / PAN_AT_EDGE;
  }
  void setView(const engine::Rect2& view);
  std::optional<engine::Vec2> listener() const { return m_listener; }
  // Sum of the peaks of the voices playing now (what the budget counts).
  float outputLevel();
  // Unknown buses are created on first use at 0 dB.
  void setBusVolumeDb(std::string_view bus, float db);
  void setBusMute(std::string_view bus, bool mute);
  float busVolumeDb(std::string_view bus) const;
  bool busMuted(std::string_view bus) const;

 private:
  struct Bus {
    float db = 0;
    bool mute = false;
  };
  struct Loop {
    engine::VoiceId voice = 0;
    bool hasOwner = false;
    bool ownerSeenInTree = false;  // an owner that was in the scene ends its loop when it leaves
    engine::Ref<engine::Node> owner;
    std::optional<engine::Vec2> location;
    std::string bus;
    std::string file;
    float db = 0;
    float reach = 0;
    float peak = 1;
  };
  struct Voice {
    float peak = 1;
    float gain = 0;
  };

  float gainFor(std::string_view bus, float db, std::optional<engine::Vec2> at, float reach) const;
  // Turns a gain down to what the budget leaves beside every other playing voice.
  float fitBudget(float gain, float peak, engine::VoiceId except);
  float panFor(std::optional<engine::Vec2> at) const;
  std::optional<engine::Vec2> positionOf(const Loop& l) const;
  void refreshLoops();
  LoopHandle startLoop(Loop loop, float speed, double fadeIn);

  engine::AudioBackend& m_backend;
  std::map<std::string, Bus, std::less<>> m_buses;
  std::map<uint32_t, Loop> m_loops;
  uint32_t m_nextLoop = 1;
  std::optional<engine::Vec2> m_listener;
  float m_panHalfWidth = HEARING_DISTANCE / 2 / PAN_AT_EDGE;
  std::map<engine::VoiceId, Voice> m_voices;  // what the budget counts
};

}  // namespace game
