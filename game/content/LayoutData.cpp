/*
 * Places display signs and edits the plan of master cells. Painting goes through setData, which
 * turns a tile into a cell, then fills, replaces or removes its entry and reports whether anything
 * changed; masterTemplateAt reads the same map.
 */
#include "game/content/LayoutData.h"

#include "game/content/BiomeData.h"

namespace game {

void LayoutData::preSave() {
  for (auto& [cell, e] : master_chunks) e.preSave();
}

void LayoutData::setup(bool authority, const CreateEntity& createEntity) const {
  if (!authority || !createEntity) return;
  for (const auto& l : locations)
    if (l.display.data) createEntity(*l.display.data, l.location, Json::object(), -1);
}

void LayoutData::addToWorld(WorldPreview& tilemaps) {
  tilemaps.setSingleBiome(nullptr);
  tilemaps.setLayout(this);
}

std::string LayoutData::setData(Vec2i tilePos, const Record* data, std::string_view variableName, int,
                                const Json&) {
  if (variableName != "master_chunks") return {};
  // The cast gives null both for no data and for a record of another kind. The next line rejects
  // the second case, so from there on a null m means erase.
  auto* m = dynamic_cast<const MasterTemplateData*>(data);
  if (data && !m) return {};
  // Floor division keeps negative tiles in their own cells: tile (-1, 70) falls in cell (-1, 1),
  // where truncation would give (0, 1).
  const Vec2i cell = tilePos.floorDiv(kCellTiles);
  auto it = master_chunks.find(cell);
  if (!m && it == master_chunks.end()) return {};
  if (m && it != master_chunks.end() && it->second.template_name.data == m) return {};
  if (!m) {
    master_chunks.erase(it);
    ereased.push_back(cell);
  } else {
    master_chunks[cell] = layoutData{{m->pan, m}};
  }
  return "master_chunks";
}

const MasterTemplateData* LayoutData::masterTemplateAt(Vec2i cell, bool* found) const {
  auto it = master_chunks.find(cell);
  // Tells an unplanned cell from a planned one whose template did not resolve, since both return
  // null.
  if (found) *found = it != master_chunks.end();
  return it == master_chunks.end() ? nullptr : it->second.template_name.data;
}

}  // namespace game
