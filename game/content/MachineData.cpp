#include "game/content/MachineData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/DisplayData.h"
#include "game/content/ImageData.h"
#include "game/content/ModuleData.h"
#include "game/content/SoundData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"

namespace game {

void MachineData::statRequirementData::connectWith(const RecordLookup& find) {
  stat_data = dynamic_cast<const stateData*>(linked(find, "Stat", stat));
}

bool MachineData::statRequirementData::passes(double value) const {
  if (type == "<=") return value <= double(count);
  if (type == "==") return value == double(count);
  return value >= double(count);  // ">=", also what postLoad turns an unknown test into
}

void MachineData::slotData::connectWith(const RecordLookup& find) {
  module_data = dynamic_cast<ModuleData*>(linked(find, "Module", mode));
}

void MachineData::postLoad() {
  prefab = std::string(kPrefab);
  for (auto& r : stat_requirements) {
    if (statRequirementData::knownType(r.type)) continue;
    // An unknown comparison would decide nothing sensible; use the default test.
    engine::Log::warn("Machine \"" + pan + "\": stat requirement on \"" + r.stat + "\" has the unknown test \"" +
                      r.type + "\"; using \">=\"");
    r.type = ">=";
  }
}

void MachineData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  auto img = [&](const std::string& n) { return dynamic_cast<ImageData*>(get("Image", n)); };
  image_data = img(image);
  broken_image_data = img(broken_image);
  inactive_image_data = img(inactive_image);
  deactivate_image_data = img(deactivate_image);
  completed_image_data = img(completed_image);
  anim_idle_image_data = img(anim_idle_image);
  anim_running_image_data = img(anim_running_image);
  anim_broken_image_data = img(anim_broken_image);

  display_datas.clear();
  for (const std::string& d : displays)
    if (auto* r = dynamic_cast<DisplayData*>(get("Display", d))) display_datas.push_back(r);
  trade_data = dynamic_cast<TradeData*>(get("Trade", trade));
  repair_trade_data = dynamic_cast<TradeData*>(get("Trade", repair_trade));
  trade_datas.clear();
  for (const std::string& t : trades)
    if (auto* r = dynamic_cast<TradeData*>(get("Trade", t))) trade_datas.push_back(r);
  task_datas.clear();
  for (const std::string& t : tasks)
    if (auto* r = dynamic_cast<TaskData*>(get("Task", t))) task_datas.push_back(r);
  loop_sound_data = dynamic_cast<SoundData*>(get("Sound", loop_sound));
  ringing_sound_data = dynamic_cast<SoundData*>(get("Sound", ringing_sound));

  // Rebuilt from scratch so a reconnect never keeps the animations of an old image.
  animated_spriteframes = engine::SpriteFrames{};
  for (const ImageData* a : {anim_idle_image_data, anim_running_image_data, anim_broken_image_data})
    if (a) a->addSpriteFrames(animated_spriteframes);

  for (auto& r : stat_requirements) r.connectWith(find);
  for (auto& s : slots) s.connectWith(find);
  subobject = subobject_path;
}

void MachineData::connectData(Collections& c) { connectWith(lookupIn(c, *this)); }

Json MachineData::getEditorInfo() {
  return Json{{"showPainter", true}, {"showPreview", true}, {"markers", Json::array({"blink_pos"})}};
}

Json MachineData::fieldEditor(std::string_view field) {
  if (field == "blink_pos") return Json{{"marker", Json::array({0, 0})}};
  return Record::fieldEditor(field);
}

Json MachineData::get_tooltips() {
  return Json{{"output_preview", "If toggled, it displays the output resource on the machine."}};
}

engine::TextureRegion MachineData::getPrevewTexture() const {
  return image_data ? image_data->getPreviewRegion() : engine::TextureRegion{};
}

std::string MachineData::meets_requirements(const StatReader& playerStats) const {
  if (!playerStats) return {};
  for (const auto& r : stat_requirements) {
    if (!r.stat_data) continue;
    const std::optional<double> value = playerStats(*r.stat_data);
    if (!value) continue;
    if (!r.passes(*value)) return r.text;
  }
  return {};
}

Vec2i MachineData::colliderHalfExtents(bool preview) const {
  // Bounded so a wild size from a file still gives whole numbers.
  constexpr double kMax = 1 << 20;
  const double w = std::clamp(double(collider_size.x) + (preview ? 8.0 : 0.0), 0.0, kMax);
  const double h = std::clamp(double(collider_size.y), 0.0, kMax);
  return {int(w / 2), int(h / 2)};
}

}  // namespace game
