/*
 * Builds the run report as one JSON dictionary from named callables and writes it to disk.
 * addStandardSections registers callables that capture the App and the frame times by reference
 * and do no work until build() calls them, so the report shows the game as it is at that moment.
 * The world and entities sections read the enabled chunks through the tile map node held by
 * Globals and fall back to zero counts or an empty list when there is none. The App and the frame
 * times must therefore still exist when build() or write() runs.
 */
#include "game/app/RunReport.h"

#include "game/app/EnemyWiring.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/EnemyWiring.h"
#include "game/content/Record.h"
#include "game/hud/HudLayer.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/world/ChangedTiles.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace game {

using engine::Json;

void RunReport::addSection(const std::string& key, Section section) {
  // The search keeps keys unique, so build() never runs two sections for one key.
  for (auto& [k, s] : m_sections)
    if (k == key) {
      s = std::move(section);
      return;
    }
  m_sections.emplace_back(key, std::move(section));
}

bool RunReport::hasSection(const std::string& key) const {
  return std::any_of(m_sections.begin(), m_sections.end(), [&](const auto& e) { return e.first == key; });
}

Json RunReport::build() const {
  Json out = Json::object();
  // Calling an empty std::function would throw, so a key with an empty section gets a null value
  // instead.
  for (const auto& [key, section] : m_sections) out[key] = section ? section() : Json();
  return out;
}

bool RunReport::write(const std::string& path) const {
  if (!engine::files::writeAtomic(path, build().dump(2) + "\n")) {
    engine::Log::error("Report not written: " + path);
    return false;
  }
  engine::Log::info("Report written: " + path);
  return true;
}

double FrameTimes::percentile(double fraction) const {
  if (m_ms.empty()) return 0;
  std::vector<double> sorted = m_ms;
  std::sort(sorted.begin(), sorted.end());
  const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(sorted.size()));
  const size_t i = rank < 1 ? 0 : size_t(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

namespace {

Json vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

// Null when Globals holds no tile map or a node of another type; both sections below check for
// that.
TileMaps* tileMapsOf(App& app) { return dynamic_cast<TileMaps*>(app.globals().tilemaps.get()); }

Json worldSection(App& app) {
  Json w = Json::object();
  TileMaps* maps = tileMapsOf(app);
  TileMapChunks* chunks = maps ? maps->tilemapchunks() : nullptr;
  // Without a tile map the seed comes from Globals and the hash is that of an empty list, so the
  // section has the same keys either way.
  w["seed"] = maps ? maps->mapgenerator.SEED : app.globals().seed;
  w["enabled_chunks"] = chunks ? chunks->activechunks().size() : 0;
  const std::vector<ChangedTile> changed = chunks ? changedTiles(*chunks, maps->mapgenerator) : std::vector<ChangedTile>{};
  w["changed_tiles"] = changed.size();
  w["changed_tiles_hash"] = changedTilesHash(changed);
  return w;
}

Json entitiesSection(App& app) {
  Json list = Json::array();
  TileMaps* maps = tileMapsOf(app);
  TileMapChunks* chunks = maps ? maps->tilemapchunks() : nullptr;
  if (!chunks) return list;
  std::vector<std::pair<int, Json>> found;
  for (const auto& [coord, rec] : chunks->activechunks()) {
    if (!rec) continue;
    for (const auto& ref : rec->entities) {
      engine::Node* node = ref.get();
      // A chunk's reference can outlast its node, and a node queued for deletion is about to go,
      // so both are left out of the list.
      Entity* ent = node && !node->isQueuedForDeletion() ? asEntity(node) : nullptr;
      if (!ent) continue;
      Json e = Json::object();
      e["oid"] = ent->oid;
      e["system"] = ent->data ? ent->data->system : "";
      // The name falls back in steps: the record's pan, then the record's name when pan is empty,
      // then the node's own name when there is no record.
      e["name"] = ent->data ? (ent->data->pan.empty() ? ent->data->name : ent->data->pan) : node->name();
      auto* n2 = dynamic_cast<engine::Node2D*>(node);
      e["position"] = vec(n2 ? n2->globalPosition() : engine::Vec2{});
      // Entities without a HealthHolder get no "health" key at all, which tells them apart from
      // those at 0.
      if (auto* h = findOperation<HealthHolder>(node)) e["health"] = h->health();
      found.emplace_back(ent->oid, std::move(e));
    }
  }
  // By oid: the same world lists its entities alike whatever order chunks were enabled in.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [oid, e] : found) list.push_back(std::move(e));
  return list;
}

}  // namespace

// Items and stats that are not dictionaries become empty ones, so a reader of the report can look
// up keys without checking the type.
Json toJson(const PlayerSnapshot& p) {
  return Json{{"id", p.id},
              {"position", vec(p.position)},
              {"velocity", vec(p.velocity)},
              {"alive", p.alive},
              {"mode", p.mode},
              {"items", p.items.is_object() ? p.items : Json::object()},
              {"stats", p.stats.is_object() ? p.stats : Json::object()}};
}

Json toJson(const MachineSnapshot& m) {
  return Json{{"name", m.name},   {"position", Json::array({m.position.x, m.position.y})}, {"state", m.state},
              {"modules", m.modules}, {"duration", m.duration}};
}

void addStandardSections(RunReport& report, App& app, std::function<std::vector<PlayerSnapshot>()> players,
                         const FrameTimes& frameTimes) {
  report.addSection("scene", [&app] { return Json(app.tree().currentSceneName()); });
  report.addSection("frames", [&app] { return Json(app.loop().frameCount()); });
  // The callback is moved into the section and asked anew at each build; an empty callback gives
  // an empty list.
  report.addSection("players", [players = std::move(players)] {
    Json list = Json::array();
    if (players)
      for (const PlayerSnapshot& p : players()) list.push_back(toJson(p));
    return list;
  });
  report.addSection("world", [&app] { return worldSection(app); });
  report.addSection("entities", [&app] { return entitiesSection(app); });
  report.addSection("enemies", [&app] { return describeEnemies(app); });
  report.addSection("frame_ms", [&frameTimes] {
    return Json{{"p50", frameTimes.percentile(0.5)}, {"p99", frameTimes.percentile(0.99)}};
  });
  // The heads-up display of the running game; null outside a game.
  report.addSection("hud", [&app] {
    engine::Node* scene = app.tree().currentScene();
    // A missing scene, a missing child and a child of another type all end as a null pointer, and
    // so as a null section.
    auto* hud = scene ? dynamic_cast<HudLayer*>(scene->findChild("HudLayer")) : nullptr;
    return hud ? hud->describe() : Json();
  });
}

}  // namespace game
