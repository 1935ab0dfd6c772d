#pragma once
// One kind of creature: its health and capsule, how it moves (legs make it walk, no legs
// make it fly), the parts it is drawn from, its health bar, its attack, its drops, the
// ground it turns into other blocks and its sounds. The creature scene reads all of this;
// the record itself only resolves its links and answers the questions below that need
// nothing but the content.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SpriteFrames.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct BeamData;
struct ExplosionData;
struct ImageData;
struct ProjectileData;
struct SoundData;

struct EnemyData : RecordT<EnemyData> {
  static constexpr std::string_view kSystem = "Enemy";
  static constexpr std::string_view kPrefab = "enemy";
  // Ground changes look at (2 r + 1)^2 tiles every few tenths of a second; a radius from a
  // file beyond this is cut down to it.
  static constexpr int MAX_REPLACE_BLOCK_SIZE = 16;

  // A sprite part: the body or a further attachment. Each image link names the animation
  // the part plays in one phase of the creature's life.
  struct enemyAttachmentData {
    Vec2 offset;
    Link<ImageData> idle_image;
    Link<ImageData> backing_image;
    Link<ImageData> attack_image;
    Link<ImageData> attack_up_image;       // empty: the attack image
    Link<ImageData> attack_down_image;     // empty: the attack image
    Link<ImageData> attack_recover_image;  // empty: the recovery ends at once
    bool rotate_towards_movement = false;

    // Working member, set by buildSpriteFrames: one animation per resolved image, named by
    // the link text; shared by every sprite built from this part.
    std::shared_ptr<engine::SpriteFrames> spriteFrames;

    template <class V>
    void fields(V& v) {
      v.field("offset", offset);
      v.field("idle_image", idle_image, Hint::link("Image"));
      v.field("backing_image", backing_image, Hint::link("Image"));
      v.field("attack_image", attack_image, Hint::link("Image"));
      v.field("attack_up_image", attack_up_image, Hint::link("Image"));
      v.field("attack_down_image", attack_down_image, Hint::link("Image"));
      v.field("attack_recover_image", attack_recover_image, Hint::link("Image"));
      v.field("rotate_towards_movement", rotate_towards_movement);
    }
    // Makes the animations of the linked images; a new set each time, since sprites of
    // the previous load may still hold the old one.
    void buildSpriteFrames();
    // The animation a phase plays ("idle", "backing", "attack", "attack_up",
    // "attack_down", "attack_recover"); empty for none or an unknown phase.
    const std::string& animationFor(std::string_view phase) const;
    static Json get_tooltips();
  };

  // A procedural leg. Vehicles use the same entries.
  struct enemyLegData {
    // Probe and reach factors of the stride, and the smallest stride honoured: a stride of
    // zero or less would make the leg step every frame and never find the ground.
    static constexpr double PROBE_FACTOR = 3.7;
    static constexpr double REACH_FACTOR = 3.6;
    static constexpr double MIN_STRIDE = 0.5;

    Link<ImageData> image;
    Vec2 location;
    double max_distance = 6.0;
    double starting_offset = 0.0;

    template <class V>
    void fields(V& v) {
      v.field("image", image, Hint::link("Image"));
      v.field("location", location);
      v.field("max_distance", max_distance, Hint::range(0, 64, 0.5));
      v.field("starting_offset", starting_offset, Hint::range(0, 64, 0.5));
    }
    double stride() const { return max_distance >= MIN_STRIDE ? max_distance : MIN_STRIDE; }
    // How far above and below the hip the ground is looked for.
    double probeDistance() const { return PROBE_FACTOR * stride(); }
    // Ground farther below than this leaves the leg hanging; as far above, it is stuck.
    double reachDistance() const { return REACH_FACTOR * stride(); }
    static Json get_tooltips();
  };

  // One segment of a tail chain, trailing the segment before it along its path.
  struct enemyTailData {
    // Segments wider than this explode with the creature (even positions only).
    static constexpr double EXPLODING_RADIUS = 10.0;

    Link<ImageData> image;
    Vec2 location;
    double radius = 6.0;

    template <class V>
    void fields(V& v) {
      v.field("image", image, Hint::link("Image"));
      v.field("location", location);
      v.field("radius", radius, Hint::range(0, 64, 0.5));
    }
    static Json get_tooltips();
  };

