/*
 * Prepares a machine record for use and answers questions about it. postLoad replaces unknown stat
 * tests; connectWith, which needs the image links already resolved, gathers the animations and
 * fits the slot modules. Later, meets_requirements checks a player's stats through passes, and
 * colliderHalfExtents reduces the collider size to whole pixels.
 */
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

bool MachineData::statRequirementData::passes(double value) const {
  if (type == "<=") return value <= double(count);
  // An exact comparison with a whole number: for count 2, a stat of 2.5 fails here but passes
  // ">=".
  if (type == "==") return value == double(count);
  return value >= double(count);  // ">=", also what postLoad turns an unknown test into
}

void MachineData::slotData::connectWith(const RecordLookup& find) {
  // The cast gives null when the record found is not a module, and the slot then starts without
  // one.
  module_data = dynamic_cast<ModuleData*>(linked(find, "Module", mode));
}

void MachineData::postLoad() {
  prefab = std::string(kPrefab);
  for (auto& r : stat_requirements) {
    if (statRequirementData::knownType(r.type)) continue;
    // An unknown comparison would decide nothing sensible; use the default test.
    engine::Log::warn("Machine \"" + pan + "\": stat requirement on \"" + r.stat.name + "\" has the unknown test \"" +
                      r.type + "\"; using \">=\"");
    r.type = ">=";
  }
}

void MachineData::connectWith(const RecordLookup& find) {
  // Rebuilt from scratch so a reconnect never keeps the animations of an old image.
  animated_spriteframes = engine::SpriteFrames{};
  // The order matters when two images share an animation name: the first one added keeps it, so
  // idle wins over running and running over broken.
  for (const ImageData* a : {anim_idle_image.data, anim_running_image.data, anim_broken_image.data})
    if (a) a->addSpriteFrames(animated_spriteframes);

  for (auto& s : slots) s.connectWith(find);
  subobject = subobject_path;
}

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
  return image.data ? image.data->getPreviewRegion() : engine::TextureRegion{};
}

std::string MachineData::meets_requirements(const StatReader& playerStats) const {
  if (!playerStats) return {};
  for (const auto& r : stat_requirements) {
    if (!r.stat.data) continue;
    const std::optional<double> value = playerStats(*r.stat.data);
    if (!value) continue;
    // The caller sees only this text, so a requirement needs a non-empty one for its failure to be
    // noticed.
    if (!r.passes(*value)) return r.text;
  }
  return {};
}

Vec2i MachineData::colliderHalfExtents(bool preview) const {
  // Bounded so a wild size from a file still gives whole numbers.
  constexpr double kMax = 1 << 20;
  // The extra 8 is added to the full width before halving: the default 12 gives a half extent of
  // 6, or 10 in a preview. An odd width of 13 also gives 6.
  const double w = std::clamp(double(collider_size.x) + (preview ? 8.0 : 0.0), 0.0, kMax);
  const double h = std::clamp(double(collider_size.y), 0.0, kMax);
  return {int(w / 2), int(h / 2)};
}

}  // namespace game
