#pragma once
// A blast: its sound, animation, fragments, particles, light and the tiles it destroys.
#include <optional>
#include <string>
#include <string_view>

#include "game/content/BlockData.h"
#include "game/content/Record.h"
#include "game/content/ShotNodes.h"

namespace game {

struct ImageData;
struct ProjectileData;
struct SoundData;

struct ExplosionData : RecordT<ExplosionData> {
  static constexpr std::string_view kSystem = "Explosion";
  // An animation-only blast skips the full scene so it can never touch the world.
  static constexpr std::string_view kAnimationPrefab = "explosion_animation";
  static constexpr std::string_view kFullPrefab = "explosion";

  struct particlesData {
    int amount = 16;
    double emission_radius = 2.0;  // kept in files; nothing reads it
    template <class V>
    void fields(V& v) {
      v.field("amount", amount);
      v.field("emission_radius", emission_radius);
    }
  };
  using type_particles1 = particlesData;
  using type_particles2 = particlesData;

  Link<SoundData> sound;
  Link<ImageData> image;
  Link<ProjectileData> projectile;
  int projectile_count = 0;
  double shockwave_scale = 1.0;
  std::optional<particlesData> particles1;
  std::optional<particlesData> particles2;
  int radius = 0;
  int tile_radius = 0;
  int strength = 0;
  Color light_color{1.0f, 0.6f, 0.3f, 1};
  double light_radius = 450;
  bool rock_sound_enabled = true;
  std::string elemental = "normal";

  // Working members.
  std::string prefab;  // chosen by postLoad

  template <class V>
  void fields(V& v) {
    v.field("sound", sound, Hint::link("Sound"));
    v.field("image", image, Hint::link("Image"));
    v.field("projectile", projectile, Hint::link("Projectile"));
    v.field("projectile_count", projectile_count);
    v.field("shockwave_scale", shockwave_scale);
    v.field("particles1", particles1);
    v.field("particles2", particles2);
    v.field("radius", radius, Hint::range(0, 128));
    v.field("tile_radius", tile_radius, Hint::range(0, 16));
    v.field("strength", strength);
    v.field("light_color", light_color);
    v.field("light_radius", light_radius);
    v.field("rock_sound_enabled", rock_sound_enabled);
    v.field("elemental", elemental, Hint::choice({"normal", "corrosive"}));
  }

  void postLoad() override;
  void preSave() override { if (m_collections) connectData(*m_collections); }
  void connectData(Collections& c) override;
  Json getEditorInfo() override { return Json{{"showPreview", true}}; }

  bool isAnimationOnly() const { return prefab == kAnimationPrefab; }
  bool destroysTiles() const { return radius > 0; }
  bool isCorrosive() const { return elemental == "corrosive"; }

  // Sets the blast off: builds `prefab` by its scene name, adds it under `parent`, places it at
  // `worldpos` and carries it out. `cause` is the body whose tool adds its radius bonus (or
  // null). Returns the blast's node, or null (logged) when no scene of that name is registered.
  engine::Node* explode(engine::Node* parent, engine::Vec2 worldpos, engine::Node* cause = nullptr) const;

 private:
  Collections* m_collections = nullptr;  // kept so preSave can resolve the links again
};

}  // namespace game
