/*
 * Turns an 8 by 8 grid of templates, plus machines and constructs on single tiles, into tile
 * blocks and entity build requests, and edits them by tile position. Painting and the one-cell
 * lookup find a cell by floor-dividing the tile by the template size, and the stamping itself is
 * left to the template. Entries whose link has no data yield neither blocks nor entities, so links
 * have to be resolved first; painting stores name and pointer together.
 */
#include "game/content/MasterTemplateData.h"

#include "game/content/ConstructData.h"
#include "game/content/MachineData.h"

#include <unordered_set>

#include "engine/core/Json.h"
#include "game/content/BiomeData.h"

namespace game {

namespace {

// Cells of a broken file outside the grid stay in the file but stamp nothing, so they never
// reach into a neighbouring master cell.
bool insideGrid(Vec2i cell) {
  return cell.x >= 0 && cell.y >= 0 && cell.x < MasterTemplateData::kSize && cell.y < MasterTemplateData::kSize;
}

}  // namespace

void MasterTemplateData::machineGenData::addEntity(Vec2 position, engine::Node& parent,
                                                   const EntityBuilder& build) const {
  if (!machine.data || machine.data->prefab.empty() || !build) return;  // no scene: no entity
  // The conf holds `broken` alone; the probability stays behind in this entry.
  build(parent, EntityBuildRequest{machine.data, position, getConf(), true});
}

void MasterTemplateData::constructGenData::addEntity(Vec2 position, engine::Node& parent,
                                                     const EntityBuilder& build) const {
  if (!construct.data || construct.data->prefab.empty() || !build) return;
  build(parent, EntityBuildRequest{construct.data, position, getConf(), false});
}

void MasterTemplateData::connectWith(const RecordLookup& find) { addBiomeConnectionsToBiomes(find); }

void MasterTemplateData::preSave() {
  // Copies each linked template's current pan into the stored name, so a template renamed since it
  // was linked is saved under its new name.
  for (auto& [k, c] : chunks) c.preSave();
}

void MasterTemplateData::addBiomeConnectionsToBiomes(const RecordLookup& find) {
  if (!find) return;
  for (const auto& name : biome_connections) {
    auto* biome = dynamic_cast<BiomeData*>(name.empty() ? nullptr : find("Biome", name));
    if (!biome) continue;
    // Compares by pan, not by address, and is rebuilt for each name, so a biome listed twice still
    // gets one entry.
    std::unordered_set<std::string> present;
    for (const auto* m : biome->template_datas)
      if (m) present.insert(m->pan);
    if (!present.count(pan)) biome->template_datas.push_back(this);
  }
}

void MasterTemplateData::getAllBlocks(Vec2i, int, TileBlocks& blocksOut, TileBlocks& backsOut,
                                      TileAlignments& alignmentsOut) const {
  // Cell (3, 2) starts at tile (24, 16). A cell without a resolved template leaves its tiles in
  // the maps as they were.
  for (const auto& [cell, c] : chunks)
    if (c.template_name.data && insideGrid(cell))
      c.template_name.data->getAllBlocks(cell * TemplateData::kSize, c.alignment, blocksOut, backsOut, alignmentsOut);
}

void MasterTemplateData::getBlocksInPos(Vec2i tilePos, TileBlocks& blocksOut, TileBlocks& backsOut,
                                        TileAlignments& alignmentsOut) const {
  // Floor division sends tile (-1, 5) to cell (-1, 0); truncation would give (0, 0), a valid cell.
  const Vec2i cell = tilePos.floorDiv(TemplateData::kSize);
  auto it = chunks.find(cell);
  if (it != chunks.end()) {
    if (it->second.template_name.data && insideGrid(cell))
      it->second.template_name.data->getAllBlocks(cell * TemplateData::kSize, it->second.alignment, blocksOut,
                                                  backsOut, alignmentsOut);
    return;
  }
  // A cell with no entry is written as explicit nulls, which overwrite blocks the caller's maps
  // still hold there. Tile (13, 21) gives cell (1, 2) and clears x 8 to 15, y 16 to 23.
  for (int y = 0; y < TemplateData::kSize; ++y)
    for (int x = 0; x < TemplateData::kSize; ++x) {
      const Vec2i key = cell * TemplateData::kSize + Vec2i{x, y};
      blocksOut[key] = nullptr;
      backsOut[key] = nullptr;
    }
}

std::string MasterTemplateData::setData(Vec2i tilePos, const Record* data, std::string_view variableName,
                                        int alignment, const Json& conf) {
  if (variableName.empty()) return {};
  const Vec2i cell = tilePos.floorDiv(TemplateData::kSize);
  if (!insideGrid(cell)) return {};
  if (variableName == "chunks") {
    auto* t = dynamic_cast<const TemplateData*>(data);
    if (data && !t) return {};  // not a template: nothing to paint
    auto it = chunks.find(cell);
    // Null data means erase. Returning here when there is no entry also guarantees that `it` is
    // valid for the erase below.
    if (!t && it == chunks.end()) return {};
    // The alignment is compared too, so the same template in another orientation counts as a
    // change.
    if (t && it != chunks.end() && it->second.template_name.data == t && it->second.alignment == alignment) return {};
    if (!t) {
      chunks.erase(it);
    } else {
      chunks[cell] = templateGenData{{t->pan, t}, alignment};
    }
    return "chunks";
  }
  const double prob = engine::json::get<double>(conf, "prob", 1.0);
  if (variableName == "machines") {
    // Null `data` erases the tile, while a record of another type leaves it alone; after the cast
    // both would look the same.
    auto* md = dynamic_cast<const MachineData*>(data);
    if (data && !md) return {};
    auto it = machines.find(tilePos);
    if (md && it != machines.end() && it->second.machine.data == md) return {};
    if (!md) {
      machines.erase(tilePos);
    } else {
      machineGenData m;
      m.machine = {data->pan, md};
      m.broken = engine::json::get<bool>(conf, "broken", false);
      m.probability = prob;
      machines[tilePos] = std::move(m);
    }
    return "machines";
  }
  if (variableName == "constructs") {
    auto* cd = dynamic_cast<const ConstructData*>(data);
    if (data && !cd) return {};
    auto it = constructs.find(tilePos);
    if (cd && it != constructs.end() && it->second.construct.data == cd) return {};
    if (!cd) {
      constructs.erase(tilePos);
    } else {
      constructGenData c;
      c.construct = {data->pan, cd};
      c.probability = prob;
      constructs[tilePos] = std::move(c);
    }
    return "constructs";
  }
  return {};
}

void MasterTemplateData::addEntities(engine::Node& parent, const EntityBuilder& build) const {
  constexpr float kTileSize = 8;  // TILESIZE
  // Tile (10, 3) lands at pixel (80, 24). Probability is not consulted here.
  for (const auto& [k, m] : machines) m.addEntity(Vec2(float(k.x) * kTileSize, float(k.y) * kTileSize), parent, build);
  for (const auto& [k, c] : constructs)
    c.addEntity(Vec2(float(k.x) * kTileSize, float(k.y) * kTileSize), parent, build);
}

engine::Image MasterTemplateData::getPrevewTexture() const {
  engine::Image img(kSize, kSize, engine::Rgba8{0, 0, 0, 255});
  // One pixel per template cell; an entry whose template is unresolved turns white too.
  for (const auto& [cell, c] : chunks) img.setPixel(cell.x, cell.y, engine::Rgba8{255, 255, 255, 255});
  return img;
}

}  // namespace game
