#pragma once
// A piece of guidance the player works through: a list of steps shown as cards on the task
// bar, the rewards handed out when it is done, the task that follows, and the heads-up
// display effects it switches on while current. Machines offer tasks as jobs and space
// ports turn them into timed delivery missions.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct AchievementData;
struct DisplayData;
struct EquipmentData;
struct ImageData;
struct MasterTemplateData;
struct TradeData;
struct stateData;
class TradePlayer;

// One step of a task; which fields matter depends on the kind of step (collect a block,
// own an equipment, build a trade's output, reach a stat).
struct subTaskData {
  std::string text;  // translation key of the card's label
  Link<const BlockData> block;
  Link<EquipmentData> equipment;
  Link<TradeData> trade;
  Link<const stateData> stat;
  Link<ImageData> image2;
  int count = 0;
  Vec2 position;  // (0, 0): no marker
  Link<MasterTemplateData> location;
  int radius = 0;
  bool take_away = false;
  bool inverse = false;
  int completion_stat_val = 0;

  template <class V>
  void fields(V& v) {
    v.field("text", text);
    v.field("block", block, Hint::link("Block"));
    v.field("equipment", equipment, Hint::link("Equipment"));
    v.field("trade", trade, Hint::link("Trade"));
    v.field("stat", stat, Hint::link("Stat"));
    v.field("image2", image2, Hint::link("Image"));
    v.field("count", count);
    v.field("position", position);
    v.field("location", location, Hint::link("MasterTemplate"));
    v.field("radius", radius);
    v.field("take_away", take_away);
    v.field("inverse", inverse);
    v.field("completion_stat_val", completion_stat_val);
  }

  // The card's second picture: the step's image, else the stat's icon, else none.
  engine::TextureRegion getPrevewTexture() const;
  bool hasMarker() const { return position != Vec2{}; }
  // The step is done: a collecting step with `take_away` takes its count of the block
  // from the player (through the player's onAddItem). Nothing for a null player.
  void complete(TradePlayer* player) const;
};

struct TaskData : RecordT<TaskData> {
  static constexpr std::string_view kSystem = "Task";
  // The heads-up display effects a task may name.
  static inline const std::vector<std::string> kAnimations = {
      "", "hide_center", "hide_inv", "hide_map", "move_inv", "blink_inv", "hide_tut", "complete_achievement"};
  // What a delivery mission without a time limit shows (99:59:59).
  static constexpr int kNoTimeLimitSeconds = 359999;

  using type_subtasks = subTaskData;
  using type_reward_table = BlockData::dropTableData;

  std::vector<subTaskData> subtasks;
  Link<TaskData> next_task;
  int duration = -1;  // seconds; 0 or less: no time limit
  std::vector<BlockData::dropTableData> reward_table;
  Link<DisplayData> display;
  std::string title;  // empty hides the heading
  Link<AchievementData> achievement;
  std::string animation_1;
  std::string animation_2;
  std::string animate_card;  // an achievement's package-aware name

  template <class V>
  void fields(V& v) {
    v.field("subtasks", subtasks);
    v.field("next_task", next_task, Hint::link("Task"));
    v.field("duration", duration);
    v.field("reward_table", reward_table);
    v.field("display", display, Hint::link("Display"));
    v.field("title", title);
    v.field("achievement", achievement, Hint::link("Achievement"));
    v.field("animation_1", animation_1, Hint::choice(kAnimations));
    v.field("animation_2", animation_2, Hint::choice(kAnimations));
    v.field("animate_card", animate_card);
  }

  // Either effect field may name an effect; naming it twice still acts once.
  bool hasAnimation(std::string_view effect) const {
    return !effect.empty() && (animation_1 == effect || animation_2 == effect);
  }
  // The distinct effects named, in field order.
  std::vector<std::string> animations() const;
  bool hasTimeLimit() const { return duration > 0; }
  // The seconds a delivery mission made from this task shows.
  int missionSeconds() const { return hasTimeLimit() ? duration : kNoTimeLimitSeconds; }
  bool endsChain() const { return next_task.data == nullptr; }
};

}  // namespace game
