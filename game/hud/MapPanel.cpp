/*
 * Draws a map of the chunks around the local player, one pixel per tile at zoom 1. showMap gathers
 * the special blocks and the player markers, centres the map and sets distance to 0; process then
 * draws one square ring of chunks per frame while visible, going outward until a ring has no
 * existing chunk. Everything on the map hangs under m_location, so panning moves that one node.
 * clearMap has to come before a repeated showMap, which empties the marker list but does not free
 * the old nodes.
 */
#include "game/hud/MapPanel.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "game/entities/MapIcon.h"
#include "game/hud/HudNodes.h"
#include "game/player/BackPack.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/TileContent.h"

namespace game {

using namespace chunkcoords;

using engine::Vec2;
using engine::Vec2i;

MapPanel::MapPanel(const HudContext& ctx) : engine::Control("MapPanel"), m_ctx(ctx) {
  setAnchorsPreset(engine::AnchorPreset::FullRect);
  setMouseFilter(engine::MouseFilter::Ignore);
  setClipsContents(true);
  m_location = makeChild<engine::Control>("MapLocation");
  m_location->setMouseFilter(engine::MouseFilter::Ignore);
  m_tiles = m_location->makeChild<engine::Control>("Tiles");
  m_tiles->setMouseFilter(engine::MouseFilter::Ignore);
  m_markers = m_location->makeChild<engine::Control>("Markers");
  m_markers->setMouseFilter(engine::MouseFilter::Ignore);
  m_players = m_location->makeChild<engine::Control>("Players");
  m_players->setMouseFilter(engine::MouseFilter::Ignore);
  m_zoom = makeChild<engine::Button>("ZoomButton", "HUD_ZOOM");
  m_zoom->setToggleMode(true);
  m_zoom->setRect({{6, 6}, {36, 14}});
  zoom = m_zoom->isPressed() ? 2 : 1;
  m_zoom->onToggled.connect(this, [this](bool pressed) {
    zoom = pressed ? 2 : 1;
    clearMap();
    showMap();
  });
}

void MapPanel::clearMap() {
  hud::freeChildren(m_tiles);
  hud::freeChildren(m_markers);
  hud::freeChildren(m_players);
  markers.clear();
  distance = -1;
}

// Each pass adds one cell per side, and each side leaves out one of its corners, so no cell comes
// twice: d = 1 gives 8 cells, d = 2 gives 16.
std::vector<Vec2i> MapPanel::ring(int d) {
  if (d <= 0) return {{0, 0}};
  std::vector<Vec2i> out;
  out.reserve(size_t(8 * d));
  for (int i = -d; i <= d - 1; ++i) {
    out.push_back({i, -d});
    out.push_back({i + 1, d});
    out.push_back({-d, i + 1});
    out.push_back({d, i});
  }
  return out;
}

// Floors to whole tiles before scaling, so markers sit on the tile grid: tile 5 lands at 10 with
// zoom 2. The offset is added afterwards and is not zoomed.
Vec2 MapPanel::markerPos(Vec2 p, Vec2 offset) const {
  return Vec2{std::floor(p.x / TILESIZE) * float(zoom), std::floor(p.y / TILESIZE) * float(zoom)} + offset;
}

engine::Control* MapPanel::addMarker(engine::Control* layer, const engine::TextureRegion& tex, Vec2 worldPos,
                                     Vec2 offset) {
  if (!tex) return nullptr;
  auto* m = layer->makeChild<engine::TextureRect>("Marker", tex);
  m->setStretchMode(engine::StretchMode::Keep);
  m->setMouseFilter(engine::MouseFilter::Ignore);
  const engine::Rect2i b = tex.bounds();
  m->setSize({float(b.size.x), float(b.size.y)});
  m->setPosition(markerPos(worldPos, offset));
  return m;
}

void MapPanel::showMap() {
  m_world = m_ctx.mapWorld ? m_ctx.mapWorld() : nullptr;
  // Without a ready world, distance keeps its value, so after clearMap nothing is drawn until
  // showMap is called again.
  if (!m_world || !m_world->ready()) return;
  specialBlocks.clear();
  if (m_ctx.collections)
    for (auto [key, r] : *m_ctx.collections->blocks)
      if (auto* b = dynamic_cast<const BlockData*>(r); b && (b->category == "ore" || b->category == "loot"))
        specialBlocks[b->id] = b;
  m_sheet = m_ctx.find<SheetData>("dynamic_tiles");
  markers.clear();
  distance = 0;
  engine::Node2D* local = m_ctx.localPlayer();
  const Vec2 pos = local ? local->globalPosition() : Vec2{};
  // Floor rather than a plain cast, which would turn -0.5 into chunk 0 instead of -1.
  player_chunk = {int(std::floor(pos.x / TILESIZE / CHUNKSIZE)), int(std::floor(pos.y / TILESIZE / CHUNKSIZE))};
  // The chunk pictures are scaled as a whole; markers live outside this node and keep their size.
  m_tiles->setScale({float(zoom), float(zoom)});
  const Vec2 offset{-3, -4};
  if (local) {
    // The markers of the local player and the bags are not put in the follow list, so they stay
    // where they were when the map was shown.
    if (m_sheet) addMarker(m_players, m_sheet->getTileAtlas({1, 11}), pos, offset);
    if (auto* p = dynamic_cast<Player*>(local))
      for (const auto& bag : p->backPacks)
        if (BackPack* b = bag.get()) addMarker(m_players, m_ctx.image("direction_bag"), b->globalPosition(), offset);
  }
  if (m_ctx.globals)
    for (const auto& [id, ref] : m_ctx.globals->players) {
      engine::Node2D* other = ref.get();
      if (!other || other == local) continue;
      if (auto* m = addMarker(m_players, m_ctx.image("direction_player"), other->globalPosition(), offset))
        markers.push_back({ref, engine::Ref<engine::Control>(m), offset});
    }
  const Vec2 half = (tree() ? tree()->viewportSize() : Vec2{640, 360}) * 0.5f;
  // Brings the player's own tile to the middle: tile 100 at zoom 2 in a view 640 wide gives -200 +
  // 320 = 120, and the tile then lands at 120 + 200 = 320.
  m_location->setPosition(Vec2{-pos.x / TILESIZE * float(zoom), -pos.y / TILESIZE * float(zoom)} + half);
}

engine::Image MapPanel::chunkPicture(const MapChunk& c, int firstSolid) const {
  engine::Image img(MapChunk::SIZE, MapChunk::SIZE, engine::Rgba8{0, 0, 0, 0});
  const engine::Color base = c.biomeColor ? *c.biomeColor : NO_BIOME_COLOR;
  const engine::Color darker{base.r * 0.8f, base.g * 0.8f, base.b * 0.8f, base.a};
  for (int y = 0; y < MapChunk::SIZE; ++y)
    for (int x = 0; x < MapChunk::SIZE; ++x) {
      // Dark tiles stay transparent. For the others the later tests override the earlier ones, so
      // an ore or loot colour wins over the solid one.
      if (c.isDark(x, y)) continue;
      const int id = c.id(x, y);
      engine::Color col = darker;
      if (isSolidTileId(id, firstSolid)) col = base;
      if (id < 0) col = {0, 0, 0, 1};
      if (auto it = specialBlocks.find(id); it != specialBlocks.end())
        col = it->second->category == "ore" ? ORE_COLOR : LOOT_COLOR;
      img.setPixel(x, y, col);
    }
  return img;
}

void MapPanel::drawChunk(Vec2i coord) {
  std::optional<MapChunk> c = m_world->chunk(coord);
  if (!c || !c->generated || c->darkCount >= 16) return;
  auto tex = engine::Texture::make(chunkPicture(*c, m_world->firstSolidTileId()));
  auto* pic = m_tiles->makeChild<engine::TextureRect>("Chunk", engine::TextureRegion::whole(tex));
  pic->setMouseFilter(engine::MouseFilter::Ignore);
  // Placed in tile units, as the parent's scale applies the zoom.
  pic->setRect({{float(coord.x * MapChunk::SIZE), float(coord.y * MapChunk::SIZE)}, {16, 16}});
  if (!m_sheet) return;
  for (const auto& ref : c->entities) {
    auto* node = dynamic_cast<engine::Node2D*>(ref.get());
    auto* icon = dynamic_cast<MapIcon*>(ref.get());
    if (!node || !icon) continue;
    const Vec2 p = node->globalPosition();
    const int tx = int(std::floor(p.x / TILESIZE - coord.x * CHUNKSIZE)), ty = int(std::floor(p.y / TILESIZE - coord.y * CHUNKSIZE));
    // Hides icons on dark tiles. An entity standing outside this chunk is not tested, as the
    // chunk's data does not cover its tile.
    if (tx >= 0 && ty >= 0 && tx < CHUNKSIZE && ty < CHUNKSIZE && c->isDark(tx, ty)) continue;
    const Vec2 cell = icon->getIconCoords();
    if (cell.x < 0) continue;
    if (auto* m = addMarker(m_markers, m_sheet->getTileAtlas(cell), p, {-3, -6}))
      markers.push_back({engine::Ref<engine::Node2D>(node), engine::Ref<engine::Control>(m), {-3, -6}});
  }
}

bool MapPanel::drawNextRing() {
  if (distance < 0 || !m_world) return false;
  std::vector<Vec2i> found;
  // The ring is looked up first and drawn afterwards: an empty one ends the drawing, so chunks
  // beyond a complete gap are not reached.
  for (Vec2i rel : ring(distance)) {
    const Vec2i c{player_chunk.x + rel.x, player_chunk.y + rel.y};
    if (m_world->exists(c)) found.push_back(c);
  }
  if (found.empty()) {
    distance = -1;
    return false;
  }
  ++distance;
  for (Vec2i c : found) drawChunk(c);
  return true;
}

void MapPanel::process(double delta) {
  if (!isVisibleInTree()) return;
  Vec2 dir;
  auto held = [this](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (m_ctx.actionHeld(n)) return true;
    return false;
  };
  if (held({"LEFT", "R_JOY_L"})) dir.x -= 1;
  if (held({"RIGHT", "R_JOY_R"})) dir.x += 1;
  if (held({"UP", "R_JOY_T", "JUMP"})) dir.y -= 1;
  if (held({"DOWN", "R_JOY_B"})) dir.y += 1;
  // Panning speeds up while a direction is held: it starts near 100 units a second and reaches 200
  // after two seconds.
  if (dir.x != 0 || dir.y != 0) acceleration += 0.5 * delta;
  else acceleration = 0;
  m_location->setPosition(m_location->position() - dir * float(100 * delta * (1 + acceleration)));
  if (distance >= 0) drawNextRing();
  // The object or its marker may be gone by now; such entries are skipped.
  for (const Followed& f : markers)
    if (engine::Node2D* o = f.object.get())
      if (engine::Control* m = f.marker.get()) m->setPosition(markerPos(o->globalPosition(), f.offset));
}

}  // namespace game
