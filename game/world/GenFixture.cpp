/*
 * Turns one JSON dictionary into linked content records and the GenContent view that generation
 * reads. loadText fills the records first, then numbers pictures and blocks, and links last, when
 * the names can be found. m_records owns the records and the view holds bare pointers to them, so
 * a reload replaces both.
 */
#include "game/world/GenFixture.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/BiomeData.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/EnemyData.h"
#include "game/content/MachineData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/TemplateData.h"

namespace game {

namespace {

template <class T>
std::unique_ptr<Record> makeRecord() {
  return std::make_unique<T>();
}

std::unique_ptr<Record> makeFor(const std::string& system) {
  if (system == "Block") return makeRecord<BlockData>();
  if (system == "Template") return makeRecord<TemplateData>();
  if (system == "MasterTemplate") return makeRecord<MasterTemplateData>();
  if (system == "Biome") return makeRecord<BiomeData>();
  if (system == "Enemy") return makeRecord<EnemyData>();
  if (system == "Machine") return makeRecord<MachineData>();
  if (system == "Construct") return makeRecord<ConstructData>();
  return nullptr;
}

}  // namespace

Record* GenFixture::find(std::string_view system, std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& [key, r] : m_records)
    if (r->system == system && r->pan == name) return r.get();
  return nullptr;
}

bool GenFixture::load(const std::string& file) {
  auto text = engine::files::readText(file);
  if (!text) {
    engine::Log::warn("Generation fixture: cannot read " + file);
    return false;
  }
  return loadText(*text);
}

bool GenFixture::loadText(const std::string& text) {
  auto all = engine::json::parse(text);
  if (!all || !all->is_object()) {
    engine::Log::warn("Generation fixture: not a dictionary of systems");
    return false;
  }
  // Reached only after the text has parsed, so a failed load keeps the earlier records and view.
  m_records.clear();
  for (auto sys = all->begin(); sys != all->end(); ++sys) {
    if (!sys->is_object()) continue;
    for (auto it = sys->begin(); it != sys->end(); ++it) {
      auto r = makeFor(sys.key());
      if (!r) {
        engine::Log::warn("Generation fixture: unknown system \"" + sys.key() + "\"");
        // Leaves just this system: its other entries are skipped with a single warning, and
        // loading goes on with the next.
        break;
      }
      r->name = r->pan = it.key();
      r->readFields(it.value());
      r->postLoad();
      m_records.emplace_back(sys.key() + "/" + it.key(), std::move(r));
    }
  }
  // The lookup captures this fixture and a copy stays in m_content, so the fixture must keep its
  // address while the view is in use.
  const RecordLookup find = lookup();
  std::vector<BlockData*> open, solid;
  for (auto& [k, r] : m_records)
    if (auto* b = dynamic_cast<BlockData*>(r.get())) (b->collider ? solid : open).push_back(b);
  // Open blocks take picture ids first: if they have two tiles in all, those get 2 and 3, and the
  // first solid tile gets 4.
  int picture = 2;  // 0 and 1: the plain back walls
  for (auto* list : {&open, &solid})
    for (BlockData* b : *list)
      for (auto& t : b->tiles) t.id = picture++;
  m_content = GenContent{};
  int id = 0;
  for (BlockData* b : open) {
    b->id = id;
    m_content.blocksbyid[id++] = b;
  }
  // The default tile takes an id, but no block is stored under it. With three open and two solid
  // blocks, open ones get 0 to 2, the default 3, solid ones 4 and 5.
  m_content.defaultTile = m_content.firstSolidTileId = id++;
  for (BlockData* b : solid) {
    b->id = id;
    m_content.blocksbyid[id++] = b;
  }
  m_content.backTile1 = 0;
  m_content.backTile2 = 1;
  for (auto& [k, r] : m_records) {
    if (auto* b = dynamic_cast<BlockData*>(r.get())) b->connect(find);
    if (auto* t = dynamic_cast<TemplateData*>(r.get())) t->connect(find);
  }
  for (auto& [k, r] : m_records)
    if (auto* m = dynamic_cast<MasterTemplateData*>(r.get())) m->connect(find);
  // Biomes connect last, after blocks, templates and master templates have been linked.
  for (auto& [k, r] : m_records)
    if (auto* b = dynamic_cast<BiomeData*>(r.get())) {
      b->connect(find);
      b->postConnectWith(find);
      m_content.biomes.push_back(b);
    } else if (dynamic_cast<MasterTemplateData*>(r.get())) {
      m_content.hasMasterTemplates = true;
    }
  m_content.find = find;
  return true;
}

}  // namespace game
