#pragma once
// "Sound" record: one sound file played through AudioClipGroup. `volume` is a gain in
// decibels added to the call's offset and the bus volume; `pitch` is the playback speed
// factor (1 = as recorded), to which a call's pitch offset is added; `bus` is the bus the
// sound plays on when the caller names none.
#include <string>
#include <string_view>

#include "game/content/Record.h"

namespace game {

struct SoundData : RecordT<SoundData> {
  static constexpr std::string_view kSystem = "Sound";
  std::string file;  // relative to the package's folder for this system
  float volume = 0;
  float pitch = 1;
  std::string bus = "Sounds";

  // Working member: the full path, set in connectData only when `file` stays inside the
  // package; a sound without it plays nothing.
  std::string file_path;

  template <class V>
  void fields(V& v) {
    v.field("file", file, Hint::file("*.wav,*.ogg"));
    v.field("volume", volume, Hint::range(-60, 24, 0.5));
    v.field("pitch", pitch, Hint::range(0.1, 4, 0.01));
    v.field("bus", bus, Hint::choice({"Master", "Music", "Sounds", "Atmos", "Stereo_0"}));
  }
  void connectData(Collections& c) override;
};

}  // namespace game