  // The health bar over the creature.
  struct enemyDisplayData {
    Link<ImageData> ui_health_top{"enemy_health_top"};
    Link<ImageData> ui_health_middle{"enemy_health_middle"};
    Link<ImageData> ui_health_bottom{"enemy_health_bottom"};
    Vec2 ui_health_position;

    template <class V>
    void fields(V& v) {
      v.field("ui_health_top", ui_health_top, Hint::link("Image"));
      v.field("ui_health_middle", ui_health_middle, Hint::link("Image"));
      v.field("ui_health_bottom", ui_health_bottom, Hint::link("Image"));
      v.field("ui_health_position", ui_health_position);
    }
    // Width of the full bar: the middle image's width, 0 without one.
    int fullWidth() const;
    // Share of the bar that `health` fills against `maxHealth`, never below 0. A maximum
    // of 0 or less counts as 1, so a broken record never divides by zero.
    static double ratio(double health, int maxHealth);
    // The bar cut to that share, to the nearest pixel.
    static int barWidth(double health, int maxHealth, int fullWidth);
    // The bar shows only below full health.
    static bool visible(double health, int maxHealth) { return ratio(health, maxHealth) < 1.0; }
    static Json get_tooltips();
  };

  // How the creature attacks.
  struct enemyAttackData {
    // Projectiles of one strike; a larger count from a file is cut down to this.
    static constexpr int MAX_PROJECTILES = 64;
    // Projectiles start this far out from the attack point.
    static constexpr double LAUNCH_DISTANCE = 9.0;

    Link<ExplosionData> explosion;
    Link<BeamData> beam;
    Link<ProjectileData> projectile;
    Vec2 offset;
    Link<SoundData> sound;
    int projectile_count = 1;
    double backing_distance = 0;
    double spread_degrees = 0;
    double launch_speed = 0;
    bool attack_towards_offset = false;
    bool attack_on_touch = false;
    int touch_damage = 0;
    double duration = 0;

    template <class V>
    void fields(V& v) {
      v.field("explosion", explosion, Hint::link("Explosion"));
      v.field("beam", beam, Hint::link("Beam"));
      v.field("projectile", projectile, Hint::link("Projectile"));
      v.field("offset", offset);
      v.field("sound", sound, Hint::link("Sound"));
      v.field("projectile_count", projectile_count, Hint::range(0, MAX_PROJECTILES));
      v.field("backing_distance", backing_distance, Hint::range(0, 500));
      v.field("spread_degrees", spread_degrees, Hint::range(0, 360));
      v.field("launch_speed", launch_speed, Hint::range(0, 100, 0.1));
      v.field("attack_towards_offset", attack_towards_offset);
      v.field("attack_on_touch", attack_on_touch);
      v.field("touch_damage", touch_damage, Hint::range(0, 100));
      v.field("duration", duration, Hint::range(0, 10, 0.1));
    }
    // Projectiles launched at a strike: none without a resolved projectile, else the
    // count held within 0..MAX_PROJECTILES.
    int projectilesPerStrike() const;
    // A rushing attack speeds at the target and strikes on passing it; otherwise the
    // strike comes when the attack animation ends.
    bool rushes() const { return launch_speed > 0; }
    // Charge size of the hit a touch strike deals.
    double touchCharge() const { return 2.0 * touch_damage; }
    static Json get_tooltips();
  };

  using dropTableData = BlockData::dropTableData;

  using type_body = enemyAttachmentData;
  using type_legs = enemyLegData;
  using type_tails = enemyTailData;
  using type_attachments = enemyAttachmentData;
  using type_display = enemyDisplayData;
  using type_attack = enemyAttackData;
  using type_drop_table = dropTableData;

