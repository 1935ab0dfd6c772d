/*
 * Describes a beam as plain values that the visitor in fields reads or writes, with two small
 * questions, lightsWorld and charges, answered from those values. The prefab name is not among the
 * visited fields; postLoad sets it, so it is empty until then.
 */
#pragma once
// A continuous beam a weapon casts: its look, its reach and the explosion of tiles it heats.
#include <string>
#include <string_view>

#include "game/content/BlockData.h"
#include "game/content/Record.h"
#include "game/content/ShotNodes.h"

namespace game {

struct ExplosionData;

struct BeamData : RecordT<BeamData> {
  static constexpr std::string_view kSystem = "Beam";
  static constexpr std::string_view kPrefab = "beam";

  // Black by default, which lightsWorld takes as no light.
  Color light_color{0, 0, 0, 1};
  Color decal_color{1, 1, 1, 1};
  double size = 1;
  double secondary_size = 1;
  double length = 100;
  double curve_amplitude = 0;
  double curve_frequency = 0;
  double curve_speed = 0;
  double secondary_curve_amplitude = 0;
  // Seconds; 0 means the beam needs no charging.
  double charge_time = 0;
  Link<ExplosionData> explosion;

  // Working members.
  std::string prefab;  // set by postLoad

  template <class V>
  void fields(V& v) {
    v.field("light_color", light_color);
    v.field("decal_color", decal_color);
    v.field("size", size);
    v.field("secondary_size", secondary_size);
    v.field("length", length);
    v.field("curve_amplitude", curve_amplitude);
    v.field("curve_frequency", curve_frequency);
    v.field("curve_speed", curve_speed);
    v.field("secondary_curve_amplitude", secondary_curve_amplitude);
    v.field("charge_time", charge_time);
    v.field("explosion", explosion, Hint::link("Explosion"));
  }

  void postLoad() override { prefab = std::string(kPrefab); }
  Json getEditorInfo() override { return Json{{"showPreview", true}}; }
  Json get_tooltips() override;

  // Alpha is not counted: the default (0, 0, 0, 1) sums to 0 and gives no light, while (0.1, 0, 0,
  // 0) does.
  bool lightsWorld() const { return light_color.r + light_color.g + light_color.b > 0; }
  bool charges() const { return charge_time > 0; }
};

}  // namespace game
