#include "game/content/LayoutData.h"

#include "game/content/BiomeData.h"

namespace game {

void LayoutData::layoutData::connectWith(const RecordLookup& find) {
  if (!find || template_name.empty()) return;
  if (auto* m = dynamic_cast<const MasterTemplateData*>(find("MasterTemplate", template_name))) masterTemplate = m;
}

void LayoutData::connectWith(const RecordLookup& find) {
  for (auto& l : locations) l.connectWith(find);
  for (auto& [cell, e] : master_chunks) e.connectWith(find);
}

void LayoutData::preSave() {
  for (auto& [cell, e] : master_chunks) e.preSave();
}

void LayoutData::setup(bool authority, const CreateEntity& createEntity) const {
  if (!authority || !createEntity) return;
  for (const auto& l : locations)
    if (l.display_data) createEntity(*l.display_data, l.location, Json::object(), -1);
}

void LayoutData::addToWorld(WorldPreview& tilemaps) {
  tilemaps.setSingleBiome(nullptr);
  tilemaps.setLayout(this);
}

std::string LayoutData::setData(Vec2i tilePos, const Record* data, std::string_view variableName, int,
                                const Json&) {
  if (variableName != "master_chunks") return {};
  auto* m = dynamic_cast<const MasterTemplateData*>(data);
  if (data && !m) return {};
  const Vec2i cell = tilePos.floorDiv(kCellTiles);
  auto it = master_chunks.find(cell);
  if (!m && it == master_chunks.end()) return {};
  if (m && it != master_chunks.end() && it->second.masterTemplate == m) return {};
  if (!m) {
    master_chunks.erase(it);
    ereased.push_back(cell);
  } else {
    layoutData e;
    e.template_name = m->pan;
    e.masterTemplate = m;
    master_chunks[cell] = std::move(e);
  }
  return "master_chunks";
}

const MasterTemplateData* LayoutData::masterTemplateAt(Vec2i cell, bool* found) const {
  auto it = master_chunks.find(cell);
  if (found) *found = it != master_chunks.end();
  return it == master_chunks.end() ? nullptr : it->second.masterTemplate;
}

}  // namespace game
