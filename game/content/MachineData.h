#pragma once
// A machine that stands in the world: a booth, crafting or research station, store, pump
// or drill. The record holds its looks, the trades and jobs it offers, the stat conditions
// a player must meet to use it, its module slots and its fuel; the machine entity reads
// all of it when it is set up.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct DisplayData;
struct ImageData;
struct ModuleData;
struct SoundData;
struct TaskData;
struct TradeData;
struct stateData;

struct MachineData : RecordT<MachineData> {
  static constexpr std::string_view kSystem = "Machine";
  // Every machine is built from the one machine scene; the record tells it what to be.
  static constexpr std::string_view kPrefab = "machine";

  // A condition on one of the player's stats.
  struct statRequirementData {
    Link<const stateData> stat;
    int count = 1;
    std::string text = "Out of order";  // translation key shown when the condition fails
    std::string type = ">=";

    template <class V>
    void fields(V& v) {
      v.field("stat", stat, Hint::link("Stat"));
      v.field("count", count);
      v.field("text", text);
      v.field("type", type, Hint::choice({"<=", ">=", "=="}));
    }
    // Whether a player whose stat has `value` meets the condition.
    bool passes(double value) const;
    static bool knownType(std::string_view t) { return t == "<=" || t == ">=" || t == "=="; }
  };

  // A module slot; a non-empty mode starts the slot with the module record of that name.
  // The mode is offered as a choice rather than declared as a link, so the machine links
  // it itself.
  struct slotData {
    Vec2 pos;  // x below 0: mirrored
    std::string mode;
    ModuleData* module_data = nullptr;  // the pre-fitted module, or none

    template <class V>
    void fields(V& v) {
      v.field("pos", pos);
      v.field("mode", mode, Hint::choice({"", "speed", "drone", "power", "fuel"}));
    }
    void connectWith(const RecordLookup& find);
    bool mirrored() const { return pos.x < 0; }
  };

  using type_stat_requirements = statRequirementData;
  using type_slots = slotData;

  std::string category;
  std::string title;
  std::string description;
  std::string mode;
  Link<ImageData> image;
  Link<ImageData> broken_image;
  Link<ImageData> inactive_image;
  Link<ImageData> deactivate_image;
  Link<ImageData> completed_image;
  Link<ImageData> anim_idle_image;
  Link<ImageData> anim_running_image;
  Link<ImageData> anim_broken_image;
  std::string subobject_path;
  LinkList<DisplayData> displays;
  bool output_preview = false;
  Link<TradeData> trade;
  Link<TradeData> repair_trade{"null"};  // names no record: no repair
  LinkList<TradeData> trades;
  LinkList<TaskData> tasks;
  Link<SoundData> loop_sound;
  Link<SoundData> ringing_sound;
  std::vector<statRequirementData> stat_requirements;
  std::vector<slotData> slots;
  Vec2 blink_pos;  // (0, 0): no blinking light
  Vec2 output_preview_pos{-1, -22};
  Vec2 collider_size{12, 34};
  Vec2 icon{-1, -1};  // cell on the small-icon sheet; (-1, -1): none
  bool hovering = false;
  int fuel_max = 200;
  bool trade_once = false;

  // Working members.
  std::string prefab{kPrefab};
  std::string subobject;  // the extra moving part's scene, set by connectData; empty: none
  // The idle, running and broken animations, each named after its image's `pan`.
  engine::SpriteFrames animated_spriteframes;

  template <class V>
  void fields(V& v) {
    v.field("category", category);
    v.field("title", title);
    v.field("description", description);
    v.field("mode", mode, Hint::choice({"", "construct", "research", "store", "set_home", "store_tool", "store_armor", "pump"}));
    v.field("image", image, Hint::link("Image"));
    v.field("broken_image", broken_image, Hint::link("Image"));
    v.field("inactive_image", inactive_image, Hint::link("Image"));
    v.field("deactivate_image", deactivate_image, Hint::link("Image"));
    v.field("completed_image", completed_image, Hint::link("Image"));
    v.field("anim_idle_image", anim_idle_image, Hint::link("Image"));
    v.field("anim_running_image", anim_running_image, Hint::link("Image"));
    v.field("anim_broken_image", anim_broken_image, Hint::link("Image"));
    v.field("subobject_path", subobject_path);
    v.field("displays", displays, Hint::link("Display"));
    v.field("output_preview", output_preview);
    v.field("trade", trade, Hint::link("Trade"));
    v.field("repair_trade", repair_trade, Hint::link("Trade"));
    v.field("trades", trades, Hint::link("Trade"));
    v.field("tasks", tasks, Hint::link("Task"));
    v.field("loop_sound", loop_sound, Hint::link("Sound"));
    v.field("ringing_sound", ringing_sound, Hint::link("Sound"));
    v.field("stat_requirements", stat_requirements);
    v.field("slots", slots);
    v.field("blink_pos", blink_pos);
    v.field("output_preview_pos", output_preview_pos);
    v.field("collider_size", collider_size);
    v.field("icon", icon);
    v.field("hovering", hovering);
    v.field("fuel_max", fuel_max);
    v.field("trade_once", trade_once);
  }

  void postLoad() override;
  // The slots' modules, the animations and the extra part's scene.
  void connectWith(const RecordLookup& find) override;
  Json getEditorInfo() override;
  Json fieldEditor(std::string_view field) override;
  Json get_tooltips() override;
  std::string getDisplayName() override { return displayNameOf(name); }

  // The icon cut from `image` (at most 19 x 20 pixels, preview offset honoured); empty
  // without a resolved image or its sheet.
  engine::TextureRegion getPrevewTexture() const;

  // A player's stat values: the value of a stat the player holds, nothing for one it lacks.
  using StatReader = std::function<std::optional<double>(const stateData&)>;
  // The text of the first requirement, in list order, that the player fails; empty when
  // all are met or there is no player (an empty reader). Requirements on unknown stats and
  // on stats the player does not hold are skipped.
  std::string meets_requirements(const StatReader& playerStats) const;

  // The heading players see: the title, or the capitalised name without one.
  std::string displayTitle() const { return title.empty() ? displayNameOf(name) : title; }
  // Half extents of the entry area standing on the origin (whole parts of the halves, never
  // negative); previews use an area 8 pixels wider.
  Vec2i colliderHalfExtents(bool preview = false) const;
  bool hasBlinkLight() const { return blink_pos != Vec2{}; }
  bool hasIcon() const { return icon.x >= 0 && icon.y >= 0; }
  // A machine with an extra moving part runs on fuel.
  bool runsOnFuel() const { return !subobject_path.empty(); }
  // The fuel capacity as a divisor: at least 1 whatever the file says.
  int fuelCapacity() const { return fuel_max < 1 ? 1 : fuel_max; }
  bool hasTradesPanel() const { return !trades.datas.empty(); }
  // Every non-empty mode, like a trade, makes the machine react to a player entering it; so
  // do jobs, whose sign shows while the player stands in it.
  bool reactsToEntering() const { return trade.data != nullptr || !mode.empty() || !tasks.datas.empty(); }
  bool isPump() const { return mode == "pump"; }
  bool isResearch() const { return mode == "research"; }
  // "store", "store_tool" and "store_armor" keep goods; the last two ignore module filters.
  bool isStore() const { return mode == "store" || mode == "store_tool" || mode == "store_armor"; }
  bool slotsIgnoreFilters() const { return mode == "store_tool" || mode == "store_armor"; }
};

}  // namespace game