  int health = 8;
  Vec2 collider_offset;
  Vec2 collider_size{10, 0};  // capsule radius (x) and height (y); height 0 is a circle
  Link<ExplosionData> death_explosion;
  double move_speed = 0.4;
  double rotation_speed = 5.0;
  double obstacle_avoidance = 1.0;
  bool is_crawling = false;
  bool fall_to_water = false;
  std::optional<enemyAttachmentData> body;
  std::vector<enemyLegData> legs;
  std::vector<enemyTailData> tails;
  std::vector<enemyAttachmentData> attachments;
  // Present unless the file stores null: a record that omits it gets the default bar.
  std::optional<enemyDisplayData> display = enemyDisplayData{};
  std::optional<enemyAttackData> attack;
  std::vector<dropTableData> drop_table;
  Vec2 icon{-1, -1};  // cell on the small-icon sheet; (-1, -1) for none
  LinkList<const BlockData> replace_blocks;
  int replace_block_size = 0;
  Link<SoundData> death_sound;
  Link<SoundData> replace_block_sound;
  Link<SoundData> move_sound;

  // Working members.
  std::string prefab;  // set by postLoad

  template <class V>
  void fields(V& v) {
    v.field("health", health, Hint::range(1, 1000));
    v.field("collider_offset", collider_offset);
    v.field("collider_size", collider_size);
    v.field("death_explosion", death_explosion, Hint::link("Explosion"));
    v.field("move_speed", move_speed, Hint::range(0, 10, 0.1));
    v.field("rotation_speed", rotation_speed, Hint::range(0, 50, 0.1));
    v.field("obstacle_avoidance", obstacle_avoidance, Hint::range(0, 10, 0.1));
    v.field("is_crawling", is_crawling);
    v.field("fall_to_water", fall_to_water);
    v.field("body", body);
    v.field("legs", legs);
    v.field("tails", tails);
    v.field("attachments", attachments);
    v.field("display", display);
    v.field("attack", attack);
    v.field("drop_table", drop_table);
    v.field("icon", icon);
    v.field("replace_blocks", replace_blocks, Hint::link("Block"));
    v.field("replace_block_size", replace_block_size, Hint::range(0, MAX_REPLACE_BLOCK_SIZE));
    v.field("death_sound", death_sound, Hint::link("Sound"));
    v.field("replace_block_sound", replace_block_sound, Hint::link("Sound"));
    v.field("move_sound", move_sound, Hint::link("Sound"));
  }

  // Record operations.
  void postLoad() override;
  // Builds the sprite parts' animations.
  void connectWith(const RecordLookup& find) override;
  Json getEditorInfo() override { return Json{{"showPreview", true}}; }
  Json get_tooltips() override;
  // A record without a health bar stores null for it, so that loading it again does not
  // bring the default bar back.
  Json writeFields() override;

  // Legs make it walk; without legs it flies.
  bool walks() const { return !legs.empty(); }
  bool flies() const { return legs.empty(); }
  bool hasHealthBar() const { return display.has_value(); }
  bool hasIcon() const { return icon.x >= 0 && icon.y >= 0; }
  // The health a creature starts with and the bar measures against; at least 1.
  int maxHealth() const { return health > 0 ? health : 1; }
  // Capsule measures, never negative.
  double colliderRadius() const { return collider_size.x > 0 ? collider_size.x : 0.0; }
  double colliderHeight() const { return collider_size.y > 0 ? collider_size.y : 0.0; }
  // Seconds of a walker's quarter turn at a corner; a rate of 0 or less turns at once.
  double quarterTurnSeconds() const { return rotation_speed > 0 ? 1.0 / rotation_speed : 0.0; }

  // Tail positions that explode with the creature: the even ones wider than
  // enemyTailData::EXPLODING_RADIUS, in chain order.
  std::vector<int> explodingTailIndices() const;

  // The ground change around `center` (a tile position): which tiles change and into
  // what. `blockAt` gives the block a tile holds (null for an empty tile). Every tile
  // within the radius (distance between tile positions) that holds something other than
  // the block chosen for it changes: a solid tile into that block, a non-solid one into
  // nothing (null). Nothing changes without resolved replace blocks.
  struct BlockChange {
    Vec2i tile;
    const BlockData* block = nullptr;  // null: the tile is emptied
    bool operator==(const BlockChange&) const = default;
  };
  std::vector<BlockChange> blockChangesAround(Vec2i center,
                                              const std::function<const BlockData*(Vec2i)>& blockAt) const;
  // The block chosen for a tile: the same for a tile every time, on every machine.
  const BlockData* replaceBlockFor(Vec2i tile) const;
  // replace_block_size held within 0..MAX_REPLACE_BLOCK_SIZE.
  int replaceRadius() const;
};

}  // namespace game
