/*
 * Prepares a loaded creature record and answers questions about it that need no scene. postLoad
 * warns about numbers out of range but leaves them as read, and connectWith turns the resolved
 * image links into sprite frames. The limits are applied when a value is asked for, so callers
 * should use replaceRadius or projectilesPerStrike rather than the raw fields. Ground changes run
 * through blockChangesAround, which takes its area from replaceRadius and the block for a tile
 * from replaceBlockFor. Writing the record back keeps a missing health bar as an explicit null.
 */
#include "game/content/EnemyData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "game/content/BeamData.h"
#include "game/content/Collections.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/ProcGen.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"

namespace game {

// --- attachment ---

void EnemyData::enemyAttachmentData::buildSpriteFrames() {
  spriteFrames = std::make_shared<engine::SpriteFrames>();
  // Reads the resolved pointers, so the links must be resolved before this runs. An empty or
  // unresolved link is skipped and adds no animation.
  for (ImageData* img : {idle_image.data, backing_image.data, attack_image.data, attack_up_image.data,
                         attack_down_image.data, attack_recover_image.data})
    if (img) img->addSpriteFrames(*spriteFrames);
}

// Returns a reference into this part's own links, valid only while the part lives and the link is
// unchanged. The static empty string gives unknown phases something lasting to refer to.
const std::string& EnemyData::enemyAttachmentData::animationFor(std::string_view phase) const {
  static const std::string none;
  if (phase == "idle") return idle_image.name;
  if (phase == "backing") return backing_image.name;
  if (phase == "attack") return attack_image.name;
  // The fallback looks at the link's text, not at the resolved image: with attack_image "bite" and
  // no upward image, "attack_up" gives "bite".
  if (phase == "attack_up") return attack_up_image.name.empty() ? attack_image.name : attack_up_image.name;
  if (phase == "attack_down") return attack_down_image.name.empty() ? attack_image.name : attack_down_image.name;
  if (phase == "attack_recover") return attack_recover_image.name;
  return none;
}

// The keys repeat the names used in fields(), so a field renamed there must be renamed here too.
Json EnemyData::enemyAttachmentData::get_tooltips() {
  return Json{{"offset", "Position of the part relative to the centre of the enemy."},
              {"idle_image", "Animation while resting or moving."},
              {"backing_image", "Animation while backing away before an attack."},
              {"attack_image", "Animation of the attack run."},
              {"attack_up_image", "Animation of an upward attack run; empty uses the attack image."},
              {"attack_down_image", "Animation of a downward attack run; empty uses the attack image."},
              {"attack_recover_image", "Animation after the attack; empty ends the recovery at once."},
              {"rotate_towards_movement", "If checked, the part turns towards its direction of movement."}};
}

// --- leg ---

Json EnemyData::enemyLegData::get_tooltips() {
  return Json{{"location", "Hip position of the leg on the body."},
              {"max_distance", "Stride in pixels: the leg steps each time the body has moved this far."},
              {"starting_offset", "Stride already made at the start, so that legs step out of phase."}};
}

// --- tail ---

Json EnemyData::enemyTailData::get_tooltips() {
  // The 10 in this text is EXPLODING_RADIUS written out by hand; change both together.
  return Json{{"location", "Position relative to the segment before it (the first: relative to the enemy)."},
              {"radius", "Path distance at which the segment trails the one before it. Wider than 10, every "
                         "other segment explodes when the enemy dies."}};
}

// --- health bar ---

int EnemyData::enemyDisplayData::fullWidth() const {
  if (!ui_health_middle.data) return 0;
  // Drops any fraction of a pixel; a width below 1 ends up as 0, which barWidth treats as no bar.
  const int w = int(ui_health_middle.data->rect.size.x);
  return w > 0 ? w : 0;
}

// Not capped at 1, because visible() relies on that: 10 health of 8 gives 1.25, which hides the
// bar.
double EnemyData::enemyDisplayData::ratio(double health, int maxHealth) {
  const double r = health / double(maxHealth > 0 ? maxHealth : 1);
  return r >= 0 ? r : 0.0;  // also catches NaN
}

int EnemyData::enemyDisplayData::barWidth(double health, int maxHealth, int fullWidth) {
  // From here the width is positive and the share lies within 0..1, so the result stays within
  // 0..fullWidth.
  if (fullWidth <= 0) return 0;
  // Above full health the bar is hidden; its cut never reaches past the picture.
  const double r = std::min(ratio(health, maxHealth), 1.0);
  // Rounds instead of truncating: 3 health of 8 on a 20 pixel bar is 7.5, drawn as 8.
  return int(std::lround(fullWidth * r));
}

Json EnemyData::enemyDisplayData::get_tooltips() {
  return Json{{"ui_health_top", "Bar of the current health."},
              {"ui_health_middle", "Bar of recent damage, trailing behind the current health."},
              {"ui_health_bottom", "Frame of the health bar."},
              {"ui_health_position", "Position of the health bar relative to the enemy."}};
}

// --- attack ---

int EnemyData::enemyAttackData::projectilesPerStrike() const {
  if (!projectile.data || projectile_count <= 0) return 0;
  // A count of 100 launches 64, while the field keeps 100.
  return projectile_count < MAX_PROJECTILES ? projectile_count : MAX_PROJECTILES;
}

// Spread example: 30 degrees turns a projectile by at most 15 either way. The "twice this charge"
// text mirrors touchCharge().
Json EnemyData::enemyAttackData::get_tooltips() {
  return Json{{"explosion", "Explosion set off at the attack point when the attack strikes."},
              {"beam", "Beam cast from the attack point towards the target for the attack's duration."},
              {"projectile", "Projectiles launched when the attack strikes."},
              {"offset", "Attack point relative to the enemy."},
              {"sound", "Sound played at the target when the attack run starts."},
              {"projectile_count", "Projectiles per strike."},
              {"backing_distance", "The enemy backs away from its target until it is this far, then attacks."},
              {"spread_degrees", "Each projectile is turned by a random angle within half of this either way."},
              {"launch_speed", "Above 0 the enemy rushes at the target, speeding up by this each second, and "
                               "strikes on passing it; 0 strikes when the attack animation ends."},
              {"attack_towards_offset", "If checked, projectiles fly outward through the attack point instead of "
                                        "towards the target."},
              {"attack_on_touch", "If checked, the attack also strikes when the enemy touches a body."},
              {"touch_damage", "Damage dealt to a touched body (hit with twice this charge)."},
              {"duration", "Seconds of the beam attack."}};
}

// --- record ---

void EnemyData::postLoad() {
  prefab = std::string(kPrefab);
  // Stored values stay as written (so a save keeps them); the uses below hold them in
  // range. Say so once, at load, rather than every frame they are used.
  const std::string who = "Enemy \"" + (pan.empty() ? name : pan) + "\": ";
  // The same rule as maxHealth(), which does the actual raising to 1.
  if (health <= 0) engine::Log::warn(who + "health " + std::to_string(health) + " is below 1; it counts as 1");
  if (replace_block_size > MAX_REPLACE_BLOCK_SIZE || replace_block_size < 0)
    engine::Log::warn(who + "replace_block_size " + std::to_string(replace_block_size) + " is outside 0.." +
                      std::to_string(MAX_REPLACE_BLOCK_SIZE) + "; it is held within");
  // The attack is optional, so its presence is tested before its count is read.
  if (attack && (attack->projectile_count < 0 || attack->projectile_count > enemyAttackData::MAX_PROJECTILES))
    engine::Log::warn(who + "attack projectile_count " + std::to_string(attack->projectile_count) +
                      " is outside 0.." + std::to_string(enemyAttackData::MAX_PROJECTILES) + "; it is held within");
  // The negated comparison also catches NaN, just as stride() falls back to MIN_STRIDE for it. The
  // loop stops at the first such leg, so an enemy with many short strides logs one line.
  for (const auto& leg : legs)
    if (!(leg.max_distance >= enemyLegData::MIN_STRIDE)) {
      char min[32];
      // %g prints the limit as 0.5, where std::to_string would give 0.500000.
      std::snprintf(min, sizeof min, "%g", enemyLegData::MIN_STRIDE);
      engine::Log::warn(who + "a leg's max_distance is below " + min + "; the leg strides that far");
      break;
    }
}

// The lookup goes unused, since the parts read only their own links. An enemy without a body still
// gets the frames of its attachments.
void EnemyData::connectWith(const RecordLookup&) {
  if (body) body->buildSpriteFrames();
  for (auto& a : attachments) a.buildSpriteFrames();
}

// With a bar present the inherited output is already complete. Without one, the null has to be put
// in explicitly, as a record that omits the field loads with the default bar.
Json EnemyData::writeFields() {
  Json out = RecordT::writeFields();
  if (display) return out;
  // Rebuild in field order with the bar written as null.
  Json ordered = Json::object();
  // Walks the field descriptions rather than the output, so the null lands in its place:
  // attachments, display, attack. A field the output lacks stays left out, and a key that has no
  // description is dropped.
  for (const Json& f : describeFields()) {
    const std::string n = f.value("name", "");
    if (n == "display") ordered[n] = nullptr;
    else if (out.contains(n)) ordered[n] = std::move(out[n]);
  }
  return ordered;
}

Json EnemyData::get_tooltips() {
  return Json{
      {"health", "Health points; every hit, explosion or falling broken block takes one."},
      {"collider_offset", "Position of the capsule collision shape."},
      {"collider_size", "Radius (x) and height (y) of the capsule collision shape; height 0 is a circle."},
      {"death_explosion", "Explosion set off at the body when the enemy dies, and at every other tail segment "
                          "wider than 10."},
      {"move_speed", "Movement speed in pixels per second."},
      {"rotation_speed", "Flying: turn rate in radians per second. Walking: quarter turns per second at corners."},
      {"obstacle_avoidance", "Flying only: weight of avoiding obstacles against heading for the target."},
      {"is_crawling", "Walking only: if checked, the enemy climbs onto walls and ceilings instead of turning back."},
      {"fall_to_water", "If checked, the enemy sinks until it reaches water."},
      {"body", "Main body sprite; none means no body sprite."},
      {"legs", "Procedural legs; an enemy with legs walks, one without flies."},
      {"tails", "Chain of trailing segments, each following the one before it."},
      {"attachments", "Further animated parts."},
      {"display", "Health bar; none means no health bar."},
      {"attack", "How the enemy attacks; none means it never attacks."},
      {"drop_table", "What it drops when it dies: one entry chosen at random."},
      {"icon", "Cell of its icon on the small-icon sheet; (-1, -1) for none."},
      {"replace_blocks", "Blocks that the enemy turns the ground around it into."},
      {"replace_block_size", "Radius in tiles of the ground change; 0 changes only its own tile."},
      {"death_sound", "Sound of its death."},
      {"replace_block_sound", "Sound played where it changes blocks."},
      {"move_sound", "Sound looped while it moves."}};
}

// Stepping by two fixes the candidates to positions 0, 2, 4 and so on, whatever their size. Radii
// 12, 12, 8, 11, 11 give 0 and 4: position 2 is too thin, and its neighbours do not take its
// place.
std::vector<int> EnemyData::explodingTailIndices() const {
  std::vector<int> out;
  for (size_t i = 0; i < tails.size(); i += 2)
    if (tails[i].radius > enemyTailData::EXPLODING_RADIUS) out.push_back(int(i));
  return out;
}

// Examples: -3 gives 0, 5 stays 5 and 40 gives 16. The result bounds the scan in
// blockChangesAround to at most 33 by 33 tiles.
int EnemyData::replaceRadius() const {
  if (replace_block_size < 0) return 0;
  return replace_block_size < MAX_REPLACE_BLOCK_SIZE ? replace_block_size : MAX_REPLACE_BLOCK_SIZE;
}

// Depends only on the tile position and the list of resolved blocks, so repeated passes agree on a
// tile. Reordering or extending that list can change the choice for tiles already converted.
const BlockData* EnemyData::replaceBlockFor(Vec2i tile) const {
  const auto& blocks = replace_blocks.datas;
  if (blocks.empty()) return nullptr;
  const int r = ProcGen::getRandom(1, int64_t(tile.x), int64_t(tile.y));  // never negative
  // With three blocks, a draw of 7 picks index 1. The empty check above keeps the remainder from
  // dividing by zero, and a block listed twice is picked about twice as often.
  return blocks[size_t(r) % blocks.size()];
}

// Only reports changes and applies none; the caller does that. The list runs row by row from the
// smallest y, and by rising x within a row.
std::vector<EnemyData::BlockChange> EnemyData::blockChangesAround(
    Vec2i center, const std::function<const BlockData*(Vec2i)>& blockAt) const {
  std::vector<BlockChange> out;
  if (replace_blocks.datas.empty() || !blockAt) return out;
  const int r = replaceRadius();
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // Squared distances avoid a root and keep the test exact. For radius 2, the offset (2, 0) is
      // in with 4 and (2, 1) is out with 5, leaving 13 tiles; radius 0 leaves just the centre.
      if (dx * dx + dy * dy > r * r) continue;
      const Vec2i tile{center.x + dx, center.y + dy};
      const BlockData* now = blockAt(tile);
      // Empty tiles stay empty, so the change never fills in air.
      if (!now) continue;
      const BlockData* chosen = replaceBlockFor(tile);
      // Must come before the collider test below: a chosen block without a collider would
      // otherwise be emptied on the next pass. It also lets the ground settle, as converted tiles
      // are no longer reported.
      if (now == chosen) continue;
      out.push_back({tile, now->collider ? chosen : nullptr});
    }
  return out;
}

}  // namespace game
