#pragma once
// Something a weapon or an explosion throws: how it flies, bounces, paints and explodes.
#include <string>
#include <string_view>

#include "game/content/BlockData.h"
#include "game/content/Record.h"
#include "game/content/ShotNodes.h"

namespace game {

struct ExplosionData;
struct ImageData;
struct SoundData;

struct ProjectileData : RecordT<ProjectileData> {
  static constexpr std::string_view kSystem = "Projectile";
  static constexpr std::string_view kPrefab = "projectile";

  Link<SoundData> hit_sound;
  Link<ImageData> image;
  Link<const ProjectileData> bounce_projectile;
  Link<ExplosionData> explosion;
  Link<ExplosionData> explosion2;
  Link<ExplosionData> explosion3;
  Link<ExplosionData> trail_explosion;
  bool collide_with_actors = false;
  double bounce_spread = 0.2;
  double bounce_coefficient = 1;
  int bounce_duplicates = 1;
  int gravity = 100;
  int launch_speed = 150;
  double paint_amount = 0.0;
  int glow_size = 0;
  double rotation_speed = 0.0;
  double remove_time = 10.0;
  bool explode_on_remove = false;
  bool fall_to_water = false;
  Color color{1, 1, 1, 1};
  Color decal_color{1, 1, 1, 1};

  // Working members.
  std::string prefab;  // set by postLoad

  template <class V>
  void fields(V& v) {
    v.field("hit_sound", hit_sound, Hint::link("Sound"));
    v.field("image", image, Hint::link("Image"));
    v.field("bounce_projectile", bounce_projectile, Hint::link("Projectile"));
    v.field("explosion", explosion, Hint::link("Explosion"));
    v.field("explosion2", explosion2, Hint::link("Explosion"));
    v.field("explosion3", explosion3, Hint::link("Explosion"));
    v.field("trail_explosion", trail_explosion, Hint::link("Explosion"));
    v.field("collide_with_actors", collide_with_actors);
    v.field("bounce_spread", bounce_spread);
    v.field("bounce_coefficient", bounce_coefficient, Hint::range(0, 2, 0.1));
    v.field("bounce_duplicates", bounce_duplicates);
    v.field("gravity", gravity, Hint::range(0, 300));
    v.field("launch_speed", launch_speed, Hint::range(0, 1000));
    v.field("paint_amount", paint_amount);
    v.field("glow_size", glow_size);
    v.field("rotation_speed", rotation_speed);
    v.field("remove_time", remove_time);
    v.field("explode_on_remove", explode_on_remove);
    v.field("fall_to_water", fall_to_water);
    v.field("color", color);
    v.field("decal_color", decal_color);
  }

  void postLoad() override { prefab = std::string(kPrefab); }
  Json getEditorInfo() override { return Json{{"showPreview", true}}; }
  std::string getCSV() override;

  // A painting projectile calls hit on what it meets instead of exploding there.
  bool paints() const { return paint_amount > 0; }
  bool bounces() const { return bounce_projectile.data != nullptr; }

  // Launches one: builds `prefab` by its scene name, gives it this record, starts it at
  // `worldpos` along `angle` (radians) with its shooter, and adds it under `parent`.
  // Returns the node, or null (logged) when no scene of that name is registered.
  engine::Node* spawn(engine::Node* parent, engine::Vec2 worldpos, double angle, engine::Node* shooter) const;
};

}  // namespace game
