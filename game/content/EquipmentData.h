#pragma once
// A jetpack or a hand tool. A tool fires a projectile, casts a beam (or both), or builds
// through its trades; a jetpack's fields drive flight and its dash.
#include <string>
#include <string_view>
#include <vector>

#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct TradeData;
struct ProjectileData;
struct BeamData;
struct ImageData;
struct SoundData;

struct EquipmentData : RecordT<EquipmentData> {
  static constexpr std::string_view kSystem = "Equipment";

  std::string category;
  std::string title;
  std::string description;
  std::string type = "jetpack";
  LinkList<TradeData> trades;
  std::string special = "none";
  Link<ProjectileData> projectile;
  Link<BeamData> beam;
  Link<ImageData> image;
  double thrust = 0.0;
  double special_thrust = 0.0;
  double fuel = 0.0;
  double special_fuel = 0.0;
  double fuel_leak = 0.0;
  double shoot_delay = 0.0;
  Color light_color{0, 0, 0, 1};
  Link<SoundData> fire_sound;
  Link<SoundData> loop_sound;

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("title", title);
    v.field("description", description);
    v.field("type", type, Hint::choice({"jetpack", "weapon"}));
    v.field("trades", trades, Hint::link("Trade"));
    v.field("special", special, Hint::choice({"none", "boost", "directional", "hover", "experimental"}));
    v.field("projectile", projectile, Hint::link("Projectile"));
    v.field("beam", beam, Hint::link("Beam"));
    v.field("image", image, Hint::link("Image"));
    v.field("thrust", thrust);
    v.field("special_thrust", special_thrust);
    v.field("fuel", fuel, Hint::range(0, 20, 0.5));
    v.field("special_fuel", special_fuel, Hint::range(0, 20, 0.5));
    v.field("fuel_leak", fuel_leak, Hint::range(0, 1, 0.1));
    v.field("shoot_delay", shoot_delay, Hint::range(0, 1, 0.01));
    v.field("light_color", light_color);
    v.field("fire_sound", fire_sound, Hint::link("Sound"));
    v.field("loop_sound", loop_sound, Hint::link("Sound"));
  }

  Json get_tooltips() override;
  std::string getDisplayName() override { return displayNameOf(name); }

  // A tool with at least one resolved trade builds instead of firing.
  bool isConstructionTool() const { return !trades.datas.empty(); }
  bool isWeapon() const { return type == "weapon"; }
  // A colour adding up to nothing gives no light.
  bool hasLight() const { return light_color.r + light_color.g + light_color.b > 0; }
};

}  // namespace game
