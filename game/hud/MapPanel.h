#pragma once
// The bag's map: the explored world at one pixel per tile, drawn one ring of chunks per
// frame outward from the player's chunk until a ring in which no chunk exists, with
// markers for the player, its bags, the other players and entities with a map icon.
// Dark cells stay blank. The movement inputs pan it; the zoom button shows it at 1 or 2.
#include <map>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"
#include "game/hud/MapWorld.h"

namespace game {

struct BlockData;
struct SheetData;

class MapPanel : public engine::Control {
 public:
  static constexpr engine::Color NO_BIOME_COLOR{94 / 255.f, 114 / 255.f, 107 / 255.f, 1};
  static constexpr engine::Color ORE_COLOR{0.535f, 0.118f, 0.168f, 1};
  static constexpr engine::Color LOOT_COLOR{0.55f, 0.051f, 0.295f, 1};

  explicit MapPanel(const HudContext& ctx);
  void showMap();
  void clearMap();
  void process(double delta) override;

  // The picture of one chunk, 16 x 16, transparent where dark.
  engine::Image chunkPicture(const MapChunk& chunk, int firstSolidTileId) const;
  // The chunks of ring d around the player's chunk, each once.
  static std::vector<engine::Vec2i> ring(int d);
  // One ring's step: whether it drew (false ends the drawing).
  bool drawNextRing();

  std::map<int, const BlockData*> specialBlocks;
  struct Followed {
    engine::Ref<engine::Node2D> object;
    engine::Ref<engine::Control> marker;
    engine::Vec2 offset;
  };
  std::vector<Followed> markers;
  double acceleration = 0;
  int distance = -1;
  engine::Vec2i player_chunk;
  int zoom = 1;

  engine::Button* zoomButton() const { return m_zoom; }
  engine::Control* mapLocation() const { return m_location; }
  engine::Control* tiles() const { return m_tiles; }
  engine::Control* markerLayer() const { return m_markers; }
  engine::Control* players() const { return m_players; }

 private:
  engine::Control* addMarker(engine::Control* layer, const engine::TextureRegion& tex, engine::Vec2 worldPos,
                             engine::Vec2 offset);
  engine::Vec2 markerPos(engine::Vec2 worldPos, engine::Vec2 offset) const;
  void drawChunk(engine::Vec2i coord);
  const HudContext& m_ctx;
  MapWorld* m_world = nullptr;
  const SheetData* m_sheet = nullptr;
  engine::Button* m_zoom = nullptr;
  engine::Control *m_location = nullptr, *m_tiles = nullptr, *m_markers = nullptr, *m_players = nullptr;
};

}  // namespace game
